// Helpers shared by the toolkit's sources: attribute values and name comparison.
#pragma once

#include <UIlib.h>

#include <cwchar>
#include <string>

namespace DuiLib {
namespace detail {

inline bool Same(LPCTSTR a, LPCTSTR b) {
    return a && b && wcscmp(a, b) == 0;
}

bool SameNoCase(LPCTSTR a, LPCTSTR b);
// Numbers in skins are pixel sizes, counts and indexes: anything past this is a mistake or an attack,
// and keeping them small lets layout sums stay far from overflowing.
constexpr long kSkinNumberLimit = 100000;
inline int ClampSkinNumber(long long v) {
    return int(v < -kSkinNumberLimit ? -kSkinNumberLimit : (v > kSkinNumberLimit ? kSkinNumberLimit : v));
}
// A layout result (computed in 64 bits) back into a coordinate.
inline int ClampToInt(long long v) {
    constexpr long long lo = -2147483647LL - 1, hi = 2147483647LL;
    return int(v < lo ? lo : (v > hi ? hi : v));
}
// "l,t,r,b" (missing numbers are 0).
RECT ParseRect(LPCTSTR value);
// "cx,cy".
SIZE ParseSize(LPCTSTR value);
int ParseInt(LPCTSTR value);
inline bool ParseBool(LPCTSTR value) {
    return Same(value, L"true");
}
// The program folder, from /proc/self/exe, ending in '/'.
std::wstring ProgramFolder();
// '\' becomes '/'.
std::wstring NormalisePath(const std::wstring& path);
// The file a picture name means: an absolute path as it is, else the name in the resource folder,
// else in the program's skin folder.
std::wstring ResolvePicture(const std::wstring& name, const std::wstring& resourceFolder);
std::string WideToUtf8(const std::wstring& text);
std::wstring Utf8ToWide(const std::string& text);

// The window a control is in, or NULL; for holding it while a handler may destroy it.
inline HWND WindowOf(CControlUI* control) {
    CPaintManagerUI* manager = control ? control->GetManager() : nullptr;
    return manager ? manager->GetPaintWindow() : nullptr;
}

// The width and height of a rectangle, computed in 64 bits and kept within int.
inline SIZE RectSize(const RECT& rc) {
    return SIZE{ClampToInt((long long)rc.right - rc.left), ClampToInt((long long)rc.bottom - rc.top)};
}
// A window size kept within what a window can be on this screen.
SIZE ClampWindowSize(SIZE size);
// Gives the window round corners over its current size (clamped first), or none for a zero corner.
void ShapeRoundWindow(HWND hwnd, SIZE corner);

// The look of the drop-downs (a combo's list, a date picker's calendar) when the skin gives none: a
// white box with a thin grey edge.
constexpr DWORD kDropBkColor = 0xFFFFFFFF;
constexpr DWORD kDropBorderColor = 0xFF9DA3AB;
constexpr int kDropBorderPx = 1;
// Where a drop-down of the given width and wanted height goes for a control: under it when the work
// area has room there (or more room than above), else above it, shortened to the room it has and kept
// inside the work area sideways as far as it fits. In screen coordinates.
RECT PlaceDropDown(CControlUI* owner, int width, long long height, int minHeight);
// Makes and shows a drop-down popup of the control's window at rc; false when it could not be made
// (the window has then had its final message).
bool OpenDropDown(CWindowWnd* drop, CControlUI* owner, const RECT& rc);

inline bool IsEventMouse(int type) {
    return type > UIEVENT__MOUSEBEGIN && type < UIEVENT__MOUSEEND;
}

}  // namespace detail
}  // namespace DuiLib
