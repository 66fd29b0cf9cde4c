/*
 * Lets another process drive the program's windows over a Unix-domain socket: a request is one
 * line of tab-separated fields naming an operation, and its answer is one line starting with ok or
 * error. A listening thread serves one client at a time and posts each request to a message-only
 * window, so the controls are touched on the thread that called Start while the listening thread
 * waits on a condition variable. Execute finds the operation in a table, checks the field count,
 * resolves the window and control, and calls the handler. Start and Stop belong on the same
 * thread, because a window can be destroyed only by the thread that created it.
 */
#include "duilib/UIAutomation.h"

// Before the system headers, whose lock macros would clash with the storage constants.
#include <com.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <win32/clock.h>
#include <win32/messagebox.h>
#include <win32/shell.h>
#include <win32/testing.h>
#include <win32/dialogs.h>
#include <win32/tray.h>
#include <win32/utf8.h>

#include "duilib/UISnapshot.h"
#include "duilib/UITesting.h"

namespace DuiLib {
namespace testing {

namespace {

// Bounds how much of an unfinished line ServeConnection keeps, so a client that never sends a
// newline cannot make the buffer grow without end.
constexpr size_t kMaxLineBytes = 64 * 1024;
// A client that leaves an answer untaken this long is dropped: one that never reads would otherwise
// hold the listening thread in send(), and through it the program's exit.
constexpr int kDefaultAnswerTimeoutMs = 2000;
// Carries the State in wParam and a Request in lParam. It must stay different from
// kDeferredClickMessage, since AutomationWindowProc casts lParam according to the message number.
constexpr UINT kRunRequestMessage = WM_APP + 0x41;
constexpr const wchar_t* kWindowClass = L"KorvaneAutomation";

std::wstring Wide(const std::string& text) {
    return win32::Utf8ToWideText(text);
}

std::string Utf8(const std::wstring& text) {
    return win32::WideToUtf8Text(text);
}

std::string Error(const std::string& message) {
    return AutomationServer::JoinFields({"error", message});
}

std::string Ok(std::vector<std::string> fields = {}) {
    fields.insert(fields.begin(), "ok");
    return AutomationServer::JoinFields(fields);
}

const char* Flag(bool value) {
    return value ? "1" : "0";
}

// Writes a handle in the form FindTopWindow reads back, so a client can take a window from the
// "windows" answer and name it in later requests. The buffer holds "0x", up to 16 digits and the
// terminator.
std::string HandleText(HWND hwnd) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hwnd)));
    return text;
}

// Succeeds only if the whole text is a number that fits: "12x" fails because the end pointer stops
// at x, and an overflow fails through errno, which strtoll sets but never clears, hence the reset
// before the call. The value may have been overwritten even when the result is false.
bool ParseNumber(const std::string& text, long long& value, int base = 10) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text.c_str(), &end, base);
    return errno == 0 && end != nullptr && *end == '\0';
}

// Takes either a handle such as "0x1a2b" or a class name with an optional window text:
// "Frame|Main" looks for class Frame with text Main. The text runs from the first bar to the end,
// so it may contain further bars itself.
HWND FindTopWindow(const std::string& which) {
    if (which.rfind("0x", 0) == 0) {
        long long value = 0;
        if (!ParseNumber(which.substr(2), value, 16)) {
            return nullptr;
        }
        HWND hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
        // The number comes from the client and may name a window that has since been destroyed, so
        // it is used only while the system still knows it.
        return IsWindow(hwnd) ? hwnd : nullptr;
    }
    const size_t bar = which.find('|');
    const std::wstring className = Wide(which.substr(0, bar));
    const std::wstring text = bar == std::string::npos ? std::wstring() : Wide(which.substr(bar + 1));
    if (className.empty()) {
        return nullptr;
    }
    // The first match without a parent wins; child windows of the same class are passed over.
    for (const auto& info : win32::testing::FindWindows(className, text)) {
        if (info.parent == nullptr) {
            return info.hwnd;
        }
    }
    return nullptr;
}

// Tries names first, then single characters, then function keys, then plain key codes, and gives 0
// for anything else. The order matters for digits: "5" is the key with the character 5 (code 53),
// not key code 5, while "13" has two characters and is taken as code 13, the same as RETURN.
UINT KeyCode(const std::string& name) {
    static const std::map<std::string, UINT> kNames = {
        {"RETURN", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"TAB", VK_TAB},   {"BACK", VK_BACK},
        {"DELETE", VK_DELETE}, {"SPACE", VK_SPACE},   {"UP", VK_UP},     {"DOWN", VK_DOWN},
        {"LEFT", VK_LEFT},     {"RIGHT", VK_RIGHT},   {"HOME", VK_HOME}, {"END", VK_END},
        {"CTRL", VK_CONTROL},  {"SHIFT", VK_SHIFT},   {"ALT", VK_MENU},
    };
    auto it = kNames.find(name);
    if (it != kNames.end()) {
        return it->second;
    }
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) {
        return UINT(name[0]);
    }
    long long number = 0;
    if (name.size() >= 2 && name[0] == 'F' && ParseNumber(name.substr(1), number) && number >= 1 &&
        number <= 12) {
        // The function key codes are consecutive, so "F5" gives VK_F1 + 4, which is VK_F5. "F13"
        // fails the range above and then fails as a plain number too, which ends in 0.
        return UINT(VK_F1 + number - 1);
    }
    if (ParseNumber(name, number) && number > 0 && number < 256) {
        return UINT(number);
    }
    return 0;
}

