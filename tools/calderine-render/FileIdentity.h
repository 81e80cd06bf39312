#pragma once

#include <sys/stat.h>

#include <string>

namespace calderinerender
{
// Gives the new file open at `descriptor` what the existing file `path` (whose status is
// `existing`) is besides its content: its owner and group, its permission bits and its extended
// attributes (ACLs among them), and no attribute the existing file lacks (an ACL inherited from
// the folder, say). False when any of these cannot be given (a user cannot give a file another
// user's ownership, nor attributes of the system's or of a security module): a rename would then
// change what the destination is.
bool giveIdentity (int descriptor, const std::string& path, const struct stat& existing);
} // namespace calderinerender
