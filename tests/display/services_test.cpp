// The system services on a real X server: the system message box as a real dialog, the clipboard
// shared with another X client, a global hot key, and the idle time of the screen saver extension.
#include "display_fixture.h"

#include <commdlg.h>

#include <gtk/gtk.h>

#include <X11/keysym.h>

#include <csignal>
#include <fcntl.h>
#include <cstring>
#include <cwchar>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// Runs a program with text on its standard input; gives its process id and a pipe of its output.
pid_t Spawn(const std::vector<std::string>& args, const std::string& input, int* outFd) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    if (!input.empty()) {
        ssize_t written = write(in[1], input.data(), input.size());
        (void)written;
    }
    close(in[1]);
    *outFd = out[0];
    return pid;
}

bool Exited(pid_t pid, int* status) {
    return waitpid(pid, status, WNOHANG) == pid;
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(n));
    close(fd);
    return text;
}

class ServicesOnScreen : public DisplayTest {
protected:
    // A hidden window of its own class, for services that talk to a window.
    HWND OpenHidden(const wchar_t* className, WNDPROC proc) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = proc;
        wc.lpszClassName = className;
        RegisterClassW(&wc);
        return CreateWindowExW(0, className, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }

    // What another program reads of one format of the clipboard.
    std::string ReadAs(const char* target) {
        int outFd = -1;
        pid_t reader = Spawn({"xclip", "-selection", "clipboard", "-o", "-t", target}, "", &outFd);
        int status = 0;
        EXPECT_TRUE(PumpUntil([&] { return Exited(reader, &status); }));
        return ReadAll(outFd);
    }
};

// ---- The system message box ----

struct BoxScript {
    Display* x;
    int answer;  // the button to click
    bool clicked = false;
    bool sawWindow = false;
};
BoxScript* g_box = nullptr;

// Runs inside the box's modal loop: once the dialog is up, clicks its button for real, again while it
// stays up (a window manager may still be placing it when the first click comes).
void CALLBACK ClickBoxButton(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_box)
        return;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (!GTK_IS_DIALOG(window) || !gtk_widget_get_mapped(window))
            continue;
        const char* title = gtk_window_get_title(GTK_WINDOW(window));
        if (!title || std::strcmp(title, "Stock check") != 0)
            continue;
        GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(window), g_box->answer);
        if (!button || !gtk_widget_get_mapped(button))
            continue;
        g_box->sawWindow = true;
        GtkAllocation a;
        gtk_widget_get_allocation(button, &a);
        int ox = 0, oy = 0;
        gdk_window_get_origin(gtk_widget_get_window(button), &ox, &oy);
        XTestFakeMotionEvent(g_box->x, -1, ox + a.x + a.width / 2, oy + a.y + a.height / 2, CurrentTime);
        XTestFakeButtonEvent(g_box->x, 1, True, CurrentTime);
        XTestFakeButtonEvent(g_box->x, 1, False, CurrentTime);
        XFlush(g_box->x);
        g_box->clicked = true;
    }
    g_list_free(windows);
}

TEST_F(ServicesOnScreen, TheSystemMessageBoxIsARealDialogEndedByItsButtons) {
    struct Case {
        UINT type;
        int click;
    };
    const Case cases[] = {{MB_OK, IDOK}, {MB_YESNO | MB_ICONQUESTION, IDNO}, {MB_OKCANCEL, IDCANCEL}};
    for (const Case& c : cases) {
        BoxScript script{x, c.click};
        g_box = &script;
        UINT_PTR timer = SetTimer(nullptr, 0, 20, ClickBoxButton);
        const int answer = MessageBoxW(nullptr, L"LM358 库存不足", L"Stock check", c.type);
        KillTimer(nullptr, timer);
        g_box = nullptr;
        EXPECT_TRUE(script.sawWindow);
        EXPECT_EQ(answer, c.click) << "type " << c.type;
    }
    EXPECT_TRUE(PumpUntil([&] { return FindXWindow("Stock check") == 0; }));
}