// One row of the operation table. Execute reads the window from field 1 and the control from field
// 2, so a row that sets needsControl must also set needsWindow and count at least three fields.
// Handlers index their fields without checking, relying on this count.
struct Operation {
    size_t fields;  // including the operation's name
    std::string (*run)(const std::vector<std::string>& f, HWND hwnd, CControlUI* control);
    bool needsWindow;
    bool needsControl;
};

std::string ListWindows(const std::vector<std::string>&, HWND, CControlUI*) {
    std::vector<std::string> fields;
    // Top-level windows only: message-only windows (this channel's own among them) are not listed.
    for (HWND hwnd : win32::testing::TopLevelZOrder()) {
        win32::testing::WindowInfo info;
        // A window may have gone since the list was taken; it is left out so that the answer stays
        // in groups of four fields.
        if (!win32::testing::GetWindowInfo(hwnd, &info)) {
            continue;
        }
        fields.push_back(HandleText(info.hwnd));
        fields.push_back(Utf8(info.className));
        fields.push_back(Utf8(info.text));
        fields.push_back(Flag(info.visible));
    }
    return Ok(fields);
}

std::string Find(const std::vector<std::string>&, HWND, CControlUI* c) {
    return Ok({Utf8(c->GetClass()), Flag(c->IsVisible()), Flag(c->IsEnabled())});
}

std::string Text(const std::vector<std::string>&, HWND, CControlUI* c) {
    return Ok({Utf8(c->GetText().GetData())});
}

// What a control shows that is not its text: a picture-only button's state is told by these two.
std::string Look(const std::vector<std::string>&, HWND, CControlUI* c) {
    const LPCTSTR image = c->GetBkImage();
    return Ok({Utf8(c->GetToolTip().GetData()), Utf8(image != nullptr ? image : L"")});
}

std::string State(const std::vector<std::string>&, HWND, CControlUI* c) {
    // The last flag is 0 both for an option that is not selected and for a control that is no
    // option at all.
    auto* option = static_cast<COptionUI*>(c->GetInterface(L"Option"));
    return Ok({Flag(c->IsVisible()), Flag(c->IsEnabled()), Flag(c->IsFocused()),
               Flag(option != nullptr && option->IsSelected())});
}

std::string ClickControl(const std::vector<std::string>&, HWND, CControlUI* c) {
    return Click(c) ? Ok() : Error("the control cannot be clicked");
}

// The automation window, where a deferred click runs once the channel has answered.
HWND g_automationWindow = nullptr;
constexpr UINT kDeferredClickMessage = WM_APP + 0x5A2;

// A click whose consequences may hold the UI thread (a modal window opened by the click or by a message
// it posts): the channel answers first and the click runs from the message loop, so the modal loop
// that follows still serves the channel.
std::string ClickLater(const std::vector<std::string>& f, HWND, CControlUI*) {
    auto* line = new std::string("click\t" + f[1] + "\t" + f[2]);
    // Once posted, the string belongs to AutomationWindowProc, which frees it; if posting fails it
    // is still owned here and must be deleted.
    if (g_automationWindow == nullptr ||
        !PostMessageW(g_automationWindow, kDeferredClickMessage, 0, reinterpret_cast<LPARAM>(line))) {
        delete line;
        return Error("no window to run the click");
    }
    return Ok();
}

// A click at a point of the control (from its top-left corner), for what only part of it takes: a
// link in a box of text.
std::string ClickAt(const std::vector<std::string>& f, HWND hwnd, CControlUI* c) {
    long long x = 0, y = 0;
    if (!ParseNumber(f[3], x) || !ParseNumber(f[4], y) || x < 0 || y < 0)
        return Error("the point is not two numbers");
    // The layout is brought up to date first, because the rectangle read next decides both the
    // bounds check and where the click lands.
    c->GetManager()->UpdateLayout();
    const RECT& r = c->GetPos();
    if (!c->IsVisible() || x >= r.right - r.left || y >= r.bottom - r.top)
        return Error("the point is not on the control");
    // The point is turned from control to window coordinates: with a control at left 10, top 20,
    // the point 5,5 is clicked at 15,25. For a width of 100 the last x accepted is 99, as the
    // right edge is exclusive.
    const bool ok = win32::testing::Click(hwnd, int(r.left + x), int(r.top + y));
    Pump();
    return ok ? Ok() : Error("the control cannot be clicked");
}

