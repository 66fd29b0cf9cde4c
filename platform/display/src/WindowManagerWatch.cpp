#include "display/WindowManagerWatch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>

namespace display {

namespace {

std::atomic<bool> g_failed{false};

int NoteFailure(Display*, XErrorEvent*) {
    g_failed = true;
    return 0;
}

// The window a window's _NET_SUPPORTING_WM_CHECK names, 0 when none (or the window is gone: the
// caller has the errors trapped).
unsigned long CheckWindowOf(Display* display, unsigned long window, unsigned long atom) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    unsigned long named = 0;
    if (XGetWindowProperty(display, window, atom, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data != nullptr)
        named = *reinterpret_cast<unsigned long*>(data);
    if (data != nullptr)
        XFree(data);
    return named;
}

}  // namespace

WindowManagerWatch::WindowManagerWatch(Display* display)
    : display_(display),
      root_(DefaultRootWindow(display)),
      checkAtom_(XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False)) {}

bool WindowManagerWatch::Runs() {
    if (!known_)
        Learn();
    return runs_;
}

void WindowManagerWatch::Learn() {
    known_ = true;
    runs_ = false;
    checkWindow_ = 0;
    const unsigned long check = CheckWindowOf(display_, root_, checkAtom_);
    if (check == 0)
        return;
    // A window manager that ended without clearing the root's property leaves a name of a window
    // that is gone, or that another client has taken since: only a check window naming itself counts.
    // Its end is then heard of as its destruction.
    XErrorHandler previous = XSetErrorHandler(NoteFailure);
    g_failed = false;
    XSelectInput(display_, check, StructureNotifyMask);
    const bool self = CheckWindowOf(display_, check, checkAtom_) == check;
    XSync(display_, False);
    const bool failed = g_failed.exchange(false);
    XSetErrorHandler(previous);
    if (self && !failed) {
        runs_ = true;
        checkWindow_ = check;
    }
}

void WindowManagerWatch::Take(const XEvent& event) {
    if (event.type == PropertyNotify && event.xproperty.window == root_ && event.xproperty.atom == checkAtom_)
        known_ = false;
    else if (event.type == DestroyNotify && checkWindow_ != 0 && event.xdestroywindow.window == checkWindow_)
        known_ = false;
}

}  // namespace display
