// Test API of the window model: inject input, inspect the window table, run queued messages.
#pragma once

#include "win32/types.h"
#include "win32/window.h"

#ifdef __cplusplus
#include <string>
#include <vector>

#ifndef WIN32_CXX_API
#define WIN32_CXX_API __attribute__((visibility("default")))
#endif

namespace win32 {
namespace testing {

// Runs the calling thread's queued messages (posted, input, paint and due timers) until none is left;
// returns how many were dispatched. A window is painted at most once per call, so a window procedure
// that never validates cannot keep it busy.
WIN32_CXX_API size_t PumpMessages();

// Destroys every window, unregisters every class, and clears queues, timers, focus, capture, input
// state, recorded flashes, tray icons and the screen back to its defaults.
WIN32_CXX_API void Reset();

// The virtual screen: its size and the height of the task bar at its bottom edge.
WIN32_CXX_API void SetScreenSize(int cx, int cy);
WIN32_CXX_API void SetTaskbarHeight(int cy);

// Input. Points are in the target window's client coordinates. Mouse input goes to the capture window
// when there is one; keyboard input goes to hwnd, or to the focus window when hwnd is NULL. Each call
// moves the cursor, updates the key state and the last-input time, asks the window for its hit-test
// code (HTCAPTION and the like give the non-client messages), and queues the messages for the window's
// thread. Returns false when the target is missing or disabled.
enum class Button { Left, Right, Middle };
WIN32_CXX_API bool MouseMove(HWND hwnd, int x, int y);
WIN32_CXX_API bool MouseDown(HWND hwnd, int x, int y, Button button = Button::Left);
WIN32_CXX_API bool MouseUp(HWND hwnd, int x, int y, Button button = Button::Left);
WIN32_CXX_API bool Click(HWND hwnd, int x, int y, Button button = Button::Left);
WIN32_CXX_API bool DoubleClick(HWND hwnd, int x, int y, Button button = Button::Left);
WIN32_CXX_API bool MouseWheel(HWND hwnd, int x, int y, int delta);
WIN32_CXX_API bool KeyDown(HWND hwnd, UINT vk);
WIN32_CXX_API bool KeyUp(HWND hwnd, UINT vk);
// Down and up; with modifiers held (VK_CONTROL, VK_SHIFT, VK_MENU) pressed first and released last.
WIN32_CXX_API bool PressKey(HWND hwnd, UINT vk, std::vector<UINT> modifiers = {});
// One WM_CHAR per character, as an input method delivers text.
WIN32_CXX_API bool TypeText(HWND hwnd, const std::wstring& text);

// Hot keys. A reserved key counts as taken by another program: RegisterHotKey fails for it.
WIN32_CXX_API void ReserveHotKey(UINT modifiers, UINT vk);
// Presses a key combination anywhere on the desktop: WM_HOTKEY for a registered hot key; false when none.
WIN32_CXX_API bool PressHotKey(UINT modifiers, UINT vk);

// The window table.
struct WindowInfo {
    HWND hwnd;
    std::wstring className;
    std::wstring text;
    RECT rect;  // screen coordinates
    DWORD style;
    DWORD exStyle;
    HWND parent;
    HWND owner;
    bool visible;  // IsWindowVisible
    bool enabled;
    bool iconic;
    bool zoomed;
    bool topmost;
    DWORD threadId;
};
// Every window; top-level windows in z-order from the top, each followed by its children, then the
// message-only windows.
WIN32_CXX_API std::vector<WindowInfo> Windows();
// Windows whose class name and text match; an empty string matches any.
WIN32_CXX_API std::vector<WindowInfo> FindWindows(const std::wstring& className,
                                                  const std::wstring& text = L"");
WIN32_CXX_API bool GetWindowInfo(HWND hwnd, WindowInfo* info);
// Top-level windows from the top of the z-order down.
WIN32_CXX_API std::vector<HWND> TopLevelZOrder();
WIN32_CXX_API HWND Focus();
WIN32_CXX_API HWND ActiveWindow();

// Calls of FlashWindowEx and FlashWindow, oldest first.
struct FlashRecord {
    HWND hwnd;
    DWORD flags;
    UINT count;
    DWORD timeoutMs;
};
WIN32_CXX_API std::vector<FlashRecord> Flashes();

// Timers of a window (NULL: the calling thread's timers without a window).
struct TimerInfo {
    HWND hwnd;
    UINT_PTR id;
    UINT elapseMs;
    bool hasProc;
};
WIN32_CXX_API std::vector<TimerInfo> Timers(HWND hwnd);

// Whether a window has a part waiting to be painted, and its bounding rectangle (client coordinates).
WIN32_CXX_API bool PendingPaint(HWND hwnd, RECT* update = nullptr);

}  // namespace testing
}  // namespace win32
#endif