// What the program asked the (recording) shell to open, oldest first.
std::string Shell(const std::vector<std::string>&, HWND, CControlUI*) {
    std::vector<std::string> fields;
    for (const win32::testing::ShellCall& call : win32::testing::ShellCalls()) {
        fields.push_back(Utf8(call.verb));
        fields.push_back(call.allowed ? call.handedOn : std::string());
    }
    return Ok(fields);
}

std::string HoverControl(const std::vector<std::string>&, HWND, CControlUI* c) {
    return Hover(c) ? Ok() : Error("the control cannot be reached");
}

std::string Type(const std::vector<std::string>& f, HWND, CControlUI* c) {
    return TypeText(c, Wide(f[3])) ? Ok() : Error("the control cannot take text");
}

// A function of the page a browser control shows, called the way the page's host calls one (by name,
// as a method, the texts as arguments); its result as text, empty when it gave none.
std::string PageCall(const std::vector<std::string>& f, HWND, CControlUI* c) {
    auto* browser = static_cast<CWebBrowserUI*>(c->GetInterface(L"WebBrowser"));
    IDispatch* script = browser != nullptr ? browser->GetHtmlWindow() : nullptr;
    if (script == nullptr) {
        return Error("no page");
    }
    std::wstring name = Wide(f[3]);
    LPOLESTR names[] = {&name[0]};
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(script->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id)) ||
        id == DISPID_UNKNOWN) {
        return Error("no such page function");
    }
    // Dispatch arguments go last first.
    std::vector<VARIANT> arguments;
    // The first four fields are operation, window, control and function name; the rest are
    // arguments. With six fields, f[5] is pushed first and f[4] second. Each string is allocated
    // with its length, and is freed by the VariantClear loop after the call.
    for (size_t i = f.size(); i > 4; --i) {
        const std::wstring text = Wide(f[i - 1]);
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        arguments.push_back(v);
    }
    DISPPARAMS params{arguments.empty() ? nullptr : arguments.data(), nullptr,
                      static_cast<UINT>(arguments.size()), 0};
    VARIANT result;
    VariantInit(&result);
    const HRESULT hr = script->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &params, &result,
                                      nullptr, nullptr);
    std::string text;
    // Only a string result is passed on; a number or an object gives an empty text. The length is
    // taken from the string itself, so embedded zero characters are kept.
    if (result.vt == VT_BSTR && result.bstrVal != nullptr) {
        text = Utf8(std::wstring(result.bstrVal, SysStringLen(result.bstrVal)));
    }
    // The result and the arguments are cleared before the return code is looked at, so the failure
    // path frees them as well.
    VariantClear(&result);
    for (VARIANT& v : arguments) {
        VariantClear(&v);
    }
    // Anything but S_OK counts as a failure, including success codes such as S_FALSE.
    if (hr != S_OK) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
        return Error(std::string("the page function failed: ") + code);
    }
    return Ok({text});
}

// Field 2 is the key and any further fields are modifiers held with it, for example A followed by
// CTRL and SHIFT. All modifiers are checked before anything is pressed, so a bad one leaves the
// window untouched.
std::string Key(const std::vector<std::string>& f, HWND hwnd, CControlUI*) {
    const UINT vk = KeyCode(f[2]);
    if (vk == 0) {
        return Error("unknown key");
    }
    std::vector<UINT> modifiers;
    for (size_t i = 3; i < f.size(); ++i) {
        const UINT m = KeyCode(f[i]);
        if (m != VK_CONTROL && m != VK_SHIFT && m != VK_MENU) {
            return Error("unknown modifier");
        }
        modifiers.push_back(m);
    }
    return PressKey(hwnd, vk, modifiers) ? Ok() : Error("the window takes no keys");
}

std::string Select(const std::vector<std::string>& f, HWND, CControlUI* c) {
    long long index = 0;
    if (!ParseNumber(f[3], index) || index < 0 || index > INT32_MAX) {
        return Error("bad index");
    }
    return SelectItem(c, int(index)) ? Ok() : Error("no such item");
}

std::string Menu(const std::vector<std::string>& f, HWND, CControlUI*) {
    return PickMenuItem(Wide(f[1])) ? Ok() : Error("no such menu item");
}

std::string Answer(const std::vector<std::string>& f, HWND, CControlUI*) {
    long long result = 0;
    // The standard button results run without gaps from IDOK (1) to IDNO (7); anything outside is
    // refused before it is queued.
    if (!ParseNumber(f[1], result) || result < IDOK || result > IDNO) {
        return Error("bad result");
    }
    win32::testing::QueueMessageBoxAnswer(int(result));
    return Ok();
}

