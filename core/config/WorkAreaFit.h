// Where a window of the program may stand: wholly on the work area of its monitor. A window that
// grew (the workspace panel opening) or was stored on a monitor that is gone is moved back, never
// left with its close button off the screen.
#pragma once

#include <windows.h>

class WorkAreaFit {
public:
    // The window moved, as little as it takes, to lie inside the work area; a window larger than the
    // work area is cut to it, its top left corner on the area's.
    static RECT Fit(const RECT& window, const RECT& workArea);
    // The work area of the monitor nearest to the rectangle (the primary one's when none is near).
    static RECT WorkAreaNear(const RECT& window);
};
