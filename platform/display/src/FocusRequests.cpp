#include "display/FocusRequests.h"

namespace display {

void FocusRequests::Asked(HWND window, unsigned long serial, int64_t nowMs) {
    asked_ = window;
    serial_ = serial;
    askedAt_ = nowMs;
    pending_ = true;
}

bool FocusRequests::MayAsk(int64_t nowMs) const {
    return !pending_ || nowMs - askedAt_ >= kAnswerMs;
}

bool FocusRequests::ShouldFollow(HWND window, unsigned long serial, int64_t nowMs) {
    if (!pending_)
        return true;
    // Serials wrap; what the server sent before it read our request is about an older state.
    if (long(serial - serial_) < 0)
        return false;
    // The answer to what the model asked is nothing to tell it.
    if (window == asked_) {
        pending_ = false;
        return false;
    }
    // A window manager answers in its own time, our older requests first.
    if (nowMs - askedAt_ < kAnswerMs)
        return false;
    // Long after: the window manager refused it, or the person moved on.
    pending_ = false;
    return true;
}

void FocusRequests::PersonActed() {
    pending_ = false;
}

void FocusRequests::Forget(HWND window) {
    if (pending_ && asked_ == window)
        pending_ = false;
}

}  // namespace display
