#include "tools/calderine-render/DestinationPlan.h"

#include "tools/calderine-render/Failure.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace calderinerender
{
namespace
{
bool sameFile (const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string folderOf (const std::string& path)
{
    const auto slash = path.rfind ('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr (0, slash));
}

std::string nameOf (const std::string& path)
{
    const auto slash = path.rfind ('/');
    return slash == std::string::npos ? path : path.substr (slash + 1);
}

// Whether `link` is this process's own entry for descriptor 1 (/proc/self/fd/1, which
// /dev/stdout and /dev/fd/1 lead to).
bool isStandardOutputEntry (const std::string& link)
{
    if (nameOf (link) != "1")
        return false;

    char* folder = ::realpath (folderOf (link).c_str(), nullptr);

    if (folder == nullptr)
        return false;

    const std::string resolved (folder);
    std::free (folder);
    const auto own = "/proc/" + std::to_string (::getpid());
    return resolved == own + "/fd"
           || (resolved.rfind (own + "/task/", 0) == 0 && resolved.size() > 3 && resolved.compare (resolved.size() - 3, 3, "/fd") == 0);
}

// The name a path leads to through symbolic links, followed as opening it would; for a path that
// names nothing, or a dangling link, the name that creating it would create. Fails with errno set
// (ELOOP for a cycle). `throughStandardOutput` tells whether a link on the way was descriptor 1's.
bool followLinks (std::string& path, bool& throughStandardOutput)
{
    throughStandardOutput = false;

    for (int hops = 0; hops < 40; ++hops)
    {
        struct stat status {};

        if (::lstat (path.c_str(), &status) != 0)
            return errno == ENOENT;

        if (! S_ISLNK (status.st_mode))
            return true;

        if (isStandardOutputEntry (path))
        {
            throughStandardOutput = true;
            return true;
        }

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

// Whether another file system, or another file bound there, is mounted over the file: a rename
// cannot replace it ("Device or resource busy").
bool isMountedOver (int folder, const std::string& name)
{
#if defined(STATX_MNT_ID) && defined(STATX_ATTR_MOUNT_ROOT)
    struct statx ofFile {}, ofFolder {};

    if (::statx (folder, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_MNT_ID, &ofFile) == 0
        && ::statx (folder, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_MNT_ID, &ofFolder) == 0)
    {
        if ((ofFile.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 && (ofFile.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0)
            return true;

        if ((ofFile.stx_mask & STATX_MNT_ID) != 0 && (ofFolder.stx_mask & STATX_MNT_ID) != 0)
            return ofFile.stx_mnt_id != ofFolder.stx_mnt_id;
    }
#endif
    struct stat fileStatus {}, folderStatus {};
    return ::fstatat (folder, name.c_str(), &fileStatus, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat (folder, &folderStatus) == 0
           && fileStatus.st_dev != folderStatus.st_dev;
}

// Whether the append-only or immutable flag is set on what `open` opens: such a file cannot be
// replaced, and such a folder lets nothing in it be replaced or removed.
template <typename Open>
bool isAppendOnlyOrImmutable (Open open)
{
    const auto descriptor = open();

    if (descriptor < 0)
        return false;

    int flags = 0;
    const bool flagged = ::ioctl (descriptor, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
    ::close (descriptor);
    return flagged;
}

// Whether the user may replace files in the folder: write it, and it is neither append-only
// nor immutable.
bool letsReplace (int folder)
{
    return ::faccessat (folder, ".", W_OK | X_OK, 0) == 0
           && ! isAppendOnlyOrImmutable ([folder] { return ::openat (folder, ".", O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC); });
}

int openFolder (const std::string& path, const juce::String& shown)
{
    const auto folder = ::open (path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);

    if (folder < 0)
        failToWrite (shown, errno);

    return folder;
}
} // namespace

DestinationPlan::Way wayForExisting (int folder, const std::string& name, const struct stat& status, const juce::String& shown)
{
    // Root may write anywhere, so the permission bits are asked as well as the system.
    if ((status.st_mode & 0222) == 0)
        failToWrite (shown, "the file is write-protected");

    if (::faccessat (folder, name.c_str(), W_OK, 0) != 0)
        failToWrite (shown, errno);

    // Append-only and immutable files are left to the copy in place, whose opening then gives
    // the system's reason.
    const bool flagged = isAppendOnlyOrImmutable ([&] {
        return ::openat (folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    });

    struct stat ofFolder {};
    const auto user = ::geteuid();
    const bool stickyForbids = ::fstat (folder, &ofFolder) != 0
                               || ((ofFolder.st_mode & S_ISVTX) != 0 && user != 0 && status.st_uid != user && ofFolder.st_uid != user);

    const bool copy = status.st_nlink > 1 || ! letsReplace (folder) || stickyForbids || isMountedOver (folder, name) || flagged;
    return copy ? DestinationPlan::Way::copyInPlace : DestinationPlan::Way::rename;
}

void failToWrite (const juce::String& shown, const juce::String& reason)
{
    fail ("cannot write " + shown + ": " + reason);
}

void failToWrite (const juce::String& shown, int error)
{
    failToWrite (shown, juce::String (std::strerror (error)));
}

DestinationPlan planDestination (const std::string& path, const juce::String& shown, bool standardOutputClosed)
{
    DestinationPlan plan;

    const auto intoStandardOutput = [&] {
        if (standardOutputClosed)
            failToWrite (shown, "standard output is closed");

        plan.way = DestinationPlan::Way::stream;
        plan.descriptor = STDOUT_FILENO;
        plan.standardOutput = true;
        return plan;
    };

    if (path == "-")
        return intoStandardOutput();

    // A name ending in "/" means a folder, as it does to the shell, whether or not it exists.
    if (path.back() == '/')
        failToWrite (shown, EISDIR);

    auto target = path;
    bool throughStandardOutput = false;

    if (! followLinks (target, throughStandardOutput))
        failToWrite (shown, errno);

    struct stat status {}, out {};
    const auto statError = ::stat (path.c_str(), &status) == 0 ? 0 : errno;

    if (throughStandardOutput
        || (! standardOutputClosed && statError == 0 && ::fstat (STDOUT_FILENO, &out) == 0 && sameFile (out, status)))
        return intoStandardOutput();

    if (statError != 0)
    {
        if (statError != ENOENT)
            failToWrite (shown, statError); // a name too long, a folder on the way that is a file, a loop...

        plan.way = DestinationPlan::Way::create;
        plan.folder = folderOf (target);
        plan.name = nameOf (target);
        plan.folderDescriptor = openFolder (plan.folder, shown);

        // A name the folder cannot hold (too long, say) is found out now, not after the render.
        struct stat named {};
        const auto found = ::fstatat (plan.folderDescriptor, plan.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;

        if (found != ENOENT)
            failToWrite (shown, found);

        plan.folderLetsReplace = true; // creating the unfinished file there says otherwise if it is not
        return plan;
    }

    if (S_ISDIR (status.st_mode))
        failToWrite (shown, EISDIR);

    if (! S_ISREG (status.st_mode))
    {
        // Opened as a shell's redirection opens it, never created or truncated: a FIFO waits
        // here for its reader.
        plan.descriptor = ::open (path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);

        if (plan.descriptor < 0)
            failToWrite (shown, errno);

        plan.way = DestinationPlan::Way::stream;
        plan.ownsDescriptor = true;
        return plan;
    }

    plan.existing = status;
    plan.folder = folderOf (target);
    plan.name = nameOf (target);
    plan.folderDescriptor = openFolder (plan.folder, shown);
    plan.folderLetsReplace = letsReplace (plan.folderDescriptor);
    plan.way = wayForExisting (plan.folderDescriptor, plan.name, status, shown);
    return plan;
}
} // namespace calderinerender