std::string ClickModal(const std::vector<std::string>& f, HWND, CControlUI*) {
    std::vector<std::wstring> names;
    for (size_t i = 1; i < f.size(); ++i) {
        names.push_back(Wide(f[i]));
    }
    // The names are captured by value because the callback runs when a later modal window starts,
    // long after this request's fields are gone.
    OnNextModal([names](CWindowWnd* window) {
        for (const std::wstring& name : names) {
            // A click may close the window, so it is checked again before each name. The first
            // click that fails ends the sequence, and the client is not told, as its "ok" came
            // when the callback was registered.
            if (!::IsWindow(window->GetHWND()) || !Click(FindControl(window->GetHWND(), name))) {
                return;
            }
        }
    });
    return Ok();
}

std::string EndModalWindow(const std::vector<std::string>& f, HWND hwnd, CControlUI*) {
    long long result = 0;
    // The result is parsed as a 64-bit number and limited to the unsigned 32-bit range, so the
    // cast to UINT loses nothing.
    if (!ParseNumber(f[2], result) || result < 0 || result > UINT32_MAX) {
        return Error("bad result");
    }
    return EndModal(CWindowWnd::FromHandle(hwnd), UINT(result)) ? Ok() : Error("not a skinned window");
}

std::string Png(const std::vector<std::string>& f, HWND hwnd, CControlUI*) {
    return SaveWindowPng(hwnd, Wide(f[2])) ? Ok() : Error("the picture cannot be written");
}

std::string Close(const std::vector<std::string>&, HWND hwnd, CControlUI*) {
    // Posted, so the answer goes out before the window's close handling runs.
    return PostMessageW(hwnd, WM_CLOSE, 0, 0) ? Ok() : Error("the window is gone");
}

// Every text under a control, depth first, non-empty ones joined by "|": a row's labels whatever its
// layout.
void CollectTexts(CControlUI* c, std::wstring& out) {
    if (c == nullptr) {
        return;
    }
    const std::wstring text = c->GetText().GetData();
    if (!text.empty()) {
        out += out.empty() ? text : L"|" + text;
    }
    if (auto* container = static_cast<CContainerUI*>(c->GetInterface(L"Container"))) {
        for (int i = 0; i < container->GetCount(); ++i) {
            CollectTexts(container->GetItemAt(i), out);
        }
    }
}

CContainerUI* AsContainer(CControlUI* c) {
    return static_cast<CContainerUI*>(c->GetInterface(L"Container"));
}

// Gives two fields per row, its visible flag and its texts. Hidden rows are listed too, so a row's
// position in the answer is the index that "activate", "rowmenu" and "rowwhere" expect.
std::string Rows(const std::vector<std::string>&, HWND, CControlUI* c) {
    CContainerUI* list = AsContainer(c);
    if (list == nullptr) {
        return Error("the control has no rows");
    }
    std::vector<std::string> fields;
    for (int i = 0; i < list->GetCount(); ++i) {
        CControlUI* row = list->GetItemAt(i);
        std::wstring text;
        CollectTexts(row, text);
        fields.push_back(Flag(row->IsVisible()));
        fields.push_back(Utf8(text));
    }
    return Ok(fields);
}

std::string Activate(const std::vector<std::string>& f, HWND, CControlUI* c) {
    CContainerUI* list = AsContainer(c);
    long long index = 0;
    // The null check comes first because the last test asks the list for its count; the upper
    // bound also keeps the cast to int in range.
    if (list == nullptr || !ParseNumber(f[3], index) || index < 0 || index >= list->GetCount()) {
        return Error("no such row");
    }
    CControlUI* row = list->GetItemAt(int(index));
    // Hidden rows are refused, since "rows" lists them with valid indexes although there is
    // nothing on screen to click.
    return row->IsVisible() && DoubleClick(row) ? Ok() : Error("the row cannot be double-clicked");
}

std::string RowMenu(const std::vector<std::string>& f, HWND, CControlUI* c) {
    CContainerUI* list = AsContainer(c);
    long long index = 0;
    if (list == nullptr || !ParseNumber(f[3], index) || index < 0 || index >= list->GetCount()) {
        return Error("no such row");
    }
    CControlUI* row = list->GetItemAt(int(index));
    return row->IsVisible() && RightClick(row) ? Ok() : Error("the row cannot be right-clicked");
}

// Gives three fields per icon: the id that "trayclick" takes, the resource id of its picture or 0
// when it has none, and the tip.
std::string Tray(const std::vector<std::string>&, HWND, CControlUI*) {
    std::vector<std::string> fields;
    for (const win32::TrayIcon& icon : win32::testing::TrayIcons()) {
        fields.push_back(std::to_string(icon.id));
        fields.push_back(
            std::to_string(icon.icon != nullptr ? win32::testing::IconResourceId(icon.icon) : 0));
        fields.push_back(Utf8(icon.tip));
    }
    return Ok(fields);
}

