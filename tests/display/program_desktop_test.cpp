// The real Korvane program on a real X server, used as a person would: the pointer and the keyboard
// are XTest input, the screen is read back, and the automation channel only tells the test where a
// control stands and what the program holds. Once with no window manager, once under openbox.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/ProgramHarness.h"
#include "tests/chat_e2e/ChatMember.h"
#include "tests/login/DemoServer.h"

// After the toolkit's headers: Xlib's macros (None, Status …) would rename their enumerators.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using programtest::Fields;
using programtest::ProgramFolder;
using programtest::Program;
using programtest::ProgramFolderCopy;

using chate2e::IsOk;
using chate2e::kMain;
constexpr int kLisi = 1002;

struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int CentreX() const { return (left + right) / 2; }
    int CentreY() const { return (top + bottom) / 2; }
    bool Empty() const { return right <= left || bottom <= top; }
};

ScreenRect RectFrom(const Fields& f) {
    ScreenRect r;
    if (IsOk(f) && f.size() == 5) {
        r.left = std::stoi(f[1]);
        r.top = std::stoi(f[2]);
        r.right = std::stoi(f[3]);
        r.bottom = std::stoi(f[4]);
    }
    return r;
}

// The person at the screen: a second X connection that moves the pointer, presses keys and looks.
class Person {
public:
    // The server may still be taking down the clients of the test before: it accepts us in its time.
    Person() {
        apptest::WaitFor([this] { return (m_x = XOpenDisplay(nullptr)) != nullptr; }, 5s);
    }
    ~Person() {
        if (m_x)
            XCloseDisplay(m_x);
    }
    bool Ready() const {
        int event, error, major, minor;
        return m_x != nullptr && XTestQueryExtension(m_x, &event, &error, &major, &minor);
    }

    // The pointer goes there and stays.
    void MoveTo(int x, int y) {
        XTestFakeMotionEvent(m_x, -1, x, y, CurrentTime);
        XSync(m_x, False);
    }
    void Click(int x, int y, int count = 1) {
        XTestFakeMotionEvent(m_x, -1, x, y, CurrentTime);
        XSync(m_x, False);
        std::this_thread::sleep_for(30ms);  // the program sees the pointer arrive before the press
        for (int i = 0; i < count; ++i) {
            XTestFakeButtonEvent(m_x, 1, True, CurrentTime);
            XTestFakeButtonEvent(m_x, 1, False, CurrentTime);
            XSync(m_x, False);
        }
    }
    // A person types once the window under the pointer has the keyboard: with a window manager the
    // focus follows a click in its own time.
    bool WaitForFocusUnderPointer() {
        return apptest::WaitFor(
            [&] {
                Window root, under = 0, focus = 0;
                int rx, ry, wx, wy, revert;
                unsigned int mask;
                XQueryPointer(m_x, DefaultRootWindow(m_x), &root, &under, &rx, &ry, &wx, &wy, &mask);
                XGetInputFocus(m_x, &focus, &revert);
                if (under == 0 || focus == 0 || focus == PointerRoot)
                    return false;
                for (Window w = focus; w != 0 && w != root;) {
                    if (w == under)
                        return true;
                    Window parent = 0, *children = nullptr;
                    unsigned int count = 0;
                    if (!XQueryTree(m_x, w, &root, &parent, &children, &count))
                        return false;
                    if (children)
                        XFree(children);
                    w = parent;
                }
                return false;
            },
            5s);
    }
    void Key(KeySym keysym) {
        const KeyCode code = CodeFor(keysym);
        XTestFakeKeyEvent(m_x, code, True, CurrentTime);
        XTestFakeKeyEvent(m_x, code, False, CurrentTime);
        XSync(m_x, False);
        std::this_thread::sleep_for(15ms);
    }
    // A key with Ctrl held, as the chat box's default send key (Ctrl+Enter) is pressed.
    void ControlKey(KeySym keysym) {
        const KeyCode control = XKeysymToKeycode(m_x, XK_Control_L);
        XTestFakeKeyEvent(m_x, control, True, CurrentTime);
        Key(keysym);
        XTestFakeKeyEvent(m_x, control, False, CurrentTime);
        XSync(m_x, False);
    }
    void ControlShiftKey(KeySym keysym) {
        const KeyCode control = XKeysymToKeycode(m_x, XK_Control_L);
        const KeyCode shift = XKeysymToKeycode(m_x, XK_Shift_L);
        XTestFakeKeyEvent(m_x, control, True, CurrentTime);
        XTestFakeKeyEvent(m_x, shift, True, CurrentTime);
        Key(keysym);
        XTestFakeKeyEvent(m_x, shift, False, CurrentTime);
        XTestFakeKeyEvent(m_x, control, False, CurrentTime);
        XSync(m_x, False);
    }
    // Types text as key presses; characters the keyboard has no key for (Chinese) get a spare key
    // mapped to their Unicode key symbol, as on-screen keyboards do.
    void Type(const std::wstring& text) {
        WaitForFocusUnderPointer();
        for (wchar_t c : text)
            Key(c < 0x80 ? KeySym(c) : KeySym(0x01000000 | uint32_t(c)));
    }

