// Window classes, windows, window longs, placement, focus, text, the virtual screen, cursor and keys.
// The model has no non-client frame: a window's client area is its whole rectangle.
#pragma once

#include "win32/types.h"
#include "win32/message.h"

// By the Windows convention the callback returns TRUE to go on to the next window and FALSE to end
// the enumeration. The LPARAM is the caller's own value, handed through to each call.
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);

#ifndef MAKEINTRESOURCEW
// Tells an integer id from a string pointer: anything below 0x10000 is an id. Test a name with
// this before reading it as text, because an id is no readable address.
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
// The cast to WORD keeps only 16 bits, which is what makes IS_INTRESOURCE true for the result:
// 0x12345 would become id 0x2345.
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEW
#endif
#ifndef MAKEINTATOM
// Lets the ATOM returned by RegisterClassW stand where a class name is expected, packed into the
// pointer the same way as a resource id.
#define MAKEINTATOM(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#endif

// Window styles.
#define WS_OVERLAPPED 0x00000000L
// Where long has 64 bits this literal is positive, while the same style read back as a LONG is
// negative. Masking with & still works, but cast the LONG to DWORD before comparing with ==.
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// Equals WS_BORDER | WS_DLGFRAME. A window with only a border gives a nonzero style & WS_CAPTION,
// so compare the masked value with WS_CAPTION itself.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
// Same bit as WS_GROUP, just as WS_MAXIMIZEBOX shares its bit with WS_TABSTOP. On Windows the
// meaning depends on the window: boxes on a captioned top-level window, keyboard grouping on a
// dialog's controls.
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_TILED WS_OVERLAPPED
#define WS_ICONIC WS_MINIMIZE
#define WS_SIZEBOX WS_THICKFRAME
// Adds up to 0x00CF0000. WS_OVERLAPPED contributes nothing because it is 0, so no bit test can
// detect it.
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_TILEDWINDOW WS_OVERLAPPEDWINDOW
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW WS_CHILD

// Extended window styles.
#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_MDICHILD 0x00000040L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_RIGHT 0x00001000L
// Zero, like WS_EX_LTRREADING: it names the default and cannot be tested for. Check that
// WS_EX_RIGHT is absent instead.
#define WS_EX_LEFT 0x00000000L
#define WS_EX_RTLREADING 0x00002000L
#define WS_EX_LTRREADING 0x00000000L
#define WS_EX_LEFTSCROLLBAR 0x00004000L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_EX_APPWINDOW 0x00040000L
#define WS_EX_LAYERED 0x00080000L
#define WS_EX_NOINHERITLAYOUT 0x00100000L
#define WS_EX_LAYOUTRTL 0x00400000L
#define WS_EX_COMPOSITED 0x02000000L
#define WS_EX_NOACTIVATE 0x08000000L
#define WS_EX_OVERLAPPEDWINDOW (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)
#define WS_EX_PALETTEWINDOW (WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST)

// Class styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS 0x4000
#define CS_DROPSHADOW 0x00020000

// The smallest int, a marker and not a coordinate. Compare with it before doing arithmetic on a
// position or size, since subtracting from it overflows.
#define CW_USEDEFAULT ((int)0x80000000)

#ifndef COLOR_WINDOW
#define COLOR_WINDOW 5
#endif

// ShowWindow commands.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
// The SW_ values are commands, not bits: 3 has the bits of both 1 and 2 without meaning either.
// Compare with ==.
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
#define SW_FORCEMINIMIZE 11

// SetWindowPos flags and z-order positions.
#define SWP_NOSIZE 0x0001
// The NO flags name arguments to ignore. Without this one, X and Y count even when they are zero,
// so a call meant only to resize would move the window to (0, 0).
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOSENDCHANGING 0x0400
#define SWP_DRAWFRAME SWP_FRAMECHANGED
#define SWP_NOREPOSITION SWP_NOOWNERZORDER
#define SWP_DEFERERASE 0x2000
#define SWP_ASYNCWINDOWPOS 0x4000

#define HWND_DESKTOP ((HWND)0)
// Null, the same value as HWND_DESKTOP. A null hWndInsertAfter is therefore a request for the top
// of the z-order unless SWP_NOZORDER is given too.
#define HWND_TOP ((HWND)0)
// Like the two below, a marker for hWndInsertAfter and not a window; it must never be
// dereferenced.
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)(LONG_PTR)-1)
#define HWND_NOTOPMOST ((HWND)(LONG_PTR)-2)

