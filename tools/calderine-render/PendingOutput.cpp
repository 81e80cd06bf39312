#include "tools/calderine-render/PendingOutput.h"

#include "tools/calderine-render/FileIdentity.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace calderinerender
{
namespace
{
using Way = DestinationPlan::Way;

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

// The folder for temporary files: TMPDIR when it names one from the root, else /tmp.
std::string temporaryFolderPath()
{
    const auto* named = std::getenv ("TMPDIR");
    return named != nullptr && named[0] == '/' ? std::string (named) : std::string ("/tmp");
}
} // namespace

PendingOutput::PendingOutput (const std::string& path, const juce::String& shownToUse, bool standardOutputClosed)
    : shown (shownToUse), plan (planDestination (path, shownToUse, standardOutputClosed))
{
    if (plan.way == Way::stream)
    {
        descriptor = plan.descriptor;
        output = DescriptorOutputStream::fromWhereItStands (descriptor);
        return;
    }

    folder = ::open (plan.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);

    if (folder < 0)
        failToWrite (errno);

    openUnfinished (plan.way == Way::copyInPlace && ! plan.folderWritable ? temporaryFolderPath() : plan.folder);

    // A rename must leave the file what it was: where the unfinished file cannot be given all of
    // it, the result is copied in place instead.
    if (plan.way == Way::rename && ! giveIdentity (descriptor, plan.folder + "/" + plan.name, plan.existing))
        plan.way = Way::copyInPlace;

    if (plan.way == Way::copyInPlace)
        openForCopyInPlace();
}

PendingOutput::~PendingOutput()
{
    output.reset();

    if (descriptor >= 0 && (plan.way != Way::stream || plan.ownsDescriptor))
        ::close (descriptor);

    if (! namedTemporary.empty() && ! committed)
        ::unlinkat (temporaryFolder, namedTemporary.c_str(), 0);

    for (const auto held : { folder, inPlace, temporaryFolder })
        if (held >= 0)
            ::close (held);
}

void PendingOutput::failToWrite (int error) const
{
    calderinerender::failToWrite (shown, error);
}

void PendingOutput::failToWrite (const juce::String& reason) const
{
    calderinerender::failToWrite (shown, reason);
}

// Created here and now, so the answer is the system's own; the mode is that of any new file
// (0666 less the umask). Readable too: a copy in place reads it back.
void PendingOutput::openUnfinished (const std::string& folderPath)
{
    temporaryFolder = ::open (folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);

    if (temporaryFolder < 0)
        failToWrite (errno);

    descriptor = ::open (folderPath.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);

    if (descriptor < 0 && lacksUnnamedFiles (errno))
    {
        for (int attempt = 0; attempt < 10; ++attempt)
        {
            namedTemporary = temporaryName (".part");
            descriptor = ::openat (temporaryFolder, namedTemporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

            if (descriptor >= 0 || errno != EEXIST)
                break;
        }

        if (descriptor < 0)
            namedTemporary.clear();
    }

    if (descriptor < 0)
        failToWrite (errno);

    output = std::make_unique<DescriptorOutputStream> (descriptor, true);
}

// Opened for writing now, without truncating it, so that a file that cannot be written (an
// append-only one, say) stops the run before anything is rendered.
void PendingOutput::openForCopyInPlace()
{
    inPlace = ::openat (folder, plan.name.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);

    if (inPlace < 0)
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
    if (plan.way == Way::stream)
        return; // written into in order: nothing to put in place

    if (plan.way == Way::copyInPlace)
        copyIntoPlace();
    else
        renameIntoPlace();
}

void PendingOutput::renameIntoPlace()
{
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

    if (::renameat (folder, complete.c_str(), folder, plan.name.c_str()) != 0)
    {
        const auto error = errno;
        ::unlinkat (folder, complete.c_str(), 0);
        failToWrite (error);
    }

    committed = true;

    // The new name on the disk as well. A folder that cannot be opened for reading, or a file
    // system that does not flush folders, is no reason to call a finished result a failure.
    const auto folderForSync = ::open (plan.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (folderForSync >= 0)
    {
        ::fsync (folderForSync);
        ::close (folderForSync);
    }
}

void PendingOutput::copyIntoPlace()
{
    if (::ftruncate (inPlace, 0) != 0)
        failToWrite (errno);

    std::vector<char> buffer (1 << 18);
    off_t at = 0;

    for (;;)
    {
        const auto got = ::pread (descriptor, buffer.data(), buffer.size(), at);

        if (got < 0 && errno == EINTR)
            continue;

        if (got < 0)
            failToWrite (errno);

        if (got == 0)
            break;

        for (ssize_t done = 0; done < got;)
        {
            const auto written = ::write (inPlace, buffer.data() + done, (size_t) (got - done));

            if (written < 0 && errno == EINTR)
                continue;

            if (written <= 0)
                failToWrite (written < 0 ? errno : ENOSPC);

            done += written;
        }

        at += got;
    }

    if (::fsync (inPlace) != 0)
        failToWrite (errno);
}
} // namespace calderinerender