    // The colour at a point of the screen, as 0xRRGGBB.
    uint32_t Pixel(int x, int y) {
        XImage* image = XGetImage(m_x, DefaultRootWindow(m_x), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return 0;
        const uint32_t value = uint32_t(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
        XDestroyImage(image);
        return value;
    }
    // How many of a grid of points inside the rectangle are not black: a window that is shown and
    // painted has almost none black, one that is missing or unpainted has all of them black.
    int PaintedShare(const ScreenRect& r) {
        if (r.Empty())
            return 0;
        XImage* image = XGetImage(m_x, DefaultRootWindow(m_x), r.left, r.top, unsigned(r.right - r.left),
                                  unsigned(r.bottom - r.top), AllPlanes, ZPixmap);
        if (!image)
            return 0;
        int painted = 0, points = 0;
        for (int gy = 1; gy < 10; ++gy)
            for (int gx = 1; gx < 10; ++gx) {
                ++points;
                const uint32_t p = uint32_t(XGetPixel(image, (r.right - r.left) * gx / 10, (r.bottom - r.top) * gy / 10));
                painted += (p & 0xFFFFFFu) != 0;
            }
        XDestroyImage(image);
        return painted * 100 / points;
    }

    // The whole screen as PNG in $KORVANE_SCREENSHOTS, for a person to look at what the test saw.
    void Photograph(const std::string& name) {
        const char* folder = std::getenv("KORVANE_SCREENSHOTS");
        if (!folder || !*folder)
            return;
        const std::string command = ProgramFolder() + "korvane-screenshot '" + folder + "/" + name + ".png'";
        if (std::system(command.c_str()) != 0)
            ADD_FAILURE() << "no screenshot: " << command;
    }

    // The top-level X windows that are mapped, bottom to top, with their titles.
    std::vector<std::pair<Window, std::string>> MappedWindows() {
        std::vector<std::pair<Window, std::string>> out;
        Window root, parent, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_x, DefaultRootWindow(m_x), &root, &parent, &children, &count))
            return out;
        for (unsigned int i = 0; i < count; ++i)
            Collect(children[i], 0, out);
        if (children)
            XFree(children);
        return out;
    }