// GetWindow relations and GetAncestor flags.
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
#define GW_ENABLEDPOPUP 6
#define GA_PARENT 1
// The GA_ and GW_ numbers overlap: GA_ROOT and GW_HWNDNEXT are both 2. Passing one to the other's
// function compiles and asks a different question.
#define GA_ROOT 2
#define GA_ROOTOWNER 3

// Window longs. The 32-bit GetWindowLongW/SetWindowLongW cannot carry a pointer on this 64-bit system:
// use the Ptr forms for GWL_WNDPROC, GWL_USERDATA and GWL_HINSTANCE.
#define GWL_WNDPROC (-4)
#define GWL_HINSTANCE (-6)
#define GWL_HWNDPARENT (-8)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
// Same numbers as the GWL_ names above. The function called decides the width of the value, not
// the constant, so a GWLP_ index passed to GetWindowLongW still yields 32 bits.
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_ID (-12)
#define GWLP_USERDATA (-21)

// Class longs.
#define GCLP_MENUNAME (-8)
#define GCLP_HBRBACKGROUND (-10)
// Class indices reuse the numbers of window indices: -12 is the cursor here and GWL_ID for a
// window. Use them with the ClassLongPtr functions only.
#define GCLP_HCURSOR (-12)
#define GCLP_HICON (-14)
#define GCLP_HMODULE (-16)
#define GCL_CBWNDEXTRA (-18)
#define GCL_CBCLSEXTRA (-20)
#define GCLP_WNDPROC (-24)
#define GCL_STYLE (-26)
#define GCW_ATOM (-32)
#define GCLP_HICONSM (-34)

// RedrawWindow flags.
#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
// The opposite of RDW_INVALIDATE, on a bit of its own. Internal paint, erase, children and frame
// are paired in the same way, so leaving out one flag does not select its opposite.
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

// FlashWindowEx flags.
#define FLASHW_STOP 0
#define FLASHW_CAPTION 0x00000001
#define FLASHW_TRAY 0x00000002
#define FLASHW_ALL (FLASHW_CAPTION | FLASHW_TRAY)
#define FLASHW_TIMER 0x00000004
// Contains the FLASHW_TIMER bit (0xC is 8 + 4). To tell the two apart, mask with 0xC and compare
// the whole result, as testing for 4 alone matches both.
#define FLASHW_TIMERNOFG 0x0000000C

// Monitors.
#define MONITOR_DEFAULTTONULL 0x00000000
#define MONITOR_DEFAULTTOPRIMARY 0x00000001
#define MONITOR_DEFAULTTONEAREST 0x00000002
#define MONITORINFOF_PRIMARY 0x00000001
// Counts characters including the terminator, not bytes.
#define CCHDEVICENAME 32

// GetSystemMetrics.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXFIXEDFRAME SM_CXDLGFRAME
#define SM_CYFIXEDFRAME SM_CYDLGFRAME
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_MOUSEPRESENT 19
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_SWAPBUTTON 23
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXSIZEFRAME SM_CXFRAME
#define SM_CYSIZEFRAME SM_CYFRAME
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CXMAXTRACK 59
#define SM_CYMAXTRACK 60
#define SM_CXMAXIMIZED 61
#define SM_CYMAXIMIZED 62
#define SM_CXDRAG 68
#define SM_CYDRAG 69
// May be negative when a monitor lies left of the primary one. With an origin of -1920 and a width
// of 3840 the screen covers x from -1920 up to but not including 1920.
#define SM_XVIRTUALSCREEN 76
#define SM_YVIRTUALSCREEN 77
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
#define SM_CMONITORS 80
#define SM_REMOTESESSION 0x1000

// SystemParametersInfo.
#define SPI_GETDRAGFULLWINDOWS 0x0026
#define SPI_SETWORKAREA 0x002F
// The untyped pvParam must point to what the action deals in: a RECT for the work area, a UINT for
// the wheel lines. The compiler cannot check this.
#define SPI_GETWORKAREA 0x0030
#define SPI_GETMOUSEHOVERWIDTH 0x0062
#define SPI_GETMOUSEHOVERHEIGHT 0x0064
#define SPI_GETMOUSEHOVERTIME 0x0066
#define SPI_GETWHEELSCROLLLINES 0x0068
#define SPIF_UPDATEINIFILE 0x0001
#define SPIF_SENDCHANGE 0x0002