// ---- Choosers ----

// Runs inside the chooser's modal loop: once it is up, the person cancels it.
bool g_chooserSeen = false;

void CALLBACK CancelChooser(HWND, UINT, UINT_PTR, DWORD) {
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (g_chooserSeen || !GTK_IS_FILE_CHOOSER_DIALOG(window) || !gtk_widget_get_mapped(window))
            continue;
        g_chooserSeen = true;
        gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
    }
    g_list_free(windows);
}

TEST_F(ServicesOnScreen, TheOpenFileChooserIsARealChooserAndCancelGivesFalse) {
    g_chooserSeen = false;
    wchar_t path[260] = L"";
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = L"Spreadsheets\0*.xls;*.xlsx\0All files\0*.*\0";
    ofn.lpstrFile = path;
    ofn.nMaxFile = 260;
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY;
    UINT_PTR timer = SetTimer(nullptr, 0, 20, CancelChooser);
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    KillTimer(nullptr, timer);
    EXPECT_TRUE(g_chooserSeen);
    EXPECT_EQ(path[0], L'\0');
}

// ---- Clipboard ----

void PutText(const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(block);
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
}

std::wstring TakeText() {
    std::wstring text;
    if (!OpenClipboard(nullptr))
        return L"(not opened)";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

TEST_F(ServicesOnScreen, TheClipboardIsSharedWithAnotherClient) {
    // Ours, read by another program.
    PutText(L"型号 LM358 ×5");
    int outFd = -1;
    pid_t reader = Spawn({"xclip", "-selection", "clipboard", "-o"}, "", &outFd);
    ASSERT_GT(reader, 0);
    int status = 0;
    EXPECT_TRUE(PumpUntil([&] { return Exited(reader, &status); }));
    EXPECT_EQ(ReadAll(outFd), "型号 LM358 ×5");
    // Under each name X programs ask text by.
    EXPECT_EQ(ReadAs("text/plain;charset=utf-8"), "型号 LM358 ×5");
    EXPECT_EQ(ReadAs("UTF8_STRING"), "型号 LM358 ×5");

    // Another program's, read by us; it stays up to answer until it loses the clipboard.
    pid_t owner = Spawn({"xclip", "-selection", "clipboard", "-i", "-quiet"}, "报价单 #42", &outFd);
    ASSERT_GT(owner, 0);
    Atom clipboard = XInternAtom(x, "CLIPBOARD", False);
    Window before = XGetSelectionOwner(x, clipboard);
    ASSERT_TRUE(PumpUntil([&] {
        Window now = XGetSelectionOwner(x, clipboard);
        return now != None && now != before;
    }));
    EXPECT_EQ(TakeText(), L"报价单 #42");
    kill(owner, SIGTERM);
    waitpid(owner, &status, 0);
    close(outFd);
}

TEST_F(ServicesOnScreen, PicturesAndFilesReachOtherClientsAsPngAndUris) {
    // A 2 x 2 device-independent bitmap.
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = 2;
    header.biHeight = 2;
    header.biPlanes = 1;
    header.biBitCount = 32;
    std::vector<BYTE> dib(sizeof header + 16, 0x80);
    std::memcpy(dib.data(), &header, sizeof header);
    HGLOBAL picture = GlobalAlloc(GMEM_MOVEABLE, dib.size());
    std::memcpy(GlobalLock(picture), dib.data(), dib.size());
    GlobalUnlock(picture);
    // One file, as a drop list.
    const std::wstring name = L"/tmp/报价.xls";
    std::vector<BYTE> drop(sizeof(DROPFILES) + (name.size() + 2) * sizeof(wchar_t), 0);
    DROPFILES files{};
    files.pFiles = sizeof(DROPFILES);
    files.fWide = TRUE;
    std::memcpy(drop.data(), &files, sizeof files);
    std::memcpy(drop.data() + sizeof files, name.c_str(), name.size() * sizeof(wchar_t));
    HGLOBAL list = GlobalAlloc(GMEM_MOVEABLE, drop.size());
    std::memcpy(GlobalLock(list), drop.data(), drop.size());
    GlobalUnlock(list);

    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_DIB, picture);
    SetClipboardData(CF_HDROP, list);
    SetClipboardData(RegisterClipboardFormatW(L"Korvane Rich Text"), GlobalAlloc(GMEM_MOVEABLE, 4));
    CloseClipboard();

    // A picture reaches it as PNG, files as a URI list.
    EXPECT_EQ(ReadAs("image/png").substr(0, 4), "\x89PNG");
    const std::string uri = "file:///tmp/%E6%8A%A5%E4%BB%B7.xls";
    EXPECT_EQ(ReadAs("text/uri-list").substr(0, uri.size()), uri);
    // The program's own formats stay inside it.
    const std::string targets = ReadAs("TARGETS");
    EXPECT_EQ(targets.find("Korvane"), std::string::npos) << targets;
}