    // The window manager's stacking list, bottom to top (empty without a window manager).
    std::vector<Window> Stacking() { return WindowList("_NET_CLIENT_LIST_STACKING"); }
    Window Active() {
        const std::vector<Window> active = WindowList("_NET_ACTIVE_WINDOW");
        return active.empty() ? 0 : active[0];
    }
    Display* X() const { return m_x; }

private:
    KeyCode CodeFor(KeySym keysym) {
        KeyCode code = XKeysymToKeycode(m_x, keysym);
        if (code != 0 && XkbKeycodeToKeysymOrFirst(code) == keysym)
            return code;
        // Each symbol gets a spare key of its own and keeps it: a program that reads its key events
        // late translates them with the mapping it reads then, so a key is never mapped anew while
        // presses of its old symbol may still be queued.
        for (const auto& [symbol, spare] : m_spareKeys)
            if (symbol == keysym)
                return spare;
        if (m_freeKeys.empty() && m_spareKeys.empty()) {
            int low = 0, high = 0, perCode = 0;
            XDisplayKeycodes(m_x, &low, &high);
            KeySym* map = XGetKeyboardMapping(m_x, KeyCode(low), high - low + 1, &perCode);
            for (int k = high; k >= low; --k) {
                bool empty = true;
                for (int j = 0; j < perCode; ++j)
                    empty = empty && map[(k - low) * perCode + j] == NoSymbol;
                if (empty)
                    m_freeKeys.push_back(KeyCode(k));
            }
            XFree(map);
            if (m_freeKeys.empty())
                m_freeKeys.push_back(KeyCode(high));
        }
        KeyCode spare;
        if (!m_freeKeys.empty()) {
            spare = m_freeKeys.front();
            m_freeKeys.erase(m_freeKeys.begin());
        } else {
            // All spare keys are taken: the oldest symbol gives its key up.
            spare = m_spareKeys.front().second;
            m_spareKeys.erase(m_spareKeys.begin());
            std::this_thread::sleep_for(200ms);
        }
        m_spareKeys.emplace_back(keysym, spare);
        KeySym symbols[2] = {keysym, keysym};
        XChangeKeyboardMapping(m_x, spare, 2, symbols, 1);
        XSync(m_x, False);
        std::this_thread::sleep_for(40ms);  // the program reads the new mapping before the key
        return spare;
    }
    KeySym XkbKeycodeToKeysymOrFirst(KeyCode code) {
        int perCode = 0;
        KeySym* map = XGetKeyboardMapping(m_x, code, 1, &perCode);
        const KeySym first = perCode > 0 ? map[0] : NoSymbol;
        XFree(map);
        return first;
    }
    void Collect(Window w, int depth, std::vector<std::pair<Window, std::string>>& out) {
        XWindowAttributes attrs;
        if (!XGetWindowAttributes(m_x, w, &attrs) || attrs.map_state != IsViewable)
            return;
        const std::string name = Title(w);
        if (!name.empty()) {
            out.emplace_back(w, name);
            return;
        }
        if (depth > 2)
            return;
        // Under a window manager the program's windows sit inside its frames.
        Window root, parent, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(m_x, w, &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count; ++i)
                Collect(children[i], depth + 1, out);
            if (children)
                XFree(children);
        }
    }
    // The window's title as UTF-8 (_NET_WM_NAME; WM_NAME holds Chinese titles in another encoding).
    std::string Title(Window w) {
        Atom type;
        int format;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string title;
        if (XGetWindowProperty(m_x, w, XInternAtom(m_x, "_NET_WM_NAME", False), 0, 1024, False,
                               XInternAtom(m_x, "UTF8_STRING", False), &type, &format, &count, &after,
                               &data) == Success &&
            data) {
            title.assign(reinterpret_cast<char*>(data), count);
            XFree(data);
        }
        return title;
    }
    std::vector<Window> WindowList(const char* property) {
        std::vector<Window> out;
        Atom type;
        int format;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_x, DefaultRootWindow(m_x), XInternAtom(m_x, property, False), 0, 4096, False,
                               XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
            data) {
            auto* windows = reinterpret_cast<Window*>(data);
            out.assign(windows, windows + count);
            XFree(data);
        }
        return out;
    }

    Display* m_x = nullptr;
    std::vector<std::pair<KeySym, KeyCode>> m_spareKeys;
    std::vector<KeyCode> m_freeKeys;
};

std::string Describe(const std::vector<std::pair<Window, std::string>>& windows) {
    std::string out;
    for (const auto& [window, title] : windows)
        out += std::to_string(window) + " '" + title + "'; ";
    return out;
}