// Mouse tracking.
#define TME_HOVER 0x00000001
#define TME_LEAVE 0x00000002
#define TME_NONCLIENT 0x00000010
#define TME_QUERY 0x40000000
// Combined with the kind of tracking to stop: TME_CANCEL | TME_LEAVE ends a leave request.
#define TME_CANCEL 0x80000000
// All bits set, a marker in dwHoverTime that asks for the system's hover time instead of giving
// milliseconds.
#define HOVER_DEFAULT 0xFFFFFFFF

// Virtual-key codes ('0'..'9' and 'A'..'Z' are their characters).
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
// The Alt key, in Windows terms.
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
// Keypad digits run on from here, so digit d is VK_NUMPAD0 + d: 7 is 0x67. They differ from the
// main row, where '7' is 0x37.
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
// Function key n is VK_F1 + n - 1, so F12 is 0x70 + 11 = 0x7B.
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
// The sided codes exist beside the general VK_SHIFT, VK_CONTROL and VK_MENU. On Windows, key
// messages carry the general code in wParam and the sided ones serve for key-state queries.
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
// On Windows the character behind the numbered OEM codes depends on the keyboard layout, so do not
// turn them into text with a fixed table.
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE
// Stands for a key that an input method has taken; the real key is not in this code.
#define VK_PROCESSKEY 0xE5

// Standard cursors.
#define IDC_ARROW MAKEINTRESOURCEW(32512)
// An integer id in a pointer, like the other IDC_ names, so it can be given to LoadCursorW but not
// printed or compared as a string.
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_CROSS MAKEINTRESOURCEW(32515)
#define IDC_UPARROW MAKEINTRESOURCEW(32516)
#define IDC_SIZENWSE MAKEINTRESOURCEW(32642)
#define IDC_SIZENESW MAKEINTRESOURCEW(32643)
#define IDC_SIZEWE MAKEINTRESOURCEW(32644)
#define IDC_SIZENS MAKEINTRESOURCEW(32645)
#define IDC_SIZEALL MAKEINTRESOURCEW(32646)
#define IDC_NO MAKEINTRESOURCEW(32648)
#define IDC_HAND MAKEINTRESOURCEW(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEW(32650)
#define IDC_HELP MAKEINTRESOURCEW(32651)

#ifndef ERROR_CLASS_HAS_WINDOWS
#define ERROR_CLASS_HAS_WINDOWS 1412L
#endif
#ifndef ERROR_INVALID_INDEX
#define ERROR_INVALID_INDEX 1413L
#endif

typedef struct tagWNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    // Extra bytes per window, reached on Windows with indices from 0 upward in the window-long
    // functions. A stored pointer needs sizeof(LONG_PTR) bytes, not 4.
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    // On Windows either a brush or a system colour number plus one, cast to HBRUSH: COLOR_WINDOW
    // is written as 6. The plus one keeps colour 0 from looking like a null brush.
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
} WNDCLASSW, *PWNDCLASSW, *LPWNDCLASSW;

typedef struct tagWNDCLASSEXW {
    // Set to sizeof(WNDCLASSEXW) before the call. WNDCLASSW has neither this field nor hIconSm, so
    // the two structures cannot be cast into each other.
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
    HICON hIconSm;
} WNDCLASSEXW, *PWNDCLASSEXW, *LPWNDCLASSEXW;

typedef struct tagCREATESTRUCTW {
    // The lpParam given to CreateWindowExW, which is the usual way to hand an object pointer to
    // the window procedure while the window is being created.
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    // Height comes before width and y before x, the reverse of the CreateWindowExW arguments. Fill
    // and read the structure by field name.
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTW, *LPCREATESTRUCTW;

typedef struct tagMONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
} MONITORINFO, *LPMONITORINFO;

typedef struct tagMONITORINFOEXW {
    // The fields up to dwFlags match MONITORINFO, so a pointer to this can be cast to
    // LPMONITORINFO. The size tells the two apart: set it to sizeof(MONITORINFOEXW) to ask for
    // szDevice as well.
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
    WCHAR szDevice[CCHDEVICENAME];
} MONITORINFOEXW, *LPMONITORINFOEXW;

// The Windows layout is 20 bytes; FlashWindowEx accepts that size and this machine's sizeof.
typedef struct {
    UINT cbSize;
    HWND hwnd;
    DWORD dwFlags;
    UINT uCount;
    DWORD dwTimeout;
} FLASHWINFO, *PFLASHWINFO;
// Five fields of 4 bytes. With an 8-byte HWND, alignment pads the structure above to 32 bytes, so
// code that hard-wires 20 and code that uses sizeof pass different values.
#define FLASHWINFO_WINDOWS_SIZE 20

