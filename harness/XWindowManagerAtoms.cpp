#include "harness/XWindowManagerAtoms.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace calderinex11
{

namespace
{
    // Every atom the framework's X11 window code asks for only if it already exists.
    const char* const windowManagerAtomNames[] = {
        "WM_PROTOCOLS",
        "WM_TAKE_FOCUS",
        "WM_DELETE_WINDOW",
        "WM_CHANGE_STATE",
        "WM_STATE",
        "_NET_WM_PING",
        "_NET_WM_WINDOW_TYPE",
        "_NET_WM_WINDOW_TYPE_NORMAL",
        "_NET_WM_WINDOW_TYPE_COMBO",
        "_NET_WM_STATE",
        "_NET_WM_STATE_HIDDEN",
        "_NET_WM_STATE_FULLSCREEN",
        "_NET_WM_STATE_ABOVE",
        "_NET_WM_STATE_SKIP_TASKBAR",
        "_NET_WM_ALLOWED_ACTIONS",
        "_NET_WM_ACTION_RESIZE",
        "_NET_WM_ACTION_FULLSCREEN",
        "_NET_WM_ACTION_MINIMIZE",
        "_NET_WM_ACTION_CLOSE",
        "_NET_FRAME_EXTENTS",
        "_NET_WORKAREA",
        "_MOTIF_WM_HINTS",
        "_WIN_HINTS",
        "KWM_WIN_DECORATION",
        "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE",
    };

    bool createAtoms()
    {
        const char* displayName = std::getenv ("DISPLAY");
        if (displayName == nullptr || *displayName == '\0')
            return false;

        // Kept open on purpose, and held here so that it stays reachable (not a leak): a server
        // without other clients resets when the last connection closes, and a reset forgets
        // every atom created since.
        static Display* display = nullptr;
        display = XOpenDisplay (displayName);
        if (display == nullptr)
            return false;

        for (const char* name : windowManagerAtomNames)
            XInternAtom (display, name, False);

        XSync (display, False);
        return true;
    }
} // namespace

bool ensureWindowManagerAtoms()
{
    static const bool created = createAtoms();
    return created;
}

} // namespace calderinex11
