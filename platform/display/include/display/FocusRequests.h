// Keeps the keyboard focus going one way between the model and the X server: the model's activation
// is asked of the server (or of the window manager), and a focus event only moves the model's
// activation when it is news: not the answer to our own request, not an event sent before that request
// was read, and not the window manager still working through our earlier requests.
#pragma once

#include <windows.h>

#include <cstdint>

namespace display {

class FocusRequests {
public:
    // How long a window manager may take to answer a request before focus elsewhere counts as its
    // refusal (or as the person moving on).
    static constexpr int64_t kAnswerMs = 1000;

    // Whether a new request may go now. One at a time: a window manager answering a queue of them would
    // send answers to older requests after the newer ones, and those would look like news.
    bool MayAsk(int64_t nowMs) const;
    // The presenter asked for `window` to have the focus at `nowMs`; `serial` numbers that request.
    void Asked(HWND window, unsigned long serial, int64_t nowMs);
    // Focus came to `window` by an event numbered `serial` (the last request the server had seen when
    // it sent it). True when the model should follow: the person or the window manager moved it.
    bool ShouldFollow(HWND window, unsigned long serial, int64_t nowMs);
    // The person pressed a key or a button: what comes after is theirs, whatever was asked.
    void PersonActed();
    // A window that went away cannot answer a request any more.
    void Forget(HWND window);

private:
    HWND asked_ = nullptr;
    unsigned long serial_ = 0;
    int64_t askedAt_ = 0;
    bool pending_ = false;
};

}  // namespace display