// What a PNG of `width` x `height` says of itself, without the pixels behind it.
std::string PngHeader(uint32_t width, uint32_t height) {
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t side : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8)
            png += char((side >> shift) & 0xFF);
    }
    png += std::string("\x08\x06\0\0\0", 5);
    return png + std::string(4, '\0');
}

TEST_F(ServicesOnScreen, AnotherProgramsPictureArrivesAsABitmapWithinBounds) {
    // A 3 x 2 picture, red at its top left, offered as PNG only, as picture programs do.
    GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 3, 2);
    gdk_pixbuf_fill(picture, 0x2050A0FF);
    guchar* first = gdk_pixbuf_get_pixels(picture);
    first[0] = 0xFF;
    first[1] = first[2] = 0;
    gchar* png = nullptr;
    gsize size = 0;
    ASSERT_TRUE(gdk_pixbuf_save_to_buffer(picture, &png, &size, "png", nullptr, nullptr));
    g_object_unref(picture);
    auto offer = [&](const std::string& bytes) {
        Atom clipboard = XInternAtom(x, "CLIPBOARD", False);
        Window before = XGetSelectionOwner(x, clipboard);
        int outFd = -1;
        pid_t owner =
            Spawn({"xclip", "-selection", "clipboard", "-t", "image/png", "-i", "-quiet"}, bytes, &outFd);
        EXPECT_TRUE(PumpUntil([&] {
            Window now = XGetSelectionOwner(x, clipboard);
            return now != None && now != before;
        }));
        close(outFd);
        return owner;
    };
    pid_t owner = offer(std::string(png, size));
    g_free(png);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE dib = GetClipboardData(CF_DIB);
    ASSERT_NE(dib, nullptr);
    const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    EXPECT_EQ(header->biWidth, 3);
    EXPECT_EQ(std::abs(header->biHeight), 2);
    // Bottom-up: the top left is the first pixel of the last row, blue green red.
    const BYTE* bits = reinterpret_cast<const BYTE*>(header + 1);
    const BYTE* topLeft = header->biHeight > 0 ? bits + 3 * 4 : bits;
    EXPECT_EQ(topLeft[2], 0xFF);
    EXPECT_EQ(topLeft[0], 0x00);
    GlobalUnlock(dib);
    CloseClipboard();
    kill(owner, SIGTERM);
    waitpid(owner, nullptr, 0);

    // A picture claiming to be 100000 pixels square is not decoded at all.
    owner = offer(PngHeader(100000, 100000));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
    CloseClipboard();
    kill(owner, SIGTERM);
    waitpid(owner, nullptr, 0);
}