std::string TrayClick(const std::vector<std::string>& f, HWND, CControlUI*) {
    long long id = 0;
    if (!ParseNumber(f[1], id) || id < 0 || id > UINT32_MAX) {
        return Error("bad icon id");
    }
    for (const win32::TrayIcon& icon : win32::testing::TrayIcons()) {
        if (icon.id == UINT(id)) {
            // Posted by the shell: the answer goes out before the program acts on the click.
            return win32::testing::TrayMouse(icon.hwnd, icon.id, WM_LBUTTONDOWN)
                       ? Ok()
                       : Error("the icon takes no clicks");
        }
    }
    return Error("no such icon");
}

// A control's rectangle on the screen, for drivers that move the real pointer to it.
std::string ScreenRect(HWND hwnd, const RECT& client) {
    POINT topLeft = {client.left, client.top};
    POINT bottomRight = {client.right, client.bottom};
    ClientToScreen(hwnd, &topLeft);
    ClientToScreen(hwnd, &bottomRight);
    return Ok({std::to_string(topLeft.x), std::to_string(topLeft.y), std::to_string(bottomRight.x),
               std::to_string(bottomRight.y)});
}

std::string Where(const std::vector<std::string>&, HWND hwnd, CControlUI* c) {
    return ScreenRect(hwnd, c->GetPos());
}

std::string RowWhere(const std::vector<std::string>& f, HWND hwnd, CControlUI* c) {
    CContainerUI* list = AsContainer(c);
    long long index = 0;
    if (list == nullptr || !ParseNumber(f[3], index) || index < 0 || index >= list->GetCount()) {
        return Error("no such row");
    }
    // Unlike "activate" this does not ask whether the row is visible, so a driver should check the
    // flag from "rows" before moving a pointer there.
    return ScreenRect(hwnd, list->GetItemAt(int(index))->GetPos());
}

// The window's input method at work, as a presenter hands its pre-edit and committed text on.
std::string Compose(const std::vector<std::string>& f, HWND hwnd, CControlUI*) {
    const std::wstring text = Wide(f[2]);
    SendMessageW(hwnd, WM_IME_STARTCOMPOSITION, 0, 0);
    // The text is stored before WM_IME_COMPOSITION is sent, so a handler that reads the
    // composition during the message finds the new text. The cursor is put at its end.
    win32::model::SetCompositionText(hwnd, text, static_cast<int>(text.size()));
    SendMessageW(hwnd, WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_CURSORPOS);
    return Ok();
}

std::string Commit(const std::vector<std::string>& f, HWND hwnd, CControlUI*) {
    // The same order holds here: first the result, then the message announcing it, and the end of
    // the composition last.
    win32::model::SetCompositionResult(hwnd, Wide(f[2]));
    SendMessageW(hwnd, WM_IME_COMPOSITION, 0, GCS_RESULTSTR);
    SendMessageW(hwnd, WM_IME_ENDCOMPOSITION, 0, 0);
    return Ok();
}

std::string ChooseFile(const std::vector<std::string>& f, HWND, CControlUI*) {
    win32::testing::QueueFileDialogAnswer(Wide(f[1]));
    return Ok();
}

std::string ChooseFolder(const std::vector<std::string>& f, HWND, CControlUI*) {
    win32::testing::QueueFolderAnswer(Wide(f[1]));
    return Ok();
}

// At most a year at a time: enough for any reminder or timer a test waits for.
constexpr long long kMaxAdvanceMs = 366LL * 24 * 3600 * 1000;

std::string AdvanceClock(const std::vector<std::string>& f, HWND, CControlUI*) {
    long long ms = 0;
    if (!ParseNumber(f[1], ms) || ms < 0 || ms > kMaxAdvanceMs) {
        return Error("bad milliseconds");
    }
    // The first advance freezes the clock at the present moment, so time goes on from now rather
    // than jumping. The moment is split into seconds and the remainder: 1234567 ms becomes 1234 s
    // and 567 ms. Later advances find the clock manual already and only add to it.
    if (!win32::clock::IsManual()) {
        const int64_t now = win32::clock::NowEpochMs();
        win32::clock::SetManual(now / 1000, static_cast<int>(now % 1000));
    }
    win32::clock::Advance(static_cast<uint64_t>(ms));
    return Ok();
}

