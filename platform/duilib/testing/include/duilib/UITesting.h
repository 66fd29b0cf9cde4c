// Test driver for skinned windows: tests find windows and controls by name and act on them the way a
// person would (mouse and keys go through the window's message queue), then read the result. Every
// action runs the queued messages before it returns.
#pragma once

#include <UIlib.h>

#include <functional>
#include <string>

namespace DuiLib {
namespace testing {

// Runs queued messages (posted, input, paint, due timers) until none is left.
size_t Pump();

// A skinned window by its window class name and, when given, its window name; NULL when none.
CWindowWnd* FindWindow(const std::wstring& className, const std::wstring& windowName = L"");
HWND FindWindowHandle(const std::wstring& className, const std::wstring& windowName = L"");
// The paint manager of a skinned window, or NULL.
CPaintManagerUI* ManagerOf(HWND hWnd);
// A control of the window by name, after laying the window out; NULL when absent.
CControlUI* FindControl(HWND hWnd, const std::wstring& name);

// The centre of a control in its window's client coordinates.
POINT CenterOf(CControlUI* pControl);

// Mouse actions at the centre of a control. False when the control is missing, hidden or has no window.
bool Click(CControlUI* pControl);
bool Click(HWND hWnd, const std::wstring& name);
bool RightClick(CControlUI* pControl);
bool DoubleClick(CControlUI* pControl);
bool Hover(CControlUI* pControl);
bool Wheel(CControlUI* pControl, int delta);

// Focuses the control (by a click) and types the text as characters.
bool TypeText(CControlUI* pControl, const std::wstring& text);
// A key press (down and up) to the window, with the given modifiers held.
bool PressKey(HWND hWnd, UINT vk, std::vector<UINT> modifiers = {});

// Selects a row of a list or combo box the way a click does; false for a bad index.
bool SelectItem(CControlUI* pListOrCombo, int index);
// Opens a combo box's drop list by a click on the box; its window ("ComboWnd"), or NULL when the
// click left no list open.
HWND OpenDropList(CControlUI* pCombo);
// Clicks row index of the combo's open drop list (scrolled into view first); false when the list is
// not open or the row is missing or hidden.
bool ClickDropItem(CControlUI* pCombo, int index);
// Releases the mouse over the named item of the topmost open menu window ("MenuWnd").
bool PickMenuItem(const std::wstring& itemName);

// Runs script inside the next modal loop, once it has started and the window has been initialised.
void OnNextModal(std::function<void(CWindowWnd*)> script);
// Called first thing whenever a modal loop starts (before any OnNextModal script); one listener.
void SetModalStartListener(std::function<void()> listener);
// Ends a modal window with a result, as its own Close would.
bool EndModal(CWindowWnd* pWindow, UINT result);

// The control tree of a window: one line per control, indented by depth, as
// "Class \"name\" (l,t,r,b)" with " hidden" and " disabled" when so.
std::wstring DumpTree(HWND hWnd);
std::wstring DumpTree(CControlUI* pRoot);

}  // namespace testing
}  // namespace DuiLib
