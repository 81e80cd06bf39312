#include "tools/calderine-render/PendingOutput.h"

#include "tools/calderine-render/FileIdentity.h"
#include "tools/calderine-render/ResultPlacement.h"
#include "tools/calderine-render/StopSignals.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace calderinerender
{
namespace
{
using Way = DestinationPlan::Way;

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

bool sameFile (const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
} // namespace

PendingOutput::PendingOutput (const std::string& path, const juce::String& shownToUse, bool standardOutputClosed)
    : shown (shownToUse), plan (planDestination (path, shownToUse, standardOutputClosed)), folder (plan.folderDescriptor)
{
    if (plan.way == Way::stream)
    {
        if (plan.ownsDescriptor)
            streamDescriptor.reset (plan.descriptor);

        output = DescriptorOutputStream::fromWhereItStands (plan.descriptor);
        return;
    }

    openUnfinished (plan.way == Way::copyInPlace && ! plan.folderLetsReplace ? temporaryFolderPath() : plan.folder);

    // A rename must leave the file what it was: where the unfinished file cannot be given all of
    // it, the result is copied in place instead.
    if (plan.way == Way::rename && ! giveIdentity (unfinished.get(), plan.folder + "/" + plan.name, plan.existing))
        plan.way = Way::copyInPlace;

    if (plan.way == Way::copyInPlace)
        openForCopyInPlace();
}

PendingOutput::~PendingOutput() = default;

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
    temporaryFolder.reset (::open (folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));

    if (! temporaryFolder.isOpen())
        failToWrite (errno);

    unfinished.reset (::open (folderPath.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));

    if (! unfinished.isOpen() && lacksUnnamedFiles (errno))
        unfinished.reset (named.create (temporaryFolder.get()));

    if (! unfinished.isOpen())
        failToWrite (errno);

    output = std::make_unique<DescriptorOutputStream> (unfinished.get(), true);
}

// Opened for writing now, without truncating it, so that a file that cannot be written (an
// append-only one, say) stops the run before anything is rendered, and a run that fails later
// leaves it as it was.
void PendingOutput::openForCopyInPlace()
{
    inPlace.reset (::openat (folder.get(), plan.name.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));

    if (! inPlace.isOpen())
        failToWrite (errno);
}

// The destination as it is now, through the folder held open: what came, went or changed while
// the result was rendered decides how it is put in place, by the rules of the first look.
void PendingOutput::lookAgain()
{
    struct stat now {};

    if (::fstatat (folder.get(), plan.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0)
    {
        if (errno != ENOENT)
            failToWrite (errno);

        // Gone: made anew. An existing file copied in place is created as the file it was
        // opened as, since the result may lie on another file system.
        if (plan.way == Way::copyInPlace)
        {
            inPlace.reset (::openat (folder.get(), plan.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                     plan.existing.st_mode & 07777));

            if (! inPlace.isOpen())
                failToWrite (errno);
        }
        else
        {
            plan.way = Way::create;
        }

        return;
    }

    if (! S_ISREG (now.st_mode))
        failToWrite ("it is no longer a regular file");

    struct stat held {};

    if (plan.way == Way::copyInPlace && ::fstat (inPlace.get(), &held) == 0 && sameFile (held, now))
        return;

    const auto way = wayForExisting (folder.get(), plan.name, now, shown);
    plan.existing = now;

    if (plan.way == Way::copyInPlace || way == Way::copyInPlace
        || ! giveIdentity (unfinished.get(), plan.folder + "/" + plan.name, now))
    {
        plan.way = Way::copyInPlace;
        openForCopyInPlace();
        return;
    }

    plan.way = Way::rename;
}

void PendingOutput::commit()
{
    if (plan.way == Way::stream)
        return; // written into in order: nothing to put in place

    // On the disk before anything is put in place.
    if (::fsync (unfinished.get()) != 0)
        failToWrite (errno);

    // A stop from here on comes after the result is in place, or after a failure has cleaned up.
    HeldStopSignals held;
    lookAgain();

    if (plan.way == Way::copyInPlace)
        copyIntoPlace (unfinished.get(), inPlace.get(), shown);
    else
        linkIntoPlace (unfinished.get(), folder.get(), plan.name, plan.way == Way::rename, named, shown);
}
} // namespace calderinerender