typedef struct tagLASTINPUTINFO {
    UINT cbSize;
    // A tick count. Subtract it from the present tick as unsigned 32-bit numbers and the result
    // survives wrap-around: 0x10 - 0xFFFFFFF0 is 0x20, or 32 ms.
    DWORD dwTime;
} LASTINPUTINFO, *PLASTINPUTINFO;

typedef struct tagTRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
} TRACKMOUSEEVENT, *LPTRACKMOUSEEVENT;

typedef struct tagWINDOWPLACEMENT {
    // Set to sizeof(WINDOWPLACEMENT) before reading as well as before writing a placement.
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    // The restored rectangle, which on Windows is kept while the window is minimized or maximized.
    // Save this one, not GetWindowRect, to remember a window's normal size.
    RECT rcNormalPosition;
} WINDOWPLACEMENT, *PWINDOWPLACEMENT, *LPWINDOWPLACEMENT;

// Classes.
WIN32_API ATOM RegisterClassW(const WNDCLASSW* lpWndClass);
WIN32_API ATOM RegisterClassExW(const WNDCLASSEXW* lpWndClass);
WIN32_API BOOL UnregisterClassW(LPCWSTR lpClassName, HINSTANCE hInstance);
WIN32_API BOOL GetClassInfoW(HINSTANCE hInstance, LPCWSTR lpClassName, LPWNDCLASSW lpWndClass);
WIN32_API BOOL GetClassInfoExW(HINSTANCE hInstance, LPCWSTR lpszClass, LPWNDCLASSEXW lpwcx);
WIN32_API int GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount);
WIN32_API ULONG_PTR GetClassLongPtrW(HWND hWnd, int nIndex);
WIN32_API ULONG_PTR SetClassLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong);

// Creation and destruction.
WIN32_API HWND CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle,
                               int X, int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                               HINSTANCE hInstance, LPVOID lpParam);
#define CreateWindowW(c, n, s, x, y, w, h, p, m, i, param) \
    CreateWindowExW(0L, c, n, s, x, y, w, h, p, m, i, param)
WIN32_API BOOL DestroyWindow(HWND hWnd);
WIN32_API BOOL IsWindow(HWND hWnd);

// Window longs and properties.
WIN32_API LONG GetWindowLongW(HWND hWnd, int nIndex);
WIN32_API LONG SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong);
WIN32_API LONG_PTR GetWindowLongPtrW(HWND hWnd, int nIndex);
// Returns the previous value, so 0 may be a failure or an old value of 0. The Windows way to tell
// is SetLastError(0) before the call and GetLastError after it.
WIN32_API LONG_PTR SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
WIN32_API BOOL SetPropW(HWND hWnd, LPCWSTR lpString, HANDLE hData);
WIN32_API HANDLE GetPropW(HWND hWnd, LPCWSTR lpString);
WIN32_API HANDLE RemovePropW(HWND hWnd, LPCWSTR lpString);
WIN32_API int GetDlgCtrlID(HWND hWnd);
WIN32_API HWND GetDlgItem(HWND hDlg, int nIDDlgItem);

// Relations.
WIN32_API HWND GetParent(HWND hWnd);
WIN32_API HWND SetParent(HWND hWndChild, HWND hWndNewParent);
WIN32_API HWND GetWindow(HWND hWnd, UINT uCmd);
WIN32_API HWND GetAncestor(HWND hwnd, UINT gaFlags);
WIN32_API HWND GetTopWindow(HWND hWnd);
WIN32_API HWND GetDesktopWindow(void);
WIN32_API BOOL IsChild(HWND hWndParent, HWND hWnd);
WIN32_API BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam);
WIN32_API BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam);
WIN32_API BOOL EnumThreadWindows(DWORD dwThreadId, WNDENUMPROC lpfn, LPARAM lParam);
WIN32_API HWND FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName);
// Pass the last match as hWndChildAfter to get the next one; null starts from the first child.
WIN32_API HWND FindWindowExW(HWND hWndParent, HWND hWndChildAfter, LPCWSTR lpszClass, LPCWSTR lpszWindow);
WIN32_API DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId);

