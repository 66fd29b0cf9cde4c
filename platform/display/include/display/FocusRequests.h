// Keeps the keyboard focus going one way between the model and the X server: the model's activation
// is asked of the server, and a focus event only moves the model's activation when it is news, not
// the server's answer to our own request nor an event sent before that request was seen.
#pragma once

#include <windows.h>

namespace display {

class FocusRequests {
public:
    // The presenter asked the server to focus `window`; `serial` numbers that request.
    void Asked(HWND window, unsigned long serial);
    // Focus came to `window` by an event numbered `serial` (the last request the server had seen when
    // it sent it). True when the model should follow: the person or the window manager moved it.
    bool ShouldFollow(HWND window, unsigned long serial);
    // A window that went away cannot answer a request any more.
    void Forget(HWND window);

private:
    HWND asked_ = nullptr;
    unsigned long serial_ = 0;
    bool pending_ = false;
};

}  // namespace display