TEST_F(ServicesOnScreen, AClipboardOwnerThatNeverAnswersIsGivenUpOn) {
    // This connection takes the clipboard and, busy in the test, never answers a request.
    Window silent = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
    Atom clipboard = XInternAtom(x, "CLIPBOARD", False);
    XSetSelectionOwner(x, clipboard, silent, CurrentTime);
    XSync(x, False);
    ASSERT_EQ(XGetSelectionOwner(x, clipboard), silent);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    CloseClipboard();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    XDestroyWindow(x, silent);
}

// ---- Hot keys ----

std::vector<WPARAM> g_hotKeys;

LRESULT CALLBACK HotKeyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_HOTKEY)
        g_hotKeys.push_back(wParam);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(ServicesOnScreen, AHotKeyIsGrabbedOnTheDesktopAndOneTakenIsRefused) {
    g_hotKeys.clear();
    HWND hwnd = OpenHidden(L"HotKeyWindow", HotKeyProc);
    ASSERT_TRUE(RegisterHotKey(hwnd, 7, MOD_CONTROL | MOD_ALT, 'K'));

    // Pressed anywhere: no window of ours has the keyboard.
    XSetInputFocus(x, PointerRoot, RevertToPointerRoot, CurrentTime);
    KeyCode ctrl = XKeysymToKeycode(x, XK_Control_L), alt = XKeysymToKeycode(x, XK_Alt_L),
            k = XKeysymToKeycode(x, XK_k);
    XTestFakeKeyEvent(x, ctrl, True, CurrentTime);
    XTestFakeKeyEvent(x, alt, True, CurrentTime);
    XTestFakeKeyEvent(x, k, True, CurrentTime);
    XTestFakeKeyEvent(x, k, False, CurrentTime);
    XTestFakeKeyEvent(x, alt, False, CurrentTime);
    XTestFakeKeyEvent(x, ctrl, False, CurrentTime);
    XFlush(x);
    EXPECT_TRUE(PumpUntil([] { return !g_hotKeys.empty(); }));
    EXPECT_EQ(g_hotKeys, std::vector<WPARAM>{7});
    EXPECT_TRUE(UnregisterHotKey(hwnd, 7));

    // Another program holds Ctrl+Shift+J: ours fails as on the original system.
    KeyCode j = XKeysymToKeycode(x, XK_j);
    XGrabKey(x, j, ControlMask | ShiftMask, DefaultRootWindow(x), False, GrabModeAsync, GrabModeAsync);
    XSync(x, False);
    SetLastError(0);
    EXPECT_FALSE(RegisterHotKey(hwnd, 8, MOD_CONTROL | MOD_SHIFT, 'J'));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_HOTKEY_ALREADY_REGISTERED));
    XUngrabKey(x, j, ControlMask | ShiftMask, DefaultRootWindow(x));
    XSync(x, False);
    EXPECT_TRUE(RegisterHotKey(hwnd, 8, MOD_CONTROL | MOD_SHIFT, 'J'));
    DestroyWindow(hwnd);
}

// ---- Tray ----

TEST_F(ServicesOnScreen, TrayIconsAreKeptWithoutATrayOnTheDesktop) {
    HWND hwnd = OpenHidden(L"TrayWindow", DefWindowProcW);
    NOTIFYICONDATAW nid{};
    nid.cbSize = sizeof nid;
    nid.hWnd = hwnd;
    nid.uID = 1;
    nid.uFlags = NIF_MESSAGE | NIF_TIP;
    nid.uCallbackMessage = WM_USER + 1;
    std::wcscpy(nid.szTip, L"Korvane");
    EXPECT_TRUE(Shell_NotifyIconW(NIM_ADD, &nid));
    EXPECT_TRUE(PumpUntil([] { return true; }));
    ASSERT_EQ(win32::testing::TrayIcons().size(), 1u);
    EXPECT_TRUE(Shell_NotifyIconW(NIM_DELETE, &nid));
    EXPECT_TRUE(win32::testing::TrayIcons().empty());
    DestroyWindow(hwnd);
}

