/*
 * Turns the --plugin path into a bundle the framework can load. absolutePath makes it absolute as
 * raw bytes. resolvePluginPath hands it over directly when the whole path converts to text;
 * otherwise it holds the parent folder open and points the framework at /proc/self/fd/<n>/<name>.
 * PluginPath::showing then puts the readable path back into messages.
 */
#include "tools/calderine-render/PluginPath.h"

#include "harness/CommandLineText.h"
#include "tools/calderine-render/Failure.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace calderinerender
{
std::string absolutePath (const std::string& path)
{
    if (! path.empty() && path.front() == '/')
        return path;

    std::vector<char> folder (4096);

    // getcwd fails with ERANGE when the buffer is too short, so the buffer doubles (4096, 8192,
    // and so on) until the path fits.
    while (::getcwd (folder.data(), folder.size()) == nullptr)
    {
        if (errno != ERANGE)
            return path; // a working directory that is gone: the name as given is all there is

        folder.resize (folder.size() * 2);
    }

    return std::string (folder.data()) + "/" + path;
}

juce::String PluginPath::showing (const juce::String& message) const
{
    return heldFolder.isOpen() ? message.replace (bundle.getFullPathName(), shown) : message;
}

PluginPath resolvePluginPath (const std::string& given)
{
    PluginPath path;
    auto full = absolutePath (given);
    path.shown = commandline::readable (full);

    if (const auto text = commandline::asText (full))
    {
        path.bundle = juce::File (*text);
        return path;
    }

    // Trailing slashes are dropped so that "/a/b.vst3/" splits into "/a" and "b.vst3"; the size
    // check keeps a lone "/".
    while (full.size() > 1 && full.back() == '/')
        full.pop_back();

    const auto slash = full.rfind ('/');
    // For "/b.vst3" the last slash is at 0, so the folder is the root itself.
    const auto folder = slash == 0 ? std::string ("/") : full.substr (0, slash);
    const auto name = commandline::asText (full.substr (slash + 1));

    if (! name)
        fail ("the plug-in's path is not valid UTF-8, and the framework loads bundles by text names: " + path.shown);

    path.heldFolder.reset (::open (folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));

    if (! path.heldFolder.isOpen())
    {
        if (errno == ENOENT || errno == ENOTDIR)
            fail ("plug-in bundle not found: " + path.shown);

        fail ("cannot reach the plug-in bundle: " + path.shown + " (" + juce::String (std::strerror (errno)) + ")");
    }

    // The path names the descriptor's number, so it reaches the bundle only while heldFolder stays
    // open.
    path.bundle = juce::File ("/proc/self/fd/" + juce::String (path.heldFolder.get())).getChildFile (*name);
    return path;
}
} // namespace calderinerender