// A plain window manager on the test's display, for as long as the object lives.
class WindowManager {
public:
    bool Start() {
        const char* argv[] = {"openbox", "--sm-disable", nullptr};
        if (posix_spawnp(&m_pid, "openbox", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            m_pid = -1;
            return false;
        }
        // It owns the screen once it has set its supporting-window property.
        Person probe;
        return apptest::WaitFor(
            [&] {
                Atom type;
                int format;
                unsigned long count = 0, after = 0;
                unsigned char* data = nullptr;
                const bool set = XGetWindowProperty(probe.X(), DefaultRootWindow(probe.X()),
                                                    XInternAtom(probe.X(), "_NET_SUPPORTING_WM_CHECK", False), 0,
                                                    1, False, XA_WINDOW, &type, &format, &count, &after,
                                                    &data) == Success &&
                                 count == 1;
                if (data)
                    XFree(data);
                return set;
            },
            10s);
    }
    ~WindowManager() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

private:
    pid_t m_pid = -1;
};

// One member's real program showing its windows on the display.
struct Desk : chate2e::Member {
    Desk(const std::string& tag, int accessPort) : Member(tag, accessPort, "gtk") {}

    ScreenRect Where(const std::string& window, const std::string& control) {
        return RectFrom(program->Ask("where\t" + window + "\t" + control));
    }
    // A person clicks into a box and types once its caret shows: the box has the keyboard.
    bool ClickInto(Person& person, const std::string& window, const std::string& control) {
        const ScreenRect box = Where(window, control);
        person.Click(box.CentreX(), box.CentreY());
        return program->AskUntil("state\t" + window + "\t" + control,
                                 [](const Fields& f) { return f.size() == 5 && f[3] == "1"; }, 5s);
    }
    bool SignedInAs(const std::string& name) {
        return program->AskUntil(
            "text\t" + std::string(kMain) + "\tmainMemName",
            [&](const Fields& f) { return f.size() == 2 && f[1] == name; }, 15s);
    }
    int RowIndex(const std::string& list, const std::string& label) {
        const Fields rows = program->Ask("rows\t" + std::string(kMain) + "\t" + list);
        for (size_t i = 1; i + 1 < rows.size(); i += 2)
            if (rows[i] == "1" && rows[i + 1].find(label) != std::string::npos)
                return int((i - 1) / 2);
        return -1;
    }
};

class ProgramOnTheDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name)
            GTEST_SKIP() << "needs an X display (scripts/test runs these under xvfb-run)";
        person = std::make_unique<Person>();
        ASSERT_TRUE(person->Ready());
        server = StartDemoServer();
    }
    void TearDown() override {
        if (server)
            server->Stop();
    }

    // The login page on the screen, filled and sent with the pointer and the keyboard.
    void SignInByHand(Desk& desk, const std::wstring& account, const std::wstring& password,
                      const std::string& name) {
        const ScreenRect button = desk.Where(kMain, "btnlogin");
        ASSERT_FALSE(button.Empty());
        // The real window shows the painted page.
        ASSERT_TRUE(apptest::WaitFor([&] { return person->PaintedShare(button) > 90; }, 10s))
            << "the login page is not on the screen";
        ASSERT_TRUE(desk.ClickInto(*person, kMain, "username"));
        person->Type(account);
        ASSERT_TRUE(desk.ClickInto(*person, kMain, "userpwd"));
        person->Type(password);
        const Fields typedAccount = desk.program->Ask("text\t" + std::string(kMain) + "\tusername");
        const Fields typedPassword = desk.program->Ask("text\t" + std::string(kMain) + "\tuserpwd");
        ASSERT_EQ(typedAccount, Fields({"ok", std::string(account.begin(), account.end())}));
        ASSERT_EQ(typedPassword, Fields({"ok", std::string(password.begin(), password.end())}));
        person->Click(button.CentreX(), button.CentreY());
        ASSERT_TRUE(desk.SignedInAs(name)) << "typed sign-in did not reach the main panel";
        // A member's first sign-in walks through the feature tips, which hold the main window until
        // they are closed: the person closes the first one.
        const std::string tip = desk.WaitWindow("functionTip", 10s);
        ASSERT_FALSE(tip.empty()) << "the first sign-in shows no feature tip";
        ScreenRect close;
        ASSERT_TRUE(apptest::WaitFor(
            [&] {
                close = desk.Where(tip, "closebtn");
                return !close.Empty() && person->PaintedShare(close) > 50;
            },
            5s));
        // A loaded machine may show the tip before it takes input: a person clicks again.
        bool closed = false;
        for (int attempt = 0; attempt < 3 && !closed; ++attempt) {
            person->Click(close.CentreX(), close.CentreY());
            closed = apptest::WaitFor([&] { return desk.program->VisibleWindow("functionTip").empty(); }, 3s);
        }
        ASSERT_TRUE(closed) << "the feature tip does not close from its close button";
    }

    // Opens the colleague's conversation with a double click on the tree row, as a person does.
    std::string OpenChatFromTree(Desk& desk, const std::string& colleague, const std::string& department) {
        for (int attempt = 0; attempt < 20 && desk.RowIndex("organize", colleague) < 0; ++attempt) {
            const int folderRow = desk.RowIndex("organize", department);
            if (folderRow >= 0) {
                const ScreenRect r = RectFrom(
                    desk.program->Ask("rowwhere\t" + std::string(kMain) + "\torganize\t" + std::to_string(folderRow)));
                person->Click(r.CentreX(), r.CentreY(), 2);
            }
            apptest::WaitFor([] { return false; }, 200ms);
        }
        const int row = desk.RowIndex("organize", colleague);
        if (row < 0)
            return std::string();
        const ScreenRect r =
            RectFrom(desk.program->Ask("rowwhere\t" + std::string(kMain) + "\torganize\t" + std::to_string(row)));
        person->Click(r.CentreX(), r.CentreY(), 2);
        return desk.WaitWindow("ChatDialog");
    }

    // Photographs the screen when the test body ends, however it ends, while its programs still run:
    // declare it after them.
    struct PhotoAtEnd {
        Person& person;
        ~PhotoAtEnd() { person.Photograph(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
    };

    std::unique_ptr<Person> person;
    std::unique_ptr<testserver::TestServer> server;
};

TEST_F(ProgramOnTheDesktop, APersonSignsInAndChatsInRealWindowsAndTheOtherProgramTakesItFromTheTray) {
    Desk a("deska", server->AccessPort());
    ASSERT_TRUE(a.program->Connect());
    ASSERT_FALSE(a.WaitWindow(kMain).empty());
    SignInByHand(a, L"zhangsan", L"demo123", "张三");
    ASSERT_TRUE(apptest::WaitFor([&] { return person->PaintedShare(a.Where(kMain, "mainMemName")) > 0; }, 5s));

    Desk b("deskb", server->AccessPort());
    PhotoAtEnd photo{*person};
    ASSERT_TRUE(b.program->Connect());
    ASSERT_FALSE(b.WaitWindow(kMain).empty());
    ASSERT_TRUE(b.SignIn("lisi", "demo123", "李四"));
    ASSERT_TRUE(server->WaitOnline(kLisi, true, 5s));
    // B's main window stands where A's does, over it: B's person puts it away with its minimise button,
    // and A's window shows again.
    const ScreenRect minimise = b.Where(kMain, "minbtn");
    person->Click(minimise.CentreX(), minimise.CentreY());
    ASSERT_TRUE(apptest::WaitFor([&] { return b.program->VisibleWindow(kMain).empty(); }, 5s))
        << "the minimise button does not put the main window away";
    ASSERT_TRUE(apptest::WaitFor([&] { return person->PaintedShare(a.Where(kMain, "mainMemName")) > 50; }, 5s));

    const std::string chat = OpenChatFromTree(a, "李四", "销售部");
    ASSERT_FALSE(chat.empty()) << "no chat window opened from the tree";
    // Asked again while waiting: a window manager may still be placing the new window. The main window
    // under it is painted too, so the person waits until the chat is the top window on the screen.
    ASSERT_TRUE(apptest::WaitFor(
        [&] {
            // Of the program's two windows (a window manager keeps windows of its own on top).
            std::string top;
            for (const auto& [window, title] : person->MappedWindows())
                if (title == "RA2015" || title.find("李四") != std::string::npos)
                    top = title;
            return top.find("李四") != std::string::npos &&
                   person->PaintedShare(a.Where(chat, "input_richedit")) > 90;
        },
        10s))
        << "the chat window is not on the screen: " << ::testing::PrintToString(person->MappedWindows());
    ASSERT_TRUE(a.ClickInto(*person, chat, "input_richedit"));
    person->Type(L"你好 desk");
    // A loaded machine takes the keys late: the send key waits until the box has all of them.
    EXPECT_TRUE(a.program->AskUntil("text\t" + chat + "\tinput_richedit", [](const Fields& f) {
        return f.size() == 2 && f[1] == "你好 desk";
    })) << "the typed text did not reach the chat input: "
        << ::testing::PrintToString(a.program->Ask("text\t" + chat + "\tinput_richedit")) << " windows "
        << ::testing::PrintToString(person->MappedWindows()) << " model " << ::testing::PrintToString(a.program->Ask("windows"));
    person->ControlKey(XK_Return);
    EXPECT_TRUE(a.ViewShows(chat, "你好 desk"));

    // The other program has no window open for it: the tray blinks, and the tray opens it.
    ASSERT_TRUE(b.TrayBlinksPersonal());
    ASSERT_TRUE(IsOk(b.program->Ask("trayclick\t" + std::to_string(b.TrayIconId()))));
    const std::string chatB = b.WaitWindow("ChatDialog");
    ASSERT_FALSE(chatB.empty());
    EXPECT_TRUE(b.ViewShows(chatB, "你好 desk"));

    // Both chat windows are real windows on the screen, and the top one is painted.
    // The window manager maps a new window in its own time.
    int chatWindows = 0;
    EXPECT_TRUE(apptest::WaitFor(
        [&] {
            chatWindows = 0;
            for (const auto& [window, title] : person->MappedWindows())
                chatWindows += title.find("李四") != std::string::npos || title.find("张三") != std::string::npos;
            return chatWindows >= 2;
        },
        5s))
        << "two chat windows are not mapped on the X server: " << chatWindows;
    EXPECT_TRUE(apptest::WaitFor([&] { return person->PaintedShare(b.Where(chatB, "input_richedit")) > 90; }, 5s));
}

TEST_F(ProgramOnTheDesktop, UnderAWindowManagerTheChatOpenedFromTheTreeComesToTheFront) {
    WindowManager manager;
    if (!manager.Start())
        GTEST_SKIP() << "openbox is not installed";
    Desk a("deskwm", server->AccessPort());
    PhotoAtEnd photo{*person};
    ASSERT_TRUE(a.program->Connect());
    ASSERT_FALSE(a.WaitWindow(kMain).empty());
    SignInByHand(a, L"zhangsan", L"demo123", "张三");

    const std::string chat = OpenChatFromTree(a, "李四", "销售部");
    ASSERT_FALSE(chat.empty()) << "no chat window opened from the tree";
    // The window manager gave the new window the focus and put it on top of the main window.
    Window chatWindow = 0, mainWindow = 0;
    ASSERT_TRUE(apptest::WaitFor(
        [&] {
            for (const auto& [window, title] : person->MappedWindows()) {
                if (title.find("李四") != std::string::npos)
                    chatWindow = window;
                else if (!title.empty() && title.find("李四") == std::string::npos && mainWindow == 0)
                    mainWindow = window;
            }
            return chatWindow != 0 && person->Active() == chatWindow;
        },
        10s))
        << "the chat window did not become the active window: " << Describe(person->MappedWindows())
        << "active " << person->Active();
    const std::vector<Window> stacking = person->Stacking();
    ASSERT_FALSE(stacking.empty());
    EXPECT_EQ(stacking.back(), chatWindow);
    // Asked again while waiting: the window manager may still be placing the new window.
    EXPECT_TRUE(apptest::WaitFor([&] { return person->PaintedShare(a.Where(chat, "input_richedit")) > 90; }, 10s));
    ASSERT_TRUE(a.ClickInto(*person, chat, "input_richedit"));
    person->Type(L"wm ok");
    // The toolkit's own input method composes a character from its code (Ctrl+Shift+U, the code,
    // space): its pre-edit text stands in the box while composing and the character comes at the end.
    person->ControlShiftKey(XK_u);
    person->Type(L"4f60");
    EXPECT_TRUE(a.program->AskUntil("text\t" + chat + "\tinput_richedit", [](const Fields& f) {
        return f.size() == 2 && f[1].find("4f60") != std::string::npos;
    })) << "no pre-edit text in the chat input";
    person->Key(XK_space);
    EXPECT_TRUE(a.program->AskUntil("text\t" + chat + "\tinput_richedit", [](const Fields& f) {
        return f.size() == 2 && f[1].find("wm ok你") != std::string::npos && f[1].find("4f60") == std::string::npos;
    })) << "the composed character did not replace the pre-edit text";
    person->ControlKey(XK_Return);
    EXPECT_TRUE(a.ViewShows(chat, "wm ok你"));
}

TEST_F(ProgramOnTheDesktop, ACommunityWindowShowsItsConversationAndMembersOnTheScreen) {
    Desk a("deskcomm", server->AccessPort());
    ASSERT_TRUE(a.program->Connect());
    ASSERT_FALSE(a.WaitWindow(kMain).empty());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));
    PhotoAtEnd photo{*person};
    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + std::string(kMain) + "\tgrouporcommbtn")));
    ASSERT_TRUE(a.ActivateRow("community", "现货交流群", "\x01"));
    const std::string comm = a.WaitWindow("CommChatDialog");
    ASSERT_FALSE(comm.empty()) << "no community window opened from the list";
    ASSERT_TRUE(apptest::WaitFor([&] { return person->PaintedShare(a.Where(comm, "commember")) > 90; }, 10s))
        << "the member list is not on the screen";
    ASSERT_TRUE(a.ClickInto(*person, comm, "input_richedit"));
    person->Type(L"今天到货 desk");
    person->ControlKey(XK_Return);
    EXPECT_TRUE(a.ViewShows(comm, "今天到货 desk"));
    EXPECT_GT(person->PaintedShare(a.Where(comm, "commname")), 50);
}

