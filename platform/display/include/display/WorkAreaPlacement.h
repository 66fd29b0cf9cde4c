// Where a top-level window may stand: on the work area of the monitor it is mostly on (the nearest one
// when it is on none), moved in from any edge it passes and cut to the work area when it is larger.
#pragma once

#include <windows.h>

#include <vector>

namespace display {

class WorkAreaPlacement {
public:
    struct Monitor {
        RECT geometry;
        RECT work;  // the geometry less panels and docks
    };

    // `window` kept on the work area; as it is when there are no monitors.
    static RECT Clamp(const RECT& window, const std::vector<Monitor>& monitors);
};

}  // namespace display
