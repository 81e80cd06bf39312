/*
 * Makes a newly written file take on the identity of the file it will replace, using only the new
 * file's descriptor and the old file's path. giveIdentity reads the new file's status, sets owner
 * and group, then the permission bits, then matches the extended attributes: names on the new file
 * that the old one lacks are removed, and each name on the old file is copied value for value.
 * attributeNames serves both listings through a lambda, so one retry loop covers listxattr on the
 * path and flistxattr on the descriptor.
 */
#include "tools/calderine-render/FileIdentity.h"

#include <cerrno>
#include <set>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace calderinerender
{
namespace
{
// The names of a file's extended attributes; false when they cannot be listed. A file system
// without them has none.
template <typename List>
bool attributeNames (List list, std::set<std::string>& names)
{
    std::vector<char> buffer;

    for (;;)
    {
        const auto size = list (nullptr, 0);

        // A file system that does not support attributes counts as success with no names; any
        // other error means the names are unknown.
        if (size < 0)
            return errno == ENOTSUP;

        buffer.resize ((size_t) size);
        const auto got = list (buffer.data(), buffer.size());

        if (got >= 0)
        {
            // The list is a run of names, each ending in a NUL byte, so each step moves past one
            // name and its terminator.
            for (size_t at = 0; at < (size_t) got;)
            {
                const std::string name (buffer.data() + at);
                names.insert (name);
                at += name.size() + 1;
            }

            return true;
        }

        if (errno != ERANGE) // grown meanwhile: asked again
            return false;
    }
}
} // namespace

bool giveIdentity (int descriptor, const std::string& path, const struct stat& existing)
{
    struct stat made {};

    if (::fstat (descriptor, &made) != 0)
        return false;

    // The owner first: changing it clears the set-user-ID and set-group-ID bits, which come next.
    if ((made.st_uid != existing.st_uid || made.st_gid != existing.st_gid)
        && ::fchown (descriptor, existing.st_uid, existing.st_gid) != 0)
        return false;

    // The mask 07777 keeps the permission, set-ID and sticky bits and drops the file-type bits of
    // st_mode.
    if (::fchmod (descriptor, existing.st_mode & 07777) != 0)
        return false;

    std::set<std::string> wanted, present;

    if (! attributeNames ([&] (char* list, size_t size) { return ::listxattr (path.c_str(), list, size); }, wanted)
        || ! attributeNames ([&] (char* list, size_t size) { return ::flistxattr (descriptor, list, size); }, present))
        return false;

    for (const auto& name : present)
        if (wanted.count (name) == 0 && ::fremovexattr (descriptor, name.c_str()) != 0)
            return false;

    for (const auto& name : wanted)
    {
        const auto size = ::getxattr (path.c_str(), name.c_str(), nullptr, 0);

        if (size < 0)
            return false;

        std::vector<char> value ((size_t) size);

        if (::getxattr (path.c_str(), name.c_str(), value.data(), value.size()) != size
            || ::fsetxattr (descriptor, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }

    return true;
}
} // namespace calderinerender