// Visibility, state and placement.
WIN32_API BOOL ShowWindow(HWND hWnd, int nCmdShow);
WIN32_API BOOL IsWindowVisible(HWND hWnd);
WIN32_API BOOL IsIconic(HWND hWnd);
WIN32_API BOOL IsZoomed(HWND hWnd);
WIN32_API BOOL EnableWindow(HWND hWnd, BOOL bEnable);
WIN32_API BOOL IsWindowEnabled(HWND hWnd);
// Takes a width and a height, not a right and bottom edge. From a RECT pass right - left and
// bottom - top.
WIN32_API BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
WIN32_API BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
WIN32_API BOOL BringWindowToTop(HWND hWnd);
WIN32_API BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
// Client coordinates start at (0, 0). As there is no frame, a window at (100, 50) to (500, 350)
// has the client rectangle (0, 0, 400, 300).
WIN32_API BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
WIN32_API BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl);
WIN32_API BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl);
WIN32_API BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle);
WIN32_API BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint);
WIN32_API BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint);
// A RECT can be passed as two points, cast to LPPOINT with cPoints 2, because its four LONGs lie
// in the order of two POINTs. A null window stands for the screen.
WIN32_API int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints);
WIN32_API HWND WindowFromPoint(POINT Point);
WIN32_API HWND ChildWindowFromPoint(HWND hWndParent, POINT Point);

// Text.
WIN32_API BOOL SetWindowTextW(HWND hWnd, LPCWSTR lpString);
WIN32_API int GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount);
// Leaves out the terminator, whereas nMaxCount of GetWindowTextW includes it: allocate the length
// plus one.
WIN32_API int GetWindowTextLengthW(HWND hWnd);

// Activation, focus and capture.
WIN32_API HWND GetForegroundWindow(void);
WIN32_API BOOL SetForegroundWindow(HWND hWnd);
WIN32_API HWND GetActiveWindow(void);
WIN32_API HWND SetActiveWindow(HWND hWnd);
WIN32_API HWND SetFocus(HWND hWnd);
WIN32_API HWND GetFocus(void);
WIN32_API HWND SetCapture(HWND hWnd);
WIN32_API BOOL ReleaseCapture(void);
WIN32_API HWND GetCapture(void);
WIN32_API BOOL FlashWindowEx(PFLASHWINFO pfwi);
WIN32_API BOOL FlashWindow(HWND hWnd, BOOL bInvert);

// Invalidation: WM_PAINT is made when the queue is otherwise empty.
WIN32_API BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
WIN32_API BOOL ValidateRect(HWND hWnd, const RECT* lpRect);
WIN32_API BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
WIN32_API BOOL UpdateWindow(HWND hWnd);
WIN32_API BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags);

// The virtual screen.
WIN32_API int GetSystemMetrics(int nIndex);
WIN32_API BOOL SystemParametersInfoW(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni);
WIN32_API HMONITOR MonitorFromWindow(HWND hwnd, DWORD dwFlags);
WIN32_API HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags);
WIN32_API HMONITOR MonitorFromRect(LPCRECT lprc, DWORD dwFlags);
// The caller sets lpmi->cbSize first; it is the only sign of whether the buffer has room for the
// device name.
WIN32_API BOOL GetMonitorInfoW(HMONITOR hMonitor, LPMONITORINFO lpmi);

// Cursor, keyboard and idle time.
WIN32_API BOOL GetCursorPos(LPPOINT lpPoint);
WIN32_API BOOL SetCursorPos(int X, int Y);
WIN32_API HCURSOR LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName);
WIN32_API HCURSOR SetCursor(HCURSOR hCursor);
WIN32_API HCURSOR GetCursor(void);
// The top bit means down and the lowest bit toggled. As SHORT is signed, a key that is down gives
// a negative value, so test for < 0 or mask with 0x8000.
WIN32_API SHORT GetKeyState(int nVirtKey);
WIN32_API SHORT GetAsyncKeyState(int vKey);
WIN32_API BOOL GetKeyboardState(PBYTE lpKeyState);
WIN32_API BOOL GetLastInputInfo(PLASTINPUTINFO plii);
WIN32_API UINT GetDoubleClickTime(void);
// 0 goes back to the default interval.
WIN32_API BOOL SetDoubleClickTime(UINT uInterval);
WIN32_API BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack);

