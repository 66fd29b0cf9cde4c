// The caret and the input method's composition window: where a focused edit's insertion point is, so
// the presenter can put an input method's pre-edit window beside it.
#pragma once

#include "win32/types.h"

typedef void* HIMC;

#define CFS_DEFAULT 0x0000
#define CFS_RECT 0x0001
#define CFS_POINT 0x0002
#define CFS_FORCE_POSITION 0x0020

// What ImmGetCompositionStringW reads: the pre-edit text, the caret inside it, the committed text.
#define GCS_COMPSTR 0x0008
#define GCS_CURSORPOS 0x0080
#define GCS_RESULTSTR 0x0800
#define SCS_SETSTR 0x0009

typedef struct tagCOMPOSITIONFORM {
    DWORD dwStyle;
    POINT ptCurrentPos;  // client coordinates of the window the context belongs to
    RECT rcArea;
} COMPOSITIONFORM, *LPCOMPOSITIONFORM;

WIN32_API BOOL CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight);
WIN32_API BOOL DestroyCaret(void);
WIN32_API BOOL SetCaretPos(int X, int Y);
WIN32_API BOOL GetCaretPos(LPPOINT lpPoint);
WIN32_API BOOL ShowCaret(HWND hWnd);
WIN32_API BOOL HideCaret(HWND hWnd);

WIN32_API HIMC ImmGetContext(HWND hWnd);
WIN32_API BOOL ImmReleaseContext(HWND hWnd, HIMC hIMC);
WIN32_API BOOL ImmSetCompositionWindow(HIMC hIMC, LPCOMPOSITIONFORM lpCompForm);
WIN32_API BOOL ImmGetCompositionWindow(HIMC hIMC, LPCOMPOSITIONFORM lpCompForm);
// GCS_COMPSTR and GCS_RESULTSTR copy the text (WCHARs, no terminating zero) and return its size in
// bytes (the size needed when dwBufLen is 0); GCS_CURSORPOS returns the caret's place in the pre-edit
// text. A negative result is an error (IMM_ERROR_GENERAL).
WIN32_API LONG ImmGetCompositionStringW(HIMC hIMC, DWORD dwIndex, LPVOID lpBuf, DWORD dwBufLen);
// SCS_SETSTR sets the pre-edit text (lpComp, dwCompLen bytes), with the caret at its end.
WIN32_API BOOL ImmSetCompositionStringW(HIMC hIMC, DWORD dwIndex, LPVOID lpComp, DWORD dwCompLen,
                                        LPVOID lpRead, DWORD dwReadLen);

#ifdef __cplusplus
#include <string>
#ifndef WIN32_CXX_API
#define WIN32_CXX_API __attribute__((visibility("default")))
#endif
namespace win32 {
namespace model {
// Where the pre-edit window of an input method belongs: the composition window's point when one was
// set for hwnd, else the caret when hwnd owns it; screen coordinates, with the caret's height.
WIN32_CXX_API bool ImeSpot(HWND hwnd, POINT* screen, int* height);
// What a presenter's input method hands the window before it sends WM_IME_COMPOSITION: the pre-edit
// text with its caret (GCS_COMPSTR | GCS_CURSORPOS), or the committed text (GCS_RESULTSTR).
WIN32_CXX_API void SetCompositionText(HWND hwnd, const std::wstring& preedit, int cursor);
WIN32_CXX_API void SetCompositionResult(HWND hwnd, const std::wstring& committed);
}  // namespace model
}  // namespace win32
#endif