// Built on first use and kept for the life of the program, so the references Execute takes into it
// stay valid. The number is the exact field count, except for the operations Execute treats as
// variadic, where it is the least.
const std::map<std::string, Operation>& Operations() {
    static const std::map<std::string, Operation> operations = {
        {"windows", {1, ListWindows, false, false}},
        {"find", {3, Find, true, true}},
        {"text", {3, Text, true, true}},
        {"state", {3, State, true, true}},
        {"look", {3, Look, true, true}},
        {"click", {3, ClickControl, true, true}},
        {"clicklater", {3, ClickLater, true, true}},
        {"hover", {3, HoverControl, true, true}},
        {"clickat", {5, ClickAt, true, true}},
        {"shell", {1, Shell, false, false}},
        {"type", {4, Type, true, true}},
        {"key", {3, Key, true, false}},
        {"select", {4, Select, true, true}},
        {"menu", {2, Menu, false, false}},
        {"answer", {2, Answer, false, false}},
        {"endmodal", {3, EndModalWindow, true, false}},
        {"clickmodal", {2, ClickModal, false, false}},
        {"png", {3, Png, true, false}},
        {"close", {2, Close, true, false}},
        {"rows", {3, Rows, true, true}},
        {"activate", {4, Activate, true, true}},
        {"rowmenu", {4, RowMenu, true, true}},
        {"tray", {1, Tray, false, false}},
        {"trayclick", {2, TrayClick, false, false}},
        {"choosefile", {2, ChooseFile, false, false}},
        {"choosefolder", {2, ChooseFolder, false, false}},
        {"where", {3, Where, true, true}},
        {"rowwhere", {4, RowWhere, true, true}},
        {"advance", {2, AdvanceClock, false, false}},
        {"compose", {3, Compose, true, false}},
        {"commit", {3, Commit, true, false}},
        {"page", {4, PageCall, true, true}},
    };
    return operations;
}

// Lives on the listening thread's stack while the UI thread fills it in. The answer and the done
// flag are written under the state's lock, and the answer may be read only after done is seen.
struct Request {
    std::string line;
    std::string answer;
    bool done = false;
};

}  // namespace

// Shared by the listening thread and the thread that starts and stops the server. The lock covers
// stopping and the requests' results; the timeout is atomic because it can be changed while an
// answer is being sent. Descriptors start at -1, which tells Stop what was never opened.
struct AutomationServer::State {
    std::string path;
    int listenFd = -1;
    int wakeFds[2] = {-1, -1};  // written by Stop to end the listening thread's poll
    HWND window = nullptr;
    std::thread thread;
    std::mutex lock;
    std::condition_variable answered;
    bool stopping = false;
    std::atomic<int> answerTimeoutMs{kDefaultAnswerTimeoutMs};

    void Serve();
    void ServeConnection(int fd);
    bool RunOnUiThread(Request& request);
    bool SendAnswer(int fd, const std::string& answer);
};

// The inverse of JoinFields. A backslash followed by t or n gives a tab or a newline, and before
// any other character it gives that character, so a doubled one gives a single backslash. One at
// the very end of the line is kept as it is.
std::vector<std::string> AutomationServer::SplitFields(const std::string& line) {
    // Starting with one empty field means even an empty line has a first field, which lets Execute
    // read f[0] unchecked.
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            fields.emplace_back();
        } else if (c == '\\' && i + 1 < line.size()) {
            const char next = line[++i];
            fields.back() += next == 't' ? '\t' : next == 'n' ? '\n' : next;
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// Tabs separate fields and newlines end a line, so both are escaped inside a field, and the
// backslash with them so that SplitFields can undo it. A field holding a tab between a and b
// travels as a\tb.
std::string AutomationServer::JoinFields(const std::vector<std::string>& fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            line += '\t';
        }
        for (char c : fields[i]) {
            if (c == '\t') {
                line += "\\t";
            } else if (c == '\n') {
                line += "\\n";
            } else if (c == '\\') {
                line += "\\\\";
            } else {
                line += c;
            }
        }
    }
    return line;
}

std::string AutomationServer::Execute(const std::string& line) {
    const std::vector<std::string> f = SplitFields(line);
    auto it = Operations().find(f[0]);
    if (it == Operations().end()) {
        return Error("unknown operation");
    }
    const Operation& op = it->second;
    const bool variadic = f[0] == "key" || f[0] == "clickmodal" || f[0] == "page";
    // The count is checked before the window and control are looked up, since those lookups read
    // fields 1 and 2. For the variadic operations it is only a lower limit.
    if (variadic ? f.size() < op.fields : f.size() != op.fields) {
        return Error("wrong number of fields");
    }
    HWND hwnd = nullptr;
    CControlUI* control = nullptr;
    if (op.needsWindow && (hwnd = FindTopWindow(f[1])) == nullptr) {
        return Error("no such window");
    }
    if (op.needsControl && (control = FindControl(hwnd, Wide(f[2]))) == nullptr) {
        return Error("no such control");
    }
    return op.run(f, hwnd, control);
}

