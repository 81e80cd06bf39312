// Preloaded (LD_PRELOAD) into calderine-render by its tests, to bring about on any machine what
// a real disk does only now and then:
// - CALDERINE_FULL_FILE=<path>: the disk holding that file is full. The file keeps the room it
//   has: writes within its length go through, a write past its end takes what fits and the next
//   one fails with ENOSPC, and so does a reservation of room past its end.
// - CALDERINE_FULL_FILE_RESERVES=no, with it: its file system cannot reserve room (fallocate
//   answers EOPNOTSUPP) and tells that it has none free.
// - CALDERINE_AT_FIRST_FSYNC=<command>: the command is run by the shell at the tool's first
//   fsync, which comes once the result is complete, before it is put in place: a pause point
//   where the test changes the destination as another program might while the tool works.
// - CALDERINE_TERMINATED_AT_FIRST_WRITE_TO=<path>: the tool gets SIGTERM just before its first
//   write into that file, as a user's interrupt might come while it overwrites the file.

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace
{
template <typename Function>
Function next (const char* name)
{
    return reinterpret_cast<Function> (::dlsym (RTLD_NEXT, name));
}

// Whether `descriptor` is the file that `variable` names.
bool isFileOf (const char* variable, int descriptor)
{
    const auto* path = std::getenv (variable);
    struct stat named {}, open {};
    return path != nullptr && ::stat (path, &named) == 0 && ::fstat (descriptor, &open) == 0 && named.st_dev == open.st_dev
           && named.st_ino == open.st_ino;
}

// The full file's length when `descriptor` is it, else -1.
off_t fullFileLength (int descriptor)
{
    struct stat open {};
    return isFileOf ("CALDERINE_FULL_FILE", descriptor) && ::fstat (descriptor, &open) == 0 ? open.st_size : -1;
}

bool reserves()
{
    const auto* setting = std::getenv ("CALDERINE_FULL_FILE_RESERVES");
    return setting == nullptr || std::strcmp (setting, "no") != 0;
}

// How much of `count` bytes written at `offset` the full file takes; -1 with ENOSPC for none.
ssize_t fitting (off_t length, off_t offset, size_t count)
{
    if (length < 0 || offset + (off_t) count <= length)
        return (ssize_t) count;

    if (offset >= length)
    {
        errno = ENOSPC;
        return -1;
    }

    return (ssize_t) (length - offset);
}

int reserve (const char* name, int descriptor, int mode, off_t offset, off_t length)
{
    const auto full = fullFileLength (descriptor);

    if (full >= 0 && ! reserves())
    {
        errno = EOPNOTSUPP;
        return -1;
    }

    if (full >= 0 && offset + length > full)
    {
        errno = ENOSPC;
        return -1;
    }

    return next<int (*) (int, int, off_t, off_t)> (name) (descriptor, mode, offset, length);
}

void terminateAtFirstWrite (int descriptor)
{
    static bool sent = false;

    if (! sent && isFileOf ("CALDERINE_TERMINATED_AT_FIRST_WRITE_TO", descriptor))
    {
        sent = true;
        ::raise (SIGTERM);
    }
}

ssize_t writeAt (const char* name, int descriptor, const void* data, size_t count, off_t offset)
{
    terminateAtFirstWrite (descriptor);

    const auto fits = fitting (fullFileLength (descriptor), offset, count);
    return fits < 0 ? -1 : next<ssize_t (*) (int, const void*, size_t, off_t)> (name) (descriptor, data, (size_t) fits, offset);
}

int spaceOf (const char* name, int descriptor, struct statvfs* space)
{
    const auto result = next<int (*) (int, struct statvfs*)> (name) (descriptor, space);

    if (result == 0 && ! reserves() && fullFileLength (descriptor) >= 0)
        space->f_bfree = space->f_bavail = 0;

    return result;
}
} // namespace

extern "C" int fallocate (int descriptor, int mode, off_t offset, off_t length)
{
    return reserve ("fallocate", descriptor, mode, offset, length);
}

extern "C" int fallocate64 (int descriptor, int mode, off_t offset, off_t length)
{
    return reserve ("fallocate64", descriptor, mode, offset, length);
}

extern "C" ssize_t pwrite (int descriptor, const void* data, size_t count, off_t offset)
{
    return writeAt ("pwrite", descriptor, data, count, offset);
}

extern "C" ssize_t pwrite64 (int descriptor, const void* data, size_t count, off_t offset)
{
    return writeAt ("pwrite64", descriptor, data, count, offset);
}

extern "C" ssize_t write (int descriptor, const void* data, size_t count)
{
    terminateAtFirstWrite (descriptor);
    const auto length = fullFileLength (descriptor);
    const auto fits = length < 0 ? (ssize_t) count : fitting (length, ::lseek (descriptor, 0, SEEK_CUR), count);
    return fits < 0 ? -1 : next<ssize_t (*) (int, const void*, size_t)> ("write") (descriptor, data, (size_t) fits);
}

extern "C" int fstatvfs (int descriptor, struct statvfs* space)
{
    return spaceOf ("fstatvfs", descriptor, space);
}

extern "C" int fstatvfs64 (int descriptor, struct statvfs64* space)
{
    // The same record on 64-bit machines, where both names are one function.
    static_assert (sizeof (struct statvfs64) == sizeof (struct statvfs));
    return spaceOf ("fstatvfs64", descriptor, reinterpret_cast<struct statvfs*> (space));
}

extern "C" int fsync (int descriptor)
{
    static bool ran = false;

    if (const auto* command = std::getenv ("CALDERINE_AT_FIRST_FSYNC"); command != nullptr && ! ran)
    {
        ran = true;

        if (std::system (command) != 0)
            std::abort(); // the test's change did not happen: better no result than a wrong one
    }

    return next<int (*) (int)> ("fsync") (descriptor);
}
