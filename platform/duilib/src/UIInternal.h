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
std::string WideToUtf8(const std::wstring& text);
std::wstring Utf8ToWide(const std::string& text);

// The window a control is in, or NULL; for holding it while a handler may destroy it.
inline HWND WindowOf(CControlUI* control) {
    CPaintManagerUI* manager = control ? control->GetManager() : nullptr;
    return manager ? manager->GetPaintWindow() : nullptr;
}

inline bool IsEventMouse(int type) {
    return type > UIEVENT__MOUSEBEGIN && type < UIEVENT__MOUSEEND;
}

}  // namespace detail
}  // namespace DuiLib
