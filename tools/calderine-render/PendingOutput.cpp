#include "tools/calderine-render/PendingOutput.h"

#include "tools/calderine-render/Failure.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace calderinerender
{
namespace
{
// A short name for what is linked or created beside the destination: short, so that it fits
// wherever the destination's own name does, however long that is.
std::string temporaryName (const char* suffix)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = "calderine-render-";

    for (int i = 0; i < 8; ++i)
        name += letters[juce::Random::getSystemRandom().nextInt ((int) sizeof (letters) - 1)];

    return name + suffix;
}

// File systems without unnamed files answer one of these (an old kernel takes the flags for a
// folder opened for writing).
bool lacksUnnamedFiles (int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

bool sameFile (const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The name a path leads to through symbolic links, followed as opening it would; for a path
// that names nothing, or a dangling link, the name that creating it would create. Fails with
// errno set (ELOOP for a cycle).
bool followLinks (std::string& path)
{
    for (int hops = 0; hops < 40; ++hops)
    {
        struct stat status {};

        if (::lstat (path.c_str(), &status) != 0)
            return errno == ENOENT;

        if (! S_ISLNK (status.st_mode))
            return true;

        char target[PATH_MAX];
        const auto length = ::readlink (path.c_str(), target, sizeof (target));

        if (length < 0 || length == (ssize_t) sizeof (target))
            return false;

        const std::string link (target, (size_t) length);
        const auto slash = path.rfind ('/');
        path = link.front() == '/' || slash == std::string::npos ? link : path.substr (0, slash + 1) + link;
    }

    errno = ELOOP;
    return false;
}
} // namespace

PendingOutput::PendingOutput (const juce::String& pathToUse, const juce::String& shownToUse)
    : shown (shownToUse)
{
    const auto path = pathToUse.toStdString();

    if (path == "-")
    {
        standardOutput = true;
        claimStream (STDOUT_FILENO, false);
        return;
    }

    if (path.empty())
        failToWrite (ENOENT);

    // A name ending in "/" means a folder, as it does to the shell, whether or not it exists.
    if (path.back() == '/')
        failToWrite (EISDIR);

    struct stat status {};

    if (::stat (path.c_str(), &status) == 0)
    {
        struct stat out {};
        standardOutput = ::fstat (STDOUT_FILENO, &out) == 0 && sameFile (out, status);

        if (standardOutput)
            claimStream (STDOUT_FILENO, false);
        else if (S_ISDIR (status.st_mode))
            failToWrite (EISDIR);
        else if (! S_ISREG (status.st_mode))
        {
            // Opened as a shell's redirection opens it, never created or truncated: a FIFO waits
            // here for its reader.
            const auto opened = ::open (path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);

            if (opened < 0)
                failToWrite (errno);

            claimStream (opened, true);
        }
        else
        {
            char* resolved = ::realpath (path.c_str(), nullptr);

            if (resolved == nullptr)
                failToWrite (errno);

            const std::string target (resolved);
            std::free (resolved);

            // Root may write anywhere, so the permission bits are asked as well as the system.
            if ((status.st_mode & 0222) == 0)
                failToWrite ("the file is write-protected");

            if (::access (target.c_str(), W_OK) != 0)
                failToWrite (errno);

            claimReplacement (target, &status);
        }

        return;
    }

    if (errno != ENOENT)
        failToWrite (errno); // a name too long, a folder on the way that is a file, a loop...

    auto target = path;

    if (! followLinks (target))
        failToWrite (errno);

    claimReplacement (target, nullptr);
}

PendingOutput::~PendingOutput()
{
    output.reset();

    if (ownsDescriptor)
        ::close (descriptor);

    if (! namedTemporary.empty() && ! committed)
        ::unlinkat (folder, namedTemporary.c_str(), 0);

    if (folder >= 0)
        ::close (folder);
}

void PendingOutput::failToWrite (int error) const
{
    failToWrite (juce::String (std::strerror (error)));
}

void PendingOutput::failToWrite (const juce::String& reason) const
{
    fail ("cannot write " + shown + ": " + reason);
}

void PendingOutput::claimStream (int descriptorToUse, bool owned)
{
    descriptor = descriptorToUse;
    ownsDescriptor = owned;
    output = std::make_unique<DescriptorOutputStream> (descriptor);
}

void PendingOutput::claimReplacement (const std::string& target, const struct stat* existing)
{
    replaces = true;
    const auto slash = target.rfind ('/');
    folderPath = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr (0, slash));
    finalName = slash == std::string::npos ? target : target.substr (slash + 1);

    folder = ::open (folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);

    if (folder < 0)
        failToWrite (errno);

    // A name the folder cannot hold (too long, say) is found out now, not after the render.
    struct stat status {};

    if (existing == nullptr && ::fstatat (folder, finalName.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 && errno != ENOENT)
        failToWrite (errno);

    // Created here and now, so the answer is the system's own; the mode is that of any new file
    // (0666 less the umask), or the existing file's.
    descriptor = ::open (folderPath.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);

    if (descriptor < 0 && lacksUnnamedFiles (errno))
    {
        for (int attempt = 0; attempt < 10; ++attempt)
        {
            namedTemporary = temporaryName (".part");
            descriptor = ::openat (folder, namedTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

            if (descriptor >= 0 || errno != EEXIST)
                break;
        }

        if (descriptor < 0)
            namedTemporary.clear();
    }

    if (descriptor < 0)
        failToWrite (errno);

    claimStream (descriptor, true);

    if (existing != nullptr && ::fchmod (descriptor, existing->st_mode & 07777) != 0)
        failToWrite (errno);
}

bool PendingOutput::linkUnnamed (const std::string& name) const
{
    const auto viaProc = "/proc/self/fd/" + std::to_string (descriptor);

    if (::linkat (AT_FDCWD, viaProc.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;

    // Without /proc, the descriptor itself can be linked by a process allowed to (root).
    return errno == ENOENT && ::linkat (descriptor, "", folder, name.c_str(), AT_EMPTY_PATH) == 0;
}

void PendingOutput::commit()
{
    if (! replaces)
        return; // written into in order: nothing to put in place

    // On the disk before it has the destination's name, so that a power loss leaves the old
    // file or the new one, never an empty one.
    if (::fsync (descriptor) != 0)
        failToWrite (errno);

    auto complete = namedTemporary;

    if (complete.empty())
    {
        // Linked under a temporary name first: a link cannot replace an existing destination,
        // a rename can, in one step.
        for (int attempt = 0;; ++attempt)
        {
            complete = temporaryName ("");

            if (linkUnnamed (complete))
                break;

            if (errno != EEXIST || attempt == 10)
                failToWrite (errno);
        }
    }

    if (::renameat (folder, complete.c_str(), folder, finalName.c_str()) != 0)
    {
        const auto error = errno;
        ::unlinkat (folder, complete.c_str(), 0);
        failToWrite (error);
    }

    committed = true;

    // The new name on the disk as well. A folder that cannot be opened for reading, or a file
    // system that does not flush folders, is no reason to call a finished result a failure.
    const auto folderForSync = ::open (folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (folderForSync >= 0)
    {
        ::fsync (folderForSync);
        ::close (folderForSync);
    }
}
} // namespace calderinerender
