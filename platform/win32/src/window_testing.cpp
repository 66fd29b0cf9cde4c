// The test API's view of the window table, the message pump and the reset between tests.
#include "window_model.h"

#include "win32/tray.h"
#include "win32/ui_thread.h"

#include <set>

using namespace win32::detail;

namespace {

// Builds a snapshot that stays usable after the lock is released; the caller must hold M().lock. A
// child's stored rect is relative to its parent, so the parent's screen origin is added: left 10
// under a parent whose origin is x = 100 is reported as 110.
win32::testing::WindowInfo InfoLocked(const Window& w) {
    win32::testing::WindowInfo info{};
    info.hwnd = w.handle;
    info.className = w.cls->name;
    info.text = w.text;
    POINT origin = w.parent ? ScreenOriginLocked(w.parent) : POINT{0, 0};
    info.rect = RECT{w.rect.left + origin.x, w.rect.top + origin.y, w.rect.right + origin.x,
                     w.rect.bottom + origin.y};
    info.style = w.style;
    info.exStyle = w.exStyle;
    info.parent = w.parent;
    info.owner = w.owner;
    info.visible = IsVisibleLocked(w);
    info.enabled = !(w.style & WS_DISABLED);
    info.iconic = w.style & WS_MINIMIZE;
    info.zoomed = w.style & WS_MAXIMIZE;
    info.topmost = w.exStyle & WS_EX_TOPMOST;
    info.threadId = w.threadId;
    return info;
}

// Walks depth first, so each window comes right before its own descendants and siblings keep the
// order of the list. Handles that no longer resolve to a window are skipped. The caller holds
// M().lock through the whole recursion.
void CollectLocked(const std::vector<HWND>& list, std::vector<win32::testing::WindowInfo>* out) {
    for (HWND h : list) {
        Window* w = FindLocked(h);
        if (!w)
            continue;
        out->push_back(InfoLocked(*w));
        CollectLocked(w->children, out);
    }
}

}  // namespace

namespace win32 {
namespace detail {

void ResetWindowsForTesting() {
    // The calling thread's windows close normally; windows of other threads are dropped silently.
    std::vector<HWND> own;
    {
        // The handles are copied out because DestroyWindow runs window procedures, which may call
        // back into functions that take this non-recursive mutex.
        std::lock_guard<std::mutex> guard(M().lock);
        for (HWND h : M().topLevels)
            own.push_back(h);
        for (HWND h : M().messageOnly)
            own.push_back(h);
    }
    for (HWND h : own) {
        // Destroying one window can take others in the list with it; a handle that is already gone
        // has no matching thread and is passed over.
        if (GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId())
            DestroyWindow(h);
    }
    std::lock_guard<std::mutex> guard(M().lock);
    // The class counts are read through the window entries, so this has to happen before the
    // windows and classes are cleared.
    for (auto& entry : M().windows) {
        if (entry.second->cls)
            entry.second->cls->windows--;
    }
    M().windows.clear();
    M().topLevels.clear();
    M().messageOnly.clear();
    M().classes.clear();
    M().focus = nullptr;
    M().active = nullptr;
    M().capture = nullptr;
}

}  // namespace detail

namespace testing {

// Returns the number of messages dispatched; a WM_QUIT and repeated paints are not counted.
size_t PumpMessages() {
    size_t count = 0;
    std::set<HWND> painted;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Left for the program's own loop to see.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        // WM_PAINT keeps coming while a window has an unpainted area. A window whose procedure
        // does not validate would keep this loop going for ever, so its second paint in one call
        // is validated here instead of dispatched.
        if (msg.message == WM_PAINT && !painted.insert(msg.hwnd).second) {
            ValidateRect(msg.hwnd, nullptr);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        ++count;
    }
    return count;
}

// Windows go first: closing them runs window procedures that may still post messages, and the
// message reset comes after that.
void Reset() {
    ResetWindowsForTesting();
    ResetMessagesForTesting();
    ResetInputForTesting();
    ResetTray();
    ForgetUiThread();
}

void SetScreenSize(int cx, int cy) {
    std::lock_guard<std::mutex> guard(M().lock);
    M().screenCx = std::max(cx, 1);
    M().screenCy = std::max(cy, 1);
}

void SetTaskbarHeight(int cy) {
    std::lock_guard<std::mutex> guard(M().lock);
    M().taskbarCy = std::max(cy, 0);
}

// Both lists are walked under one lock, so the result is a single consistent state: top-level
// trees first, then message-only ones.
std::vector<WindowInfo> Windows() {
    std::vector<WindowInfo> out;
    std::lock_guard<std::mutex> guard(M().lock);
    CollectLocked(M().topLevels, &out);
    CollectLocked(M().messageOnly, &out);
    return out;
}

// An empty argument matches everything. Class names compare without regard to case, while the text
// must match exactly.
std::vector<WindowInfo> FindWindows(const std::wstring& className, const std::wstring& text) {
    std::vector<WindowInfo> out;
    for (WindowInfo& info : Windows()) {
        if ((className.empty() || UpperCase(className) == UpperCase(info.className)) &&
            (text.empty() || text == info.text)) {
            out.push_back(std::move(info));
        }
    }
    return out;
}

bool GetWindowInfo(HWND hwnd, WindowInfo* info) {
    std::lock_guard<std::mutex> guard(M().lock);
    Window* w = FindLocked(hwnd);
    if (!w || !info)
        return false;
    *info = InfoLocked(*w);
    return true;
}

std::vector<HWND> TopLevelZOrder() {
    std::lock_guard<std::mutex> guard(M().lock);
    return M().topLevels;
}

HWND Focus() {
    std::lock_guard<std::mutex> guard(M().lock);
    return M().focus;
}

HWND ActiveWindow() {
    std::lock_guard<std::mutex> guard(M().lock);
    return M().active;
}

std::vector<FlashRecord> Flashes() {
    std::lock_guard<std::mutex> guard(M().lock);
    return M().flashes;
}

// With a null handle this lists the calling thread's timers that belong to no window; otherwise
// the queue of the window's own thread is searched, whichever thread asks.
std::vector<TimerInfo> Timers(HWND hwnd) {
    std::vector<TimerInfo> out;
    std::lock_guard<std::mutex> guard(M().lock);
    DWORD thread = GetCurrentThreadId();
    if (hwnd) {
        Window* w = FindLocked(hwnd);
        if (!w)
            return out;
        thread = w->threadId;
    }
    if (auto q = QueueOfLocked(thread)) {
        for (const Timer& t : q->timers) {
            if (t.hwnd == hwnd)
                out.push_back(TimerInfo{t.hwnd, t.id, t.elapse, t.proc != nullptr});
        }
    }
    return out;
}

// An internal paint request counts as pending too, even without an update area. The output is
// written only when the result is true.
bool PendingPaint(HWND hwnd, RECT* update) {
    std::lock_guard<std::mutex> guard(M().lock);
    Window* w = FindLocked(hwnd);
    if (!w || !(w->hasUpdate || w->internalPaint))
        return false;
    if (update)
        *update = w->update;
    return true;
}

}  // namespace testing
}  // namespace win32
