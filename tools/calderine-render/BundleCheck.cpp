/*
 * Checks whether a Linux VST3 bundle can load. Both functions look for the same library path
 * inside the bundle. visibleBundleFault only inspects the file system. libraryFault opens the
 * library with dlopen, looks up the factory symbol and closes the library again.
 */
#include "tools/calderine-render/BundleCheck.h"

#include <dlfcn.h>
#include <sys/utsname.h>

namespace calderinerender
{
namespace
{
// Where a host looks for the bundle's library on this machine.
juce::File libraryOf (const juce::File& bundle)
{
    utsname machine {};
    // If uname fails, the fallback is x86_64; for example, Foo.vst3 on aarch64 maps to
    // Contents/aarch64-linux/Foo.so.
    const juce::String architecture = ::uname (&machine) == 0 ? juce::String (machine.machine) : juce::String ("x86_64");

    return bundle.getChildFile ("Contents")
        .getChildFile (architecture + "-linux")
        .getChildFile (bundle.getFileNameWithoutExtension() + ".so");
}
} // namespace

std::optional<juce::String> visibleBundleFault (const juce::File& bundle)
{
    if (! bundle.isDirectory() || ! bundle.hasFileExtension (".vst3"))
        return bundle.getFullPathName() + " is not a folder named *.vst3";

    const auto library = libraryOf (bundle);

    if (! library.existsAsFile())
        return "no " + library.getRelativePathFrom (bundle) + " in " + bundle.getFullPathName();

    return std::nullopt;
}

std::optional<juce::String> libraryFault (const juce::File& bundle)
{
    const auto library = libraryOf (bundle);
    // RTLD_NOW resolves every symbol at open, so a missing dependency is reported here rather than
    // at a later call.
    void* handle = ::dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
    {
        const char* reason = ::dlerror();
        // If dlerror returns null, a generic message naming the library is used instead.
        return reason != nullptr ? juce::String (reason) : library.getFullPathName() + " does not open";
    }

    // Only the symbol's presence is checked; the handle is closed before the result is used.
    const bool hasFactory = ::dlsym (handle, "GetPluginFactory") != nullptr;
    ::dlclose (handle);

    if (! hasFactory)
        return "no VST3 factory (no GetPluginFactory) in " + library.getFullPathName();

    return std::nullopt;
}
} // namespace calderinerender