namespace {

// The request the UI thread is running. A request whose action opens a modal window (a click, a menu
// item) is answered "ok" as the modal loop starts, so the client can go on driving that window: its
// later requests run inside the loop. The request's frame belongs to the listening thread and is not
// touched once answered.
struct RunningRequest {
    AutomationServer::State* state = nullptr;
    Request* request = nullptr;
};
RunningRequest g_running;

// Done is set and the waiter notified while the lock is held, so RunOnUiThread cannot return and
// let the request go out of scope before this has finished with it.
void Answer(AutomationServer::State* state, Request* request, std::string answer) {
    std::lock_guard<std::mutex> guard(state->lock);
    request->answer = std::move(answer);
    request->done = true;
    state->answered.notify_all();
}

void AnswerRunningRequestEarly() {
    if (g_running.request == nullptr) {
        return;
    }
    Answer(g_running.state, g_running.request, "ok");
    // Clearing the record is how AutomationWindowProc learns that the answer has gone out, and it
    // keeps a second modal window from answering the same request again.
    g_running = RunningRequest{};
}

LRESULT CALLBACK AutomationWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunRequestMessage) {
        auto* state = reinterpret_cast<AutomationServer::State*>(wParam);
        auto* request = reinterpret_cast<Request*>(lParam);
        // The record is saved and put back because requests nest. If click A opens a modal window,
        // A is answered early and the record is empty; request B then runs inside the modal loop
        // and restores that empty record. When A returns at last it finds a record that is not its
        // own and drops its result.
        const RunningRequest outer = g_running;
        g_running = RunningRequest{state, request};
        std::string answer = AutomationServer::Execute(request->line);
        const bool answeredEarly = g_running.request != request;
        g_running = outer;
        if (!answeredEarly) {
            Answer(state, request, std::move(answer));
        }
        return 0;
    }
    if (message == kDeferredClickMessage) {
        // Takes over the string ClickLater allocated, so it is freed however the click ends.
        std::unique_ptr<std::string> line(reinterpret_cast<std::string*>(lParam));
        AutomationServer::Execute(*line);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

// Must be called on the listening thread: the UI thread would wait here for a message only it can
// handle. The wait checks its condition first, so an answer given before the wait begins is not
// missed. Stop's flag also ends it, because a UI thread blocked in join can no longer run the
// posted request.
bool AutomationServer::State::RunOnUiThread(Request& request) {
    if (!PostMessageW(window, kRunRequestMessage, reinterpret_cast<WPARAM>(this),
                      reinterpret_cast<LPARAM>(&request))) {
        return false;
    }
    std::unique_lock<std::mutex> guard(lock);
    answered.wait(guard, [&] { return request.done || stopping; });
    if (!request.done) {
        // The UI thread is leaving; it must not fill the request after this frame has gone.
        window = nullptr;
        return false;
    }
    return true;
}

// False when the client went away, did not take the answer in time, or the server is stopping.
bool AutomationServer::State::SendAnswer(int fd, const std::string& answer) {
    using Clock = std::chrono::steady_clock;
    // The deadline covers the whole answer, so a client that takes a few bytes now and then gains
    // no extra time.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(answerTimeoutMs.load());
    size_t sent = 0;
    while (sent < answer.size()) {
        // The send never blocks, which leaves the waiting to poll, where Stop can interrupt it.
        // MSG_NOSIGNAL turns a vanished client into an error return instead of a SIGPIPE that
        // would end the program.
        const ssize_t n = send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            return false;
        }
        const long long left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        // The answer did not fit in the socket's buffer: wait for room, for the wake pipe, or for
        // the time left. A timeout or an interruption goes round the loop again, where the
        // deadline is checked.
        pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeFds[0], POLLIN, 0}};
        if (poll(fds, 2, int(left)) < 0 && errno != EINTR) {
            return false;
        }
        if (fds[1].revents != 0) {
            return false;
        }
    }
    return true;
}

// Collects bytes until a newline and answers the lines in order, so a request may arrive in pieces
// and several may arrive together. It returns on a closed connection, an answer not taken, or
// Stop; an unfinished last line is then dropped.
void AutomationServer::State::ServeConnection(int fd) {
    std::string buffer;
    bool discarding = false;
    char chunk[4096];
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFds[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // The wake pipe is looked at before the client's data, so Stop is not held up by a client
        // that keeps sending.
        if (fds[1].revents != 0) {
            return;
        }
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got <= 0) {
            return;
        }
        buffer.append(chunk, size_t(got));
        size_t newline;
        while ((newline = buffer.find('\n')) != std::string::npos) {
            std::string line = buffer.substr(0, newline);
            buffer.erase(0, newline + 1);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            std::string answer;
            // This is the tail of a line whose beginning was thrown away, so it is not run. It
            // still gets one answer, which keeps the client's requests and answers in step.
            if (discarding) {
                discarding = false;
                answer = Error("line too long");
            } else {
                Request request;
                request.line = line;
                answer = RunOnUiThread(request) ? request.answer : Error("the program is closing");
            }
            answer += '\n';
            if (!SendAnswer(fd, answer)) {
                return;
            }
        }
        // Only the unfinished rest is measured, as complete lines were taken out above. A line of
        // 200,000 bytes is cleared more than once on its way, but gives a single "line too long"
        // when its newline comes.
        if (buffer.size() > kMaxLineBytes) {
            buffer.clear();
            discarding = true;
        }
    }
}

