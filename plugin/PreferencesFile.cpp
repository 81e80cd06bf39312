#include "plugin/PreferencesFile.h"
#include "plugin/GuardedXml.h"
#include "plugin/Utf8Text.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace preferences
{
namespace
{
// The file as written is under 200 bytes; anything bigger than this was not written by us.
constexpr size_t maximumFileSize = 64 * 1024;

// The file's bytes when it is a regular file (or a link to one) of at most maximumFileSize
// bytes; nothing otherwise. It is read in a host's constructor, so it must never block: a FIFO
// is opened without waiting for a writer and then refused, like a device (a link to /dev/zero
// would never end) or a folder.
std::optional<juce::MemoryBlock> readSmallRegularFile (const juce::File& file)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (fd < 0)
        return std::nullopt;

    std::optional<juce::MemoryBlock> result;
    struct stat status {};

    if (::fstat (fd, &status) == 0 && S_ISREG (status.st_mode) && status.st_size >= 0
        && (juce::uint64) status.st_size <= maximumFileSize)
    {
        // One byte more than allowed, so that a file grown since fstat shows as too big.
        juce::MemoryBlock bytes (maximumFileSize + 1);
        size_t filled = 0;

        for (;;)
        {
            const auto n = ::read (fd, static_cast<char*> (bytes.getData()) + filled, bytes.getSize() - filled);

            if (n > 0)
                filled += (size_t) n;
            else if (n == 0 || errno != EINTR)
                break;

            if (filled == bytes.getSize())
                break;
        }

        if (filled <= maximumFileSize)
        {
            bytes.setSize (filled);
            result = std::move (bytes);
        }
    }

    ::close (fd);
    return result;
}
} // namespace

#if ! (JUCE_LINUX || JUCE_BSD)
namespace
{
juce::PropertiesFile::Options fileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Calderine";
    options.filenameSuffix = "settings";
    options.folderName = "Tarnwick";
    options.osxLibrarySubFolder = "Application Support";
    return options;
}
} // namespace
#endif

juce::File folder()
{
   #if JUCE_LINUX || JUCE_BSD
    // Only a path from the root counts: the framework would take "~/x" as absolute too, but the
    // convention treats anything not starting with "/" as relative and so invalid.
    // A value that is not UTF-8 cannot name a folder here, and is ignored as a relative one is.
    // A home that is not UTF-8 leaves no folder at all: the framework's own reading of HOME
    // would convert it unchecked.
    const auto* configHome = std::getenv ("XDG_CONFIG_HOME");

    if (configHome != nullptr && configHome[0] == '/' && utf8text::isValid (configHome))
        return juce::File (juce::String::fromUTF8 (configHome)).getChildFile ("Tarnwick");

    if (const auto* home = std::getenv ("HOME"); home != nullptr && ! utf8text::isValid (home))
        return {};

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config").getChildFile ("Tarnwick");
   #else
    return fileOptions().getDefaultFile().getParentDirectory();
   #endif
}

juce::File file()
{
    const auto where = folder();
    return where == juce::File() ? juce::File() : where.getChildFile ("Calderine.settings");
}

int validatedAppearance (const juce::var& value)
{
    if (value.isInt() || value.isInt64() || value.isDouble())
    {
        const auto number = static_cast<double> (value);
        return std::isfinite (number) && number == 1.0 ? 1 : 0;
    }

    if (value.isString())
        return value.toString().trim() == "1" ? 1 : 0;

    return 0;
}

int readDefaultAppearance (const juce::File& preferencesFile)
{
    const auto bytes = readSmallRegularFile (preferencesFile);

    if (! bytes)
        return 0;

    // A byte-order mark is skipped, as the framework's file reading skips it.
    const auto* text = static_cast<const char*> (bytes->getData());
    auto size = bytes->getSize();

    if (size >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
        text += 3, size -= 3;

    const auto document = guardedxml::parse (text, size, 16);

    if (document == nullptr || ! document->getTagName().equalsIgnoreCase ("CalderinePreferences"))
        return 0;

    return validatedAppearance (juce::var (document->getStringAttribute ("defaultAppearance")));
}

bool writeDefaultAppearance (const juce::File& preferencesFile, int appearance)
{
    if (appearance != 0 && appearance != 1)
        return false;

    if (preferencesFile == juce::File() || ! preferencesFile.getParentDirectory().createDirectory())
        return false;

    juce::XmlElement root ("CalderinePreferences");
    root.setAttribute ("defaultAppearance", appearance);
    return preferencesFile.replaceWithText (root.toString(), false, false, "\r\n");
}
} // namespace preferences
