#pragma once

#include <string>

namespace calderinerender
{
// A short name for what the tool links or creates beside a destination ("calderine-render-"
// and eight random letters and digits, then `suffix`): short, so that it fits wherever the
// destination's own name does, however long that is.
std::string temporaryName (const char* suffix);

// A file of the tool's own under a temporary name, where the file system has no unnamed files.
// It is removed when its owner goes without having put it in place (a failure anywhere, the
// constructor that made it among them) and when a stop signal ends the run; only a run killed
// outright leaves it.
class NamedTemporary
{
public:
    NamedTemporary() = default;
    ~NamedTemporary();

    NamedTemporary (const NamedTemporary&) = delete;
    NamedTemporary& operator= (const NamedTemporary&) = delete;

    // Creates a new file, open for reading and writing, under a fresh name in the folder open at
    // `folder` (which must stay open while this lives); its descriptor, or -1 with errno set.
    int create (int folder);

    bool exists() const { return ! name_.empty(); }
    const std::string& name() const { return name_; }

    // It has been renamed into place: there is nothing left to remove.
    void release();

private:
    int folder = -1;
    std::string name_;
};
} // namespace calderinerender
