#include "display/FocusRequests.h"

namespace display {

void FocusRequests::Asked(HWND window, unsigned long serial) {
    asked_ = window;
    serial_ = serial;
    pending_ = true;
}

bool FocusRequests::ShouldFollow(HWND window, unsigned long serial) {
    if (!pending_)
        return true;
    // Serials wrap; what the server sent before it read our request is about an older state.
    if (long(serial - serial_) < 0)
        return false;
    pending_ = false;
    // The answer to what the model asked is nothing to tell it; focus elsewhere after our request means
    // the window manager refused it or the person moved on.
    return window != asked_;
}

void FocusRequests::Forget(HWND window) {
    if (pending_ && asked_ == window)
        pending_ = false;
}

}  // namespace display
