#pragma once

// On a bare X server (no window manager, as under xvfb-run) the window-manager atoms such as
// WM_PROTOCOLS do not exist yet. The framework only looks these up, never creates them, and
// then hands the missing atom (None) to the server with its first window, which fails with a
// fatal BadAtom error. Programs that open windows call this before the framework opens its
// display: it creates the atoms on a connection of its own that stays open for the rest of
// the process, so the server keeps them.

namespace calderinex11
{

/** Creates the window-manager atoms on the display named by DISPLAY. Does nothing, and
    returns false, when there is no DISPLAY or it cannot be opened; later calls do nothing. */
bool ensureWindowManagerAtoms();

} // namespace calderinex11
