// The image object's arithmetic, kept apart so that it can be checked on its own.
#pragma once

#include "win32/types.h"

namespace vendrel {

constexpr int kAnimationTickMs = 100;

// Ticks of the animation timer a frame delay lasts: the quotient, plus one when the remainder is at
// least half a tick.
inline int TicksForDelay(int delayMs) {
    if (delayMs <= 0) {
        return 0;
    }
    return delayMs / kAnimationTickMs + (delayMs % kAnimationTickMs >= kAnimationTickMs / 2 ? 1 : 0);
}

// A picture wider than the available width is shrunk to it, its height in proportion (floating point,
// truncated); otherwise it keeps its size.
inline SIZE FitToWidth(SIZE picture, LONG available) {
    if (picture.cx <= available || picture.cx <= 0) {
        return picture;
    }
    SIZE fitted;
    fitted.cx = available;
    fitted.cy = static_cast<LONG>(static_cast<double>(available) / picture.cx * picture.cy);
    return fitted;
}

}  // namespace vendrel