// Further clients wait in the listen queue until the present one has gone, so requests from two
// clients never mix.
void AutomationServer::State::Serve() {
    for (;;) {
        pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeFds[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (fds[1].revents != 0) {
            return;
        }
        const int fd = accept(listenFd, nullptr, nullptr);
        if (fd < 0) {
            continue;
        }
        ucred peer = {};
        socklen_t length = sizeof peer;
        // The kernel reports who connected, and only the user running the program is served. This
        // also turns away root, whom the socket's file mode does not stop. If the identity cannot
        // be read, the connection is closed unserved.
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == getuid()) {
            ServeConnection(fd);
        }
        close(fd);
    }
}

AutomationServer::AutomationServer() : m_state(new State) {}

AutomationServer::~AutomationServer() {
    Stop();
    delete m_state;
}

// Expects a server that is not running, because assigning to a thread that is still joinable ends
// the program. The window is made before the thread starts, as the thread posts to it.
bool AutomationServer::Start(const std::string& socketPath, std::string* error) {
    // The message is built before Stop runs, since the close and unlink calls there may change
    // errno. Stop copes with a half-finished start, so every failure can end here.
    auto fail = [&](const std::string& why) {
        if (error != nullptr) {
            *error = why + ": " + std::strerror(errno);
        }
        Stop();
        return false;
    };
    State& s = *m_state;
    SetModalStartListener(AnswerRunningRequestEarly);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // The name must leave room for its terminator, so a length equal to the array is already too
    // long.
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return fail("bad socket path");
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    // A socket left by an earlier run is replaced; any other file at the path is left alone.
    struct stat info;
    if (lstat(socketPath.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) {
            errno = EEXIST;
            return fail("the path is taken");
        }
        unlink(socketPath.c_str());
    }
    s.listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s.listenFd < 0) {
        return fail("socket");
    }
    // Created with no access for others, so nobody else can connect between bind and chmod.
    const mode_t previous = umask(0177);
    const int bound = bind(s.listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    umask(previous);
    if (bound != 0) {
        return fail("bind");
    }
    // Recorded only once bind has created the socket, so a start that fails earlier does not make
    // Stop remove a file that is not ours.
    s.path = socketPath;
    if (chmod(socketPath.c_str(), 0600) != 0 || listen(s.listenFd, 4) != 0) {
        return fail("listen");
    }
    if (pipe2(s.wakeFds, O_CLOEXEC) != 0) {
        return fail("pipe");
    }
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = AutomationWindowProc;
    wc.lpszClassName = kWindowClass;
    // The result is not checked: on a second start the class is already registered, and the test
    // of the created window below catches a real failure.
    RegisterClassExW(&wc);
    s.window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (s.window == nullptr) {
        return fail("window");
    }
    g_automationWindow = s.window;
    s.stopping = false;
    s.thread = std::thread([&s] { s.Serve(); });
    return true;
}

// Zero or a negative number brings back the default. An answer already being sent keeps the
// deadline it began with.
void AutomationServer::SetAnswerTimeout(int milliseconds) {
    m_state->answerTimeoutMs = milliseconds > 0 ? milliseconds : kDefaultAnswerTimeoutMs;
}

// Can be called repeatedly and after a failed start, since whatever is released is also reset. The
// thread is joined before the descriptors are closed, because it may still be polling them.
void AutomationServer::Stop() {
    State& s = *m_state;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        // Set under the lock so that a thread about to wait in RunOnUiThread either sees the flag
        // or gets the notification.
        s.stopping = true;
        s.answered.notify_all();
    }
    // The byte is never read, so the pipe stays readable: the same byte ends the poll in
    // SendAnswer or ServeConnection and then the one in Serve.
    if (s.wakeFds[1] >= 0) {
        const char wake = 0;
        (void)!write(s.wakeFds[1], &wake, 1);
    }
    if (s.thread.joinable()) {
        s.thread.join();
    }
    if (s.window != nullptr && IsWindow(s.window)) {
        DestroyWindow(s.window);
    }
    if (g_automationWindow == s.window)
        g_automationWindow = nullptr;
    s.window = nullptr;
    for (int& fd : s.wakeFds) {
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
    }
    if (s.listenFd >= 0) {
        close(s.listenFd);
        s.listenFd = -1;
    }
    if (!s.path.empty()) {
        unlink(s.path.c_str());
        s.path.clear();
    }
}

}  // namespace testing
}  // namespace DuiLib
