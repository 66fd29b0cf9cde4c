// The notification-area icon (Shell_NotifyIconW) and icon resources (LoadIconW, DestroyIcon).
//
// The tray is a recorded model: every call is kept with what it showed, and the icons now in the
// notification area can be read by tests. A presenter with a real tray shows the same model.
//
// Icon resources: the icon with integer id N of a module is the picture "res/iconN.png" in the folder
// of the module's file (the program's own icons lie in the program folder's "res").
#pragma once

#include "win32/types.h"

#ifndef NIM_ADD
#define NIM_ADD 0x00000000u
#define NIM_MODIFY 0x00000001u
#define NIM_DELETE 0x00000002u
#define NIF_MESSAGE 0x00000001u
#define NIF_ICON 0x00000002u
#define NIF_TIP 0x00000004u
#endif

// The structure's size on the system the program was written for (Vista layout), put into cbSize.
#define NOTIFYICONDATAW_V3_SIZE 956u
#define NOTIFYICON_TIP_CHARS 128

typedef struct _NOTIFYICONDATAW {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    WCHAR szTip[NOTIFYICON_TIP_CHARS];
    DWORD dwState;
    DWORD dwStateMask;
    WCHAR szInfo[256];
    UINT uVersion;
    WCHAR szInfoTitle[64];
    DWORD dwInfoFlags;
} NOTIFYICONDATAW, *PNOTIFYICONDATAW;

WIN32_API BOOL Shell_NotifyIconW(DWORD dwMessage, PNOTIFYICONDATAW lpData);
#define Shell_NotifyIcon Shell_NotifyIconW

// NULL when the module has no such icon.
WIN32_API HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName);
WIN32_API BOOL DestroyIcon(HICON hIcon);
#define LoadIcon LoadIconW

#ifdef __cplusplus
#include <string>
#include <vector>

#ifndef WIN32_CXX_API
#define WIN32_CXX_API __attribute__((visibility("default")))
#endif

namespace win32 {
namespace testing {

// The resource id an icon was loaded from; 0 for NULL or an unknown handle.
WIN32_CXX_API int IconResourceId(HICON icon);
// The picture file an icon was loaded from ('/' path, UTF-8); empty for NULL or an unknown handle.
WIN32_CXX_API std::string IconFile(HICON icon);

struct TrayIcon {
    HWND hwnd;
    UINT id;
    UINT callbackMessage;
    HICON icon;  // NULL while hidden (a blink's dark phase)
    std::wstring tip;
};
// The icons now in the notification area, in the order they were added.
WIN32_CXX_API std::vector<TrayIcon> TrayIcons();

struct TrayCall {
    DWORD message;  // NIM_ADD, NIM_MODIFY, NIM_DELETE
    HWND hwnd;
    UINT id;
    UINT flags;
    HICON icon;
    std::wstring tip;
    BOOL result;
};
WIN32_CXX_API std::vector<TrayCall> TrayCalls();
// Empties the notification area and forgets the calls.
WIN32_CXX_API void ResetTray();

}  // namespace testing
}  // namespace win32
#endif