TEST_F(ProgramOnTheDesktop, ThePointerRestingOnAColleaguesPictureShowsTheCardAndAboutShowsTheVersion) {
    Desk a("deskcard", server->AccessPort());
    PhotoAtEnd photo{*person};
    ASSERT_TRUE(a.program->Connect());
    ASSERT_FALSE(a.WaitWindow(kMain).empty());
    SignInByHand(a, L"zhangsan", L"demo123", "张三");

    // About from the system menu, with the pointer, as a person opens it.
    ASSERT_TRUE(a.ClickInto(*person, kMain, "setbtn"));
    const std::string menu = a.WaitWindow("MenuWnd");
    ASSERT_FALSE(menu.empty());
    const ScreenRect item = a.Where(menu, "menu_about");
    ASSERT_FALSE(item.Empty());
    ASSERT_TRUE(apptest::WaitFor([&] { return person->PaintedShare(item) > 90; }, 5s)) << "the menu is not painted";
    person->Click(item.CentreX(), item.CentreY());
    const std::string about = a.WaitWindow("auto");
    ASSERT_FALSE(about.empty()) << "no About window";
    EXPECT_EQ(a.program->Ask("text\t" + about + "\tlbversion"), Fields({"ok", "版本5.3.001"}));
    const ScreenRect ok = a.Where(about, "applybtn");
    ASSERT_TRUE(apptest::WaitFor([&] { return person->PaintedShare(ok) > 90; }, 5s)) << "About is not painted";
    person->Photograph("about");
    person->Click(ok.CentreX(), ok.CentreY());
    EXPECT_TRUE(apptest::WaitFor([&] { return a.program->VisibleWindow("auto").empty(); }, 5s));

    // 赵六 stands in the company's top department; the pointer rests along the row's left part until
    // it is on the picture.
    int row = -1;
    ASSERT_TRUE(apptest::WaitFor([&] { return (row = a.RowIndex("organize", "赵六")) >= 0; }, 10s));
    const ScreenRect r =
        RectFrom(a.program->Ask("rowwhere\t" + std::string(kMain) + "\torganize\t" + std::to_string(row)));
    ASSERT_FALSE(r.Empty());
    std::string card;
    for (int x = r.left + 4; x < r.left + 120 && card.empty(); x += 6) {
        person->MoveTo(x, r.CentreY());
        apptest::WaitFor([&] { return !(card = a.program->VisibleWindow("VCard")).empty(); }, 700ms);
    }
    ASSERT_FALSE(card.empty()) << "no card beside the tree";
    EXPECT_EQ(a.program->Ask("text\t" + card + "\tlbMemname"), Fields({"ok", "赵六"}));
    const ScreenRect name = a.Where(card, "lbMemname");
    EXPECT_TRUE(apptest::WaitFor([&] { return person->PaintedShare(name) > 90; }, 5s)) << "the card is not painted";
    person->Photograph("business-card");
    // The pointer goes elsewhere: the card closes a second later (the program's clock is moved on).
    const ScreenRect search = a.Where(kMain, "search_tip");
    person->MoveTo(search.CentreX(), search.CentreY());
    ASSERT_TRUE(apptest::WaitFor(
        [&] {
            a.program->Ask("advance\t1000");
            return a.program->VisibleWindow("VCard").empty();
        },
        5s))
        << "the card stays after the pointer left it";
}

