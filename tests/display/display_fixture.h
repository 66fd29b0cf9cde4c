// Set-up of the tests that show windows for real: the gtk presenter on the X server in DISPLAY (Xvfb
// under scripts/test), and a second X connection that plays the person and the other programs:
// it finds windows, injects input through XTest and reads the screen.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include "display/Presenters.h"
#include "win32/presenter.h"
#include "win32/testing.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

// WM_PAINT of a window that shows nothing of its own: validated, so it is not asked again.
inline LRESULT PaintNothing(HWND hwnd) {
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return 0;
}

// A colour as the screen's pixels give it, 0xRRGGBB.
inline uint32_t Rgb(COLORREF c) {
    return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

class DisplayTest : public ::testing::Test {
protected:
    // Waits for what a real display does in its own time; far longer than it takes.
    static constexpr int kWaitMs = 5000;

    void SetUp() override {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name)
            GTEST_SKIP() << "needs an X display (scripts/test runs these under xvfb-run)";
        std::string why;
        ASSERT_TRUE(display::StartPresenter(display::PresenterKind::Gtk, &why)) << why;
        x = XOpenDisplay(nullptr);
        ASSERT_NE(x, nullptr);
        int event, error, major, minor;
        ASSERT_TRUE(XTestQueryExtension(x, &event, &error, &major, &minor));
    }

    void TearDown() override {
        if (x)
            XCloseDisplay(x);
        win32::testing::Reset();
    }

    // Runs the model's messages and the display's events until `done` holds or the wait is over.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = kWaitMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            if (done())
                return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            XSync(x, False);
            win32::CurrentPresenter().WaitForEvents(20);
        }
    }

    // A mapped top-level X window by its title; 0 when none.
    Window FindXWindow(const std::string& title) { return FindIn(DefaultRootWindow(x), title); }

    // Where an X window is on the screen, and its size.
    RECT XWindowRect(Window w) {
        XWindowAttributes attrs;
        XGetWindowAttributes(x, w, &attrs);
        int rx = 0, ry = 0;
        Window child;
        XTranslateCoordinates(x, w, DefaultRootWindow(x), 0, 0, &rx, &ry, &child);
        return RECT{rx, ry, rx + attrs.width, ry + attrs.height};
    }

    void ClickAt(int sx, int sy) {
        XTestFakeMotionEvent(x, -1, sx, sy, CurrentTime);
        XTestFakeButtonEvent(x, 1, True, CurrentTime);
        XTestFakeButtonEvent(x, 1, False, CurrentTime);
        XFlush(x);
    }

    void PressKeySym(KeySym sym, bool shift = false) {
        KeyCode code = XKeysymToKeycode(x, sym);
        KeyCode shiftCode = XKeysymToKeycode(x, XK_Shift_L);
        if (shift)
            XTestFakeKeyEvent(x, shiftCode, True, CurrentTime);
        XTestFakeKeyEvent(x, code, True, CurrentTime);
        XTestFakeKeyEvent(x, code, False, CurrentTime);
        if (shift)
            XTestFakeKeyEvent(x, shiftCode, False, CurrentTime);
        XFlush(x);
    }

    // The screen's pixel at a point, as 0xRRGGBB.
    uint32_t ScreenPixel(int sx, int sy) {
        XImage* image = XGetImage(x, DefaultRootWindow(x), sx, sy, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return 0xFFFFFFFFu;
        uint32_t pixel = uint32_t(XGetPixel(image, 0, 0)) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    }

    // A class of test windows with their own procedure.
    static void Register(const wchar_t* name, WNDPROC proc) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = proc;
        wc.lpszClassName = name;
        RegisterClassW(&wc);
    }

    // Without a window manager the window under the pointer takes the keyboard: the pointer goes to
    // the corner, away from the test's windows.
    void ParkPointer() {
        XTestFakeMotionEvent(x, -1, DisplayWidth(x, DefaultScreen(x)) - 1,
                             DisplayHeight(x, DefaultScreen(x)) - 1, CurrentTime);
        XSync(x, False);
    }

    // Writes the screen's rectangle to a PNG for people to look at (KORVANE_SCREENSHOTS names the folder).
    void SaveScreenshot(const RECT& r, const std::string& name);

    Display* x = nullptr;

private:
    Window FindIn(Window parent, const std::string& title) {
        Window root, parentOut, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(x, parent, &root, &parentOut, &children, &count))
            return 0;
        Window found = 0;
        for (unsigned int i = 0; i < count && !found; ++i) {
            XWindowAttributes attrs;
            if (XGetWindowAttributes(x, children[i], &attrs) && attrs.map_state == IsViewable) {
                char* name = nullptr;
                if (XFetchName(x, children[i], &name) && name) {
                    if (title == name)
                        found = children[i];
                    XFree(name);
                }
                if (!found) {
                    XTextProperty prop;
                    Atom utf8 = XInternAtom(x, "_NET_WM_NAME", False);
                    if (XGetTextProperty(x, children[i], &prop, utf8) && prop.value) {
                        if (title == reinterpret_cast<char*>(prop.value))
                            found = children[i];
                        XFree(prop.value);
                    }
                }
            }
            if (!found)
                found = FindIn(children[i], title);
        }
        if (children)
            XFree(children);
        return found;
    }
};
