#pragma once

#include <unistd.h>

#include <utility>

namespace calderinerender
{
// A file descriptor closed when its owner goes, however it goes (a constructor that throws
// halfway among them).
class OwnedDescriptor
{
public:
    OwnedDescriptor() = default;
    explicit OwnedDescriptor (int descriptorToOwn) : descriptor (descriptorToOwn) {}
    ~OwnedDescriptor() { reset(); }

    OwnedDescriptor (OwnedDescriptor&& other) noexcept : descriptor (std::exchange (other.descriptor, -1)) {}
    OwnedDescriptor& operator= (OwnedDescriptor&& other) noexcept
    {
        reset (std::exchange (other.descriptor, -1));
        return *this;
    }

    int get() const { return descriptor; }
    bool isOpen() const { return descriptor >= 0; }

    void reset (int descriptorToOwn = -1)
    {
        if (descriptor >= 0)
            ::close (descriptor);

        descriptor = descriptorToOwn;
    }

private:
    int descriptor = -1;
};
} // namespace calderinerender