// The department card under the real pointer: a click on its name copies it with the toast; the pointer
// that goes onto the toast is still over the card, which stays until the pointer leaves for elsewhere.
TEST_F(ProgramOnTheDesktop, ADepartmentCardStaysUnderThePointerAfterItsTextIsCopied) {
    Desk a("deskdepcard", server->AccessPort());
    PhotoAtEnd photo{*person};
    ASSERT_TRUE(a.program->Connect());
    ASSERT_FALSE(a.WaitWindow(kMain).empty());
    ASSERT_TRUE(a.SignIn("lisi", "demo123", "李四"));
    // The first row of the tree is the company's own department.
    const ScreenRect r = RectFrom(a.program->Ask("rowwhere\t" + std::string(kMain) + "\torganize\t0"));
    ASSERT_FALSE(r.Empty());
    std::string card;
    for (int x = r.left + 4; x < r.left + 120 && card.empty(); x += 6) {
        person->MoveTo(x, r.CentreY());
        apptest::WaitFor(
            [&] {
                a.program->Ask("advance\t1000");
                return !(card = a.program->VisibleWindow("DepCard")).empty();
            },
            700ms);
    }
    ASSERT_FALSE(card.empty()) << "no card beside the tree";
    const ScreenRect name = a.Where(card, "lbDepName");
    ASSERT_TRUE(apptest::WaitFor([&] { return person->PaintedShare(name) > 50; }, 5s))
        << "the card is not painted";
    person->MoveTo(name.CentreX(), name.CentreY());
    person->Click(name.CentreX(), name.CentreY());
    const std::string toast = a.WaitWindow("COPY", 5s);
    ASSERT_FALSE(toast.empty()) << "no toast after the click";
    const ScreenRect copied = a.Where(toast, "copytext");
    ASSERT_FALSE(copied.Empty());
    person->MoveTo(copied.CentreX() - 2, copied.CentreY());
    person->MoveTo(copied.CentreX(), copied.CentreY());
    // The program sees the pointer arrive on the toast before its clock moves on.
    apptest::WaitFor([] { return false; }, 500ms);
    for (int second = 0; second < 3; ++second)
        a.program->Ask("advance\t1000");
    EXPECT_TRUE(apptest::WaitFor([&] { return a.program->VisibleWindow("COPY").empty(); }, 5s));
    EXPECT_FALSE(apptest::WaitFor([&] { return a.program->VisibleWindow("DepCard").empty(); }, 1s))
        << "the card closed under the pointer";
    person->Photograph("department-card");
    const ScreenRect search = a.Where(kMain, "search_tip");
    person->MoveTo(search.CentreX(), search.CentreY());
    EXPECT_TRUE(apptest::WaitFor(
        [&] {
            a.program->Ask("advance\t1000");
            return a.program->VisibleWindow("DepCard").empty();
        },
        5s))
        << "the card stays after the pointer left it";
}

}  // namespace
