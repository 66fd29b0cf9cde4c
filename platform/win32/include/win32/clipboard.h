// The in-process clipboard with formats, and global memory blocks.
// As on Windows, the clipboard owns every handle handed to SetClipboardData and frees it when the
// format is replaced or the clipboard is emptied.
#pragma once

#include "win32/types.h"

#ifndef WIN32_CXX_API
#define WIN32_CXX_API __attribute__((visibility("default")))
#endif

// Global memory: a handle names one block; GMEM_FIXED blocks are their own data pointer.
#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_NOCOMPACT 0x0010u
#define GMEM_NODISCARD 0x0020u
#define GMEM_ZEROINIT 0x0040u
#define GMEM_MODIFY 0x0080u
#define GMEM_DISCARDABLE 0x0100u
#define GMEM_SHARE 0x2000u
#define GMEM_DDESHARE 0x2000u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define GMEM_LOCKCOUNT 0x00FFu
#define GMEM_INVALID_HANDLE 0x8000u
#ifndef ERROR_NOT_LOCKED
#define ERROR_NOT_LOCKED 158L
#endif

WIN32_API HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
WIN32_API HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
WIN32_API LPVOID GlobalLock(HGLOBAL hMem);
WIN32_API BOOL GlobalUnlock(HGLOBAL hMem);
WIN32_API SIZE_T GlobalSize(HGLOBAL hMem);
WIN32_API UINT GlobalFlags(HGLOBAL hMem);
WIN32_API HGLOBAL GlobalHandle(LPCVOID pMem);
// NULL on success, the handle itself when it is not a live block.
WIN32_API HGLOBAL GlobalFree(HGLOBAL hMem);

// Standard clipboard formats.
#define CF_TEXT 1u
#define CF_BITMAP 2u
#define CF_METAFILEPICT 3u
#define CF_SYLK 4u
#define CF_DIF 5u
#define CF_TIFF 6u
#define CF_OEMTEXT 7u
#define CF_DIB 8u
#define CF_PALETTE 9u
#define CF_PENDATA 10u
#define CF_RIFF 11u
#define CF_WAVE 12u
#define CF_UNICODETEXT 13u
#define CF_ENHMETAFILE 14u
#define CF_HDROP 15u
#define CF_LOCALE 16u
#define CF_DIBV5 17u
#define CF_OWNERDISPLAY 0x0080u
#define CF_PRIVATEFIRST 0x0200u
#define CF_PRIVATELAST 0x02FFu
#define CF_GDIOBJFIRST 0x0300u
#define CF_GDIOBJLAST 0x03FFu

#define ERROR_CLIPBOARD_NOT_OPEN 1418L

WIN32_API BOOL OpenClipboard(HWND hWndNewOwner);
WIN32_API BOOL CloseClipboard(void);
WIN32_API BOOL EmptyClipboard(void);
// The clipboard takes hMem; NULL announces a format rendered later (kept as an empty entry).
WIN32_API HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
// The handle stays the clipboard's: callers lock and read it, never free it.
WIN32_API HANDLE GetClipboardData(UINT uFormat);
WIN32_API BOOL IsClipboardFormatAvailable(UINT format);
WIN32_API UINT EnumClipboardFormats(UINT format);
WIN32_API int CountClipboardFormats(void);
// Registered formats start at 0xC000; names compare without regard to case.
WIN32_API UINT RegisterClipboardFormatW(LPCWSTR lpszFormat);
WIN32_API UINT RegisterClipboardFormatA(LPCSTR lpszFormat);
WIN32_API int GetClipboardFormatNameW(UINT format, LPWSTR lpszFormatName, int cchMaxCount);
WIN32_API HWND GetClipboardOwner(void);
WIN32_API HWND GetOpenClipboardWindow(void);
WIN32_API DWORD GetClipboardSequenceNumber(void);

namespace win32 {
namespace testing {
// Empties and closes the clipboard whatever its state, so one test cannot leak into the next.
WIN32_CXX_API void ResetClipboard();
}  // namespace testing
}  // namespace win32

// Earlier name of the same test API.
namespace win32test = win32::testing;
