#pragma once

namespace imaging
{

/** The component size a set of copies is made for: a copy made for one size is of no use at
    another, so a new size starts afresh. */
class CopySize
{
public:
    /** Takes the component's size. True when it differs from the one taken last, or is the
        first: the copies made so far are then to be dropped. */
    bool changeTo (int newWidth, int newHeight) noexcept
    {
        if (is (newWidth, newHeight))
            return false;
        width = newWidth;
        height = newHeight;
        return true;
    }

    bool is (int w, int h) const noexcept { return w == width && h == height; }
    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }

private:
    int width = -1, height = -1;
};

} // namespace imaging
