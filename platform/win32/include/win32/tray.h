// The notification-area (tray) icon: Shell_NotifyIconW. Every icon is kept in a recorded model that
// tests read and click; a presenter also shows it on the desktop's tray where there is one.
#pragma once

#include "win32/guid.h"
#include "win32/types.h"

#ifdef __cplusplus
#include <string>
#include <vector>
#endif

#define NIM_ADD 0x00000000
#define NIM_MODIFY 0x00000001
#define NIM_DELETE 0x00000002
#define NIM_SETFOCUS 0x00000003
#define NIM_SETVERSION 0x00000004

#define NIF_MESSAGE 0x00000001
#define NIF_ICON 0x00000002
#define NIF_TIP 0x00000004
#define NIF_STATE 0x00000008
#define NIF_INFO 0x00000010
#define NIF_GUID 0x00000020
#define NIF_SHOWTIP 0x00000080

#define NIS_HIDDEN 0x00000001

#define NIIF_NONE 0x00000000
#define NIIF_INFO 0x00000001
#define NIIF_WARNING 0x00000002
#define NIIF_ERROR 0x00000003
#define NIIF_USER 0x00000004

#define NOTIFYICON_VERSION 3
#define NOTIFYICON_VERSION_4 4

// Callback notifications besides the mouse messages.
#define NIN_SELECT (WM_USER + 0)
#define NIN_KEYSELECT (WM_USER + 1)
#define NIN_BALLOONSHOW (WM_USER + 2)
#define NIN_BALLOONHIDE (WM_USER + 3)
#define NIN_BALLOONTIMEOUT (WM_USER + 4)
#define NIN_BALLOONUSERCLICK (WM_USER + 5)

typedef struct _NOTIFYICONDATAW {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    WCHAR szTip[128];
    DWORD dwState;
    DWORD dwStateMask;
    WCHAR szInfo[256];
    union {
        UINT uTimeout;
        UINT uVersion;
    };
    WCHAR szInfoTitle[64];
    DWORD dwInfoFlags;
    GUID guidItem;
    HICON hBalloonIcon;
} NOTIFYICONDATAW, *PNOTIFYICONDATAW;

// The size the program writes into cbSize (the version-3 record).
#define NOTIFYICONDATAW_V3_SIZE 956u
#define NOTIFYICON_TIP_CHARS 128

WIN32_API BOOL Shell_NotifyIconW(DWORD dwMessage, PNOTIFYICONDATAW lpData);
#define Shell_NotifyIcon Shell_NotifyIconW

// Icons by integer resource id: icon N is the picture "res/iconN.png" beside the module.
WIN32_API HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName);
WIN32_API BOOL DestroyIcon(HICON hIcon);
#define LoadIcon LoadIconW

// The icon of a file kind from the desktop's icon theme. With SHGFI_USEFILEATTRIBUTES the file need
// not exist: its name alone says the kind. Nonzero with hIcon set (the caller destroys it), or 0 when
// the desktop has no icon for the kind.
typedef struct _SHFILEINFOW {
    HICON hIcon;
    int iIcon;
    DWORD dwAttributes;
    WCHAR szDisplayName[MAX_PATH];
    WCHAR szTypeName[80];
} SHFILEINFOW;
#define SHGFI_LARGEICON 0x000u
#define SHGFI_SMALLICON 0x001u
#define SHGFI_USEFILEATTRIBUTES 0x010u
#define SHGFI_ICON 0x100u
WIN32_API DWORD_PTR SHGetFileInfoW(LPCWSTR pszPath, DWORD dwFileAttributes, SHFILEINFOW* psfi,
                                   UINT cbFileInfo, UINT uFlags);

// Draws the icon scaled to cx by cy (0: its own size) with its top-left corner at (x, y).
#define DI_NORMAL 0x0003u
WIN32_API BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth,
                          UINT istepIfAniCur, HBRUSH hbrFlickerFreeDraw, UINT diFlags);
typedef NOTIFYICONDATAW NOTIFYICONDATA;

#ifdef __cplusplus
#ifndef WIN32_CXX_API
#define WIN32_CXX_API __attribute__((visibility("default")))
#endif
namespace win32 {

// One icon of the tray as the program last set it.
struct TrayIcon {
    HWND hwnd = nullptr;
    UINT id = 0;
    UINT callbackMessage = 0;  // 0: the program asked for no notifications
    HICON icon = nullptr;
    std::wstring tip;
    bool hidden = false;
    std::wstring balloonTitle;  // the last balloon shown (NIF_INFO)
    std::wstring balloonText;
    DWORD balloonFlags = 0;
    UINT version = 0;
};

namespace testing {

using ::win32::TrayIcon;
WIN32_CXX_API std::vector<TrayIcon> TrayIcons();
// A mouse action on a tray icon, as the shell reports it: the callback message with the icon's id in
// wParam and the mouse message (WM_LBUTTONDOWN, WM_RBUTTONUP ...) in lParam. False when no such icon or
// it asked for no notifications.
WIN32_CXX_API bool TrayMouse(HWND hwnd, UINT id, UINT mouseMessage);
// Empties the notification area and forgets the recorded calls.
WIN32_CXX_API void ResetTray();

// Every Shell_NotifyIconW call with its result, in order.
struct TrayCall {
    DWORD message;  // NIM_ADD, NIM_MODIFY, NIM_DELETE ...
    HWND hwnd;
    UINT id;
    UINT flags;
    HICON icon;
    std::wstring tip;
    BOOL result;
};
WIN32_CXX_API std::vector<TrayCall> TrayCalls();
// The resource id and picture file of an icon from LoadIconW (0 and empty for anything else).
WIN32_CXX_API int IconResourceId(HICON icon);
WIN32_CXX_API std::string IconFile(HICON icon);

}  // namespace testing
}  // namespace win32
#endif