// ---- File-type icons ----

// The icon theme decides, not the test: a machine without one gives no icon, and the program shows the
// kind's mark instead.
TEST_F(ServicesOnScreen, AFileKindsIconComesFromTheIconThemeAndIsDrawn) {
    const bool themed = gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), "text-x-generic");
    SHFILEINFOW info{};
    const DWORD_PTR found =
        SHGetFileInfoW(L".txt", 0, &info, sizeof info, SHGFI_ICON | SHGFI_USEFILEATTRIBUTES);
    EXPECT_EQ(found != 0, themed);
    EXPECT_EQ(info.hIcon != nullptr, themed);
    if (info.hIcon != nullptr) {
        // Drawn into a 48-pixel surface at 32 pixels: the icon's pixels land there and nowhere else.
        BITMAPINFO bmi{};
        bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
        bmi.bmiHeader.biWidth = 48;
        bmi.bmiHeader.biHeight = -48;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bitmap, nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        EXPECT_TRUE(DrawIconEx(dc, 8, 8, info.hIcon, 32, 32, 0, nullptr, DI_NORMAL));
        const auto* pixels = static_cast<const uint32_t*>(bits);
        int inside = 0, outside = 0;
        for (int y = 0; y < 48; ++y)
            for (int c = 0; c < 48; ++c)
                if (pixels[y * 48 + c] >> 24)
                    (y >= 8 && y < 40 && c >= 8 && c < 40 ? inside : outside) += 1;
        EXPECT_GT(inside, 100);
        EXPECT_EQ(outside, 0);
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        EXPECT_TRUE(DestroyIcon(info.hIcon));
    }
    // A kind the desktop does not know gives no icon on any machine.
    SHFILEINFOW none{};
    EXPECT_EQ(SHGetFileInfoW(L".zq7kx9", 0, &none, sizeof none, SHGFI_ICON | SHGFI_USEFILEATTRIBUTES), 0u);
    EXPECT_EQ(none.hIcon, nullptr);
}

// ---- Sound ----

TEST_F(ServicesOnScreen, WaveFilesPlayWithoutHoldingTheCaller) {
    // A tenth of a second of silence, 8 kHz mono 8-bit.
    char path[] = "/tmp/korvane-soundXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const uint32_t samples = 800;
    auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    std::string wav = "RIFF" + le32(36 + samples) + "WAVEfmt " + le32(16) +
                      std::string("\x01\x00\x01\x00", 4) + le32(8000) + le32(8000) +
                      std::string("\x01\x00\x08\x00", 4) + "data" + le32(samples) +
                      std::string(samples, '\x80');
    ASSERT_EQ(write(fd, wav.data(), wav.size()), ssize_t(wav.size()));
    close(fd);
    const std::wstring wide(path, path + std::strlen(path));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(PlaySoundW(wide.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    // A second one replaces the first rather than waiting for it.
    EXPECT_TRUE(PlaySoundW(wide.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(PlaySoundW(L"/tmp/no-such-sound.wav", nullptr, SND_FILENAME | SND_ASYNC));
    unlink(path);
}

// ---- Idle time ----

DWORD IdleMs() {
    LASTINPUTINFO info{sizeof(LASTINPUTINFO), 0};
    GetLastInputInfo(&info);
    return GetTickCount() - info.dwTime;
}

TEST_F(ServicesOnScreen, IdleTimeGrowsWithoutInputAndInputResetsIt) {
    XTestFakeMotionEvent(x, -1, 10, 10, CurrentTime);
    XSync(x, False);
    // The server's own idle counter, read through GetLastInputInfo.
    ASSERT_TRUE(PumpUntil([] { return IdleMs() >= 300; }));
    const DWORD idle = IdleMs();
    XTestFakeMotionEvent(x, -1, 40, 40, CurrentTime);
    XSync(x, False);
    EXPECT_LT(IdleMs(), idle);
}

}  // namespace
