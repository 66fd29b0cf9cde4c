// Whether a window manager runs on the screen, asked of the server once and again only when the
// screen says it changed: a window manager announces itself by a check window named in the root
// window's _NET_SUPPORTING_WM_CHECK, and its check window goes when it does. Asking on every pass of
// the message loop would cost a round trip to the server per keystroke.
#pragma once

typedef struct _XDisplay Display;
union _XEvent;

namespace display {

class WindowManagerWatch {
public:
    // The root window must report property changes to this connection (PropertyChangeMask), and
    // every event of the connection must come to Take.
    explicit WindowManagerWatch(Display* display);

    bool Runs();
    void Take(const _XEvent& event);

private:
    void Learn();

    Display* display_;
    unsigned long root_;
    unsigned long checkAtom_;
    unsigned long checkWindow_ = 0;  // the running window manager's, watched for its end
    bool known_ = false;
    bool runs_ = false;
};

}  // namespace display
