// Preloaded (LD_PRELOAD) into calderine-render by its test: every file system seems to lack
// unnamed files (open with O_TMPFILE answers EOPNOTSUPP, as on file systems that have none), so
// that the tool's stand-in for them can be shown at work on any machine.

#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>

namespace
{
using Open = int (*) (const char*, int, ...);

int openUnlessUnnamed (const char* realName, const char* path, int flags, va_list arguments)
{
    // The mode is passed only when a file may be created.
    const bool creates = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    const auto mode = creates ? va_arg (arguments, mode_t) : 0;

    if ((flags & O_TMPFILE) == O_TMPFILE)
    {
        errno = EOPNOTSUPP;
        return -1;
    }

    return reinterpret_cast<Open> (::dlsym (RTLD_NEXT, realName)) (path, flags, mode);
}
} // namespace

extern "C" int open (const char* path, int flags, ...)
{
    va_list arguments;
    va_start (arguments, flags);
    const auto result = openUnlessUnnamed ("open", path, flags, arguments);
    va_end (arguments);
    return result;
}

extern "C" int open64 (const char* path, int flags, ...)
{
    va_list arguments;
    va_start (arguments, flags);
    const auto result = openUnlessUnnamed ("open64", path, flags, arguments);
    va_end (arguments);
    return result;
}
