// The tray icon on a desktop tray: this test's connection plays the tray (the XEmbed system tray the
// X desktops keep), docks the program's icon and reads what it shows: the program's own pictures as it
// sets them, on-line, off-line and the blink's empty phase, never a picture of the desktop's theme.
#include "display_fixture.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cwchar>

namespace {

constexpr int kSide = 32;  // the tray's icon size here, the program's pictures' own
constexpr uint32_t kTrayBackground = 0x404040;

class TrayOnScreen : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Register(L"TrayOwnerWindow", DefWindowProcW);
        owner = CreateWindowExW(0, L"TrayOwnerWindow", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
        // The tray: a window of its own holding the docked icons, announced as the screen's tray.
        tray = XCreateSimpleWindow(x, DefaultRootWindow(x), kLeft, kTop, kSide, kSide, 0, 0, kTrayBackground);
        // A panel's tray stands where it is put, whatever window manager runs.
        XSetWindowAttributes unmanaged{};
        unmanaged.override_redirect = True;
        XChangeWindowAttributes(x, tray, CWOverrideRedirect, &unmanaged);
        XMapRaised(x, tray);
        selection = XInternAtom(x, "_NET_SYSTEM_TRAY_S0", False);
        XSetSelectionOwner(x, selection, tray, CurrentTime);
        XEvent manager{};
        manager.xclient.type = ClientMessage;
        manager.xclient.window = DefaultRootWindow(x);
        manager.xclient.message_type = XInternAtom(x, "MANAGER", False);
        manager.xclient.format = 32;
        manager.xclient.data.l[0] = CurrentTime;
        manager.xclient.data.l[1] = long(selection);
        manager.xclient.data.l[2] = long(tray);
        XSendEvent(x, DefaultRootWindow(x), False, StructureNotifyMask, &manager);
        XSync(x, False);
    }

    void TearDown() override {
        if (x && tray) {
            XSetSelectionOwner(x, selection, None, CurrentTime);
            XDestroyWindow(x, tray);
            XSync(x, False);
        }
        DisplayTest::TearDown();
    }

    // Takes the dock request of the icon and embeds it, as a tray does.
    bool Dock() {
        const Atom opcode = XInternAtom(x, "_NET_SYSTEM_TRAY_OPCODE", False);
        Window icon = 0;
        if (!PumpUntil([&] {
                XEvent e;
                while (XCheckTypedWindowEvent(x, tray, ClientMessage, &e)) {
                    if (e.xclient.message_type == opcode && e.xclient.data.l[1] == 0)
                        icon = Window(e.xclient.data.l[2]);
                }
                return icon != 0;
            }))
            return false;
        XReparentWindow(x, icon, tray, 0, 0);
        XResizeWindow(x, icon, kSide, kSide);
        XMapWindow(x, icon);
        XEvent embedded{};
        embedded.xclient.type = ClientMessage;
        embedded.xclient.window = icon;
        embedded.xclient.message_type = XInternAtom(x, "_XEMBED", False);
        embedded.xclient.format = 32;
        embedded.xclient.data.l[0] = CurrentTime;
        embedded.xclient.data.l[1] = 0;  // embedded notify
        embedded.xclient.data.l[3] = long(tray);
        XSendEvent(x, icon, False, NoEventMask, &embedded);
        XSync(x, False);
        return true;
    }

    bool Set(DWORD message, HICON icon, const wchar_t* tip) {
        NOTIFYICONDATAW nid{};
        nid.cbSize = sizeof nid;
        nid.hWnd = owner;
        nid.uID = 1;
        nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        nid.uCallbackMessage = WM_USER + 1;
        nid.hIcon = icon;
        std::wcsncpy(nid.szTip, tip, 127);
        return Shell_NotifyIconW(message, &nid);
    }

    bool Shows(int px, int py, uint32_t rgb) {
        return PumpUntil([&] { return ScreenPixel(kLeft + px, kTop + py) == rgb; });
    }

    static constexpr int kLeft = 1100, kTop = 700;
    HWND owner = nullptr;
    Window tray = 0;
    Atom selection = 0;
};

struct Picture {
    GdkPixbuf* pixbuf = nullptr;
    explicit Picture(const std::string& file) { pixbuf = gdk_pixbuf_new_from_file(file.c_str(), nullptr); }
    ~Picture() {
        if (pixbuf)
            g_object_unref(pixbuf);
    }
    // 0xRRGGBB of an opaque pixel; false where it is not opaque.
    bool Opaque(int px, int py, uint32_t* rgb) const {
        const guchar* p = gdk_pixbuf_get_pixels(pixbuf) + py * gdk_pixbuf_get_rowstride(pixbuf) +
                          px * gdk_pixbuf_get_n_channels(pixbuf);
        *rgb = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        return gdk_pixbuf_get_n_channels(pixbuf) < 4 || p[3] == 255;
    }
};

TEST_F(TrayOnScreen, TheIconShowsTheProgramsPicturesAsItSetsThem) {
    HICON online = LoadIconW(nullptr, MAKEINTRESOURCEW(102));
    HICON offline = LoadIconW(nullptr, MAKEINTRESOURCEW(105));
    ASSERT_TRUE(online && offline) << "the program's icons are beside the tests";
    Picture onlinePicture(win32::testing::IconFile(online)),
        offlinePicture(win32::testing::IconFile(offline));
    ASSERT_TRUE(onlinePicture.pixbuf && offlinePicture.pixbuf);
    ASSERT_EQ(gdk_pixbuf_get_width(onlinePicture.pixbuf), kSide);
    // A point where both pictures are opaque and differ tells them apart on the screen.
    int px = -1, py = -1;
    uint32_t onRgb = 0, offRgb = 0;
    for (int yy = 0; yy < kSide && px < 0; ++yy) {
        for (int xx = 0; xx < kSide && px < 0; ++xx) {
            if (onlinePicture.Opaque(xx, yy, &onRgb) && offlinePicture.Opaque(xx, yy, &offRgb) &&
                onRgb != offRgb && onRgb != kTrayBackground && offRgb != kTrayBackground) {
                px = xx;
                py = yy;
            }
        }
    }
    ASSERT_GE(px, 0) << "the on-line and off-line pictures look the same";

    ASSERT_TRUE(Set(NIM_ADD, offline, L"Korvane - 离线"));
    ASSERT_TRUE(Dock());
    EXPECT_TRUE(Shows(px, py, offRgb)) << std::hex << ScreenPixel(kLeft + px, kTop + py) << " for " << offRgb;
    SaveScreenshot(RECT{kLeft, kTop, kLeft + kSide, kTop + kSide}, "tray-offline");
    ASSERT_TRUE(Set(NIM_MODIFY, online, L"Korvane - 在线"));
    EXPECT_TRUE(Shows(px, py, onRgb)) << std::hex << ScreenPixel(kLeft + px, kTop + py) << " for " << onRgb;
    // The blink's dark phase: no icon, the tray shows through.
    ASSERT_TRUE(Set(NIM_MODIFY, nullptr, L"Korvane - 在线"));
    EXPECT_TRUE(Shows(px, py, kTrayBackground)) << std::hex << ScreenPixel(kLeft + px, kTop + py);
    ASSERT_TRUE(Set(NIM_MODIFY, online, L"Korvane - 在线"));
    EXPECT_TRUE(Shows(px, py, onRgb));
    Set(NIM_DELETE, nullptr, L"");
    DestroyWindow(owner);
}

}  // namespace