// System-wide hot keys: a registered key posts WM_HOTKEY (wParam id, lParam MAKELPARAM(modifiers, vk)) to
// its window instead of the key messages.
#define MOD_ALT 0x0001
#define MOD_CONTROL 0x0002
#define MOD_SHIFT 0x0004
#define MOD_WIN 0x0008
// An option and not a key: mask it out before comparing modifiers with the MOD_ keys.
// Ctrl+Shift+F5 arrives with lParam 0x00740006, the key code in the high word and the modifiers in
// the low one.
#define MOD_NOREPEAT 0x4000
#ifndef ERROR_HOTKEY_ALREADY_REGISTERED
#define ERROR_HOTKEY_ALREADY_REGISTERED 1409L
#endif
#ifndef ERROR_HOTKEY_NOT_REGISTERED
#define ERROR_HOTKEY_NOT_REGISTERED 1419L
#endif
WIN32_API BOOL RegisterHotKey(HWND hWnd, int id, UINT fsModifiers, UINT vk);
WIN32_API BOOL UnregisterHotKey(HWND hWnd, int id);

// Generic names.
#define WNDCLASS WNDCLASSW
// Plain text replacement, so any method or variable of the same name is renamed too in code that
// includes this header. A class with a method such as GetClassName needs the header wherever it is
// declared and wherever it is called.
#define WNDCLASSEX WNDCLASSEXW
#define CREATESTRUCT CREATESTRUCTW
#define LPCREATESTRUCT LPCREATESTRUCTW
#define MONITORINFOEX MONITORINFOEXW
#define RegisterClass RegisterClassW
#define RegisterClassEx RegisterClassExW
#define UnregisterClass UnregisterClassW
#define GetClassInfo GetClassInfoW
#define GetClassInfoEx GetClassInfoExW
#define GetClassName GetClassNameW
#define GetClassLongPtr GetClassLongPtrW
#define SetClassLongPtr SetClassLongPtrW
#define CreateWindowEx CreateWindowExW
#define CreateWindow CreateWindowW
#define GetWindowLong GetWindowLongW
#define SetWindowLong SetWindowLongW
#define GetWindowLongPtr GetWindowLongPtrW
#define SetWindowLongPtr SetWindowLongPtrW
#define SetProp SetPropW
#define GetProp GetPropW
#define RemoveProp RemovePropW
#define FindWindow FindWindowW
#define FindWindowEx FindWindowExW
#define SetWindowText SetWindowTextW
#define GetWindowText GetWindowTextW
#define GetWindowTextLength GetWindowTextLengthW
#define SystemParametersInfo SystemParametersInfoW
#define GetMonitorInfo GetMonitorInfoW
#define LoadCursor LoadCursorW

#ifdef __cplusplus
#include <functional>
#include <memory>

#ifndef WIN32_CXX_API
// No C linkage here, unlike WIN32_API: these functions live in namespaces and pass standard
// library types, so both sides must be built with a compatible C++ library.
#define WIN32_CXX_API __attribute__((visibility("default")))
#endif

// Hooks for the parts of the platform built on the window model (drawing, presenters).
namespace win32 {
namespace model {

// Per-window storage owned by other parts of the platform; released after WM_NCDESTROY.
enum class WindowSlot { Surface, Region, Layered, Presenter, Toolkit, Count };
// The pointer to void keeps the deleter of the type it was made from, so the window model can
// release a value it knows nothing about. Count is the number of slots and not a slot itself.
WIN32_CXX_API bool SetWindowSlot(HWND hwnd, WindowSlot slot, std::shared_ptr<void> value);
// The type is lost on the way, so cast back to exactly the type stored in that slot. The returned
// pointer shares ownership: the value stays alive while the caller holds it, even after the window
// has let go of it.
WIN32_CXX_API std::shared_ptr<void> GetWindowSlot(HWND hwnd, WindowSlot slot);

// For BeginPaint: the bounding rectangle waiting to be painted (client coordinates) and whether the
// background still needs erasing; the window is validated. False when nothing was waiting.
WIN32_CXX_API bool TakeUpdate(HWND hwnd, RECT* update, bool* erase);

// Changes of the window table, reported after the change on the thread that made it, with no lock held.
enum class WindowEvent {
    Created,
    // Comes after the window is gone, so use the handle only as a key for dropping one's own
    // records.
    Destroyed,
    Shown,
    Hidden,
    Moved,
    ZOrder,
    Invalidated,
    Text,
    Style,
    Flashed,
    Enabled  // enabled or disabled: a state the model keeps, no change of looks
};
// Keep the returned id, as it is the only way to remove the observer. Whatever the function
// captures must live until then. With no lock held, the observer may call window functions, but
// changes it makes are reported in turn and can lead back into it.
WIN32_CXX_API int AddWindowObserver(std::function<void(WindowEvent, HWND)> observer);
WIN32_CXX_API void RemoveWindowObserver(int id);

}  // namespace model
}  // namespace win32
#endif
