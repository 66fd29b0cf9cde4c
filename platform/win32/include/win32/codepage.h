// Code pages: MultiByteToWideChar, WideCharToMultiByte, GetACP, LCMapStringA.
//
// WCHAR is 32-bit here: wide text holds code points (a character above U+FFFF is one WCHAR, and counts are
// counts of code points). A valid UTF-16 surrogate pair in wide input is taken as the one character it
// encodes. The ANSI and OEM code pages are both 936 (GBK); 950 is Big5.
#pragma once

#include "win32/types.h"

typedef const CHAR* LPCCH;
typedef const WCHAR* LPCWCH;

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_UTF7 65000
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001u
#define MB_COMPOSITE 0x00000002u
#define MB_USEGLYPHCHARS 0x00000004u
#define MB_ERR_INVALID_CHARS 0x00000008u

#define WC_COMPOSITECHECK 0x00000200u
#define WC_DISCARDNS 0x00000010u
#define WC_SEPCHARS 0x00000020u
#define WC_DEFAULTCHAR 0x00000040u
#define WC_ERR_INVALID_CHARS 0x00000080u
#define WC_NO_BEST_FIT_CHARS 0x00000400u

// Length -1 means NUL-terminated, and the count then includes the NUL. An output size of 0 asks for the
// size needed. Too small an output gives 0 and ERROR_INSUFFICIENT_BUFFER. Without MB_ERR_INVALID_CHARS an
// invalid byte sequence becomes U+FFFD; with it the call fails with ERROR_NO_UNICODE_TRANSLATION.
WIN32_API int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte,
                                  LPWSTR lpWideCharStr, int cchWideChar);
// A character the code page lacks becomes lpDefaultChar (or '?') and sets *lpUsedDefaultChar. For CP_UTF8
// both must be NULL; an unpaired surrogate becomes U+FFFD unless WC_ERR_INVALID_CHARS is given.
WIN32_API int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWCH lpWideCharStr, int cchWideChar,
                                  LPSTR lpMultiByteStr, int cbMultiByte, LPCCH lpDefaultChar,
                                  LPBOOL lpUsedDefaultChar);
WIN32_API UINT GetACP(void);
WIN32_API UINT GetOEMCP(void);
WIN32_API BOOL AreFileApisANSI(void);
WIN32_API BOOL IsValidCodePage(UINT CodePage);

#define LANG_NEUTRAL 0x00
#define LANG_CHINESE 0x04
#define LANG_ENGLISH 0x09
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_SYS_DEFAULT 0x02
#define SUBLANG_CHINESE_TRADITIONAL 0x01
#define SUBLANG_CHINESE_SIMPLIFIED 0x02
#define SUBLANG_CHINESE_HONGKONG 0x03
#define SUBLANG_CHINESE_SINGAPORE 0x04
#define SUBLANG_CHINESE_MACAU 0x05
#define SUBLANG_ENGLISH_US 0x01
#define SORT_DEFAULT 0x0
#define SORT_CHINESE_BIG5 0x0
#define SORT_CHINESE_PRCP 0x0
#define SORT_CHINESE_UNICODE 0x1
#define SORT_CHINESE_PRC 0x2
#define SORT_CHINESE_BOPOMOFO 0x3

#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))
#define PRIMARYLANGID(lgid) ((WORD)(lgid)&0x3ff)
#define SUBLANGID(lgid) ((WORD)(lgid) >> 10)
#define MAKELCID(lgid, srtid) ((DWORD)((((DWORD)((WORD)(srtid))) << 16) | ((DWORD)((WORD)(lgid)))))
#define LANGIDFROMLCID(lcid) ((WORD)(lcid))
#define SORTIDFROMLCID(lcid) ((WORD)((((DWORD)(lcid)) >> 16) & 0xf))

#define LANG_SYSTEM_DEFAULT (MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT))
#define LANG_USER_DEFAULT (MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT))
#define LOCALE_SYSTEM_DEFAULT (MAKELCID(LANG_SYSTEM_DEFAULT, SORT_DEFAULT))
#define LOCALE_USER_DEFAULT (MAKELCID(LANG_USER_DEFAULT, SORT_DEFAULT))

#define LCMAP_LOWERCASE 0x00000100u
#define LCMAP_UPPERCASE 0x00000200u
#define LCMAP_SIMPLIFIED_CHINESE 0x02000000u
#define LCMAP_TRADITIONAL_CHINESE 0x04000000u

// Supports LCMAP_SIMPLIFIED_CHINESE, LCMAP_TRADITIONAL_CHINESE, LCMAP_LOWERCASE and LCMAP_UPPERCASE. The
// narrow text is in the code page of the locale: 950 for Chinese (Taiwan, Hong Kong, Macau), else 936.
// Lengths follow MultiByteToWideChar: -1 includes the NUL, a destination size of 0 asks for the size.
WIN32_API int LCMapStringA(LCID Locale, DWORD dwMapFlags, LPCSTR lpSrcStr, int cchSrc, LPSTR lpDestStr,
                           int cchDest);
WIN32_API int LCMapStringW(LCID Locale, DWORD dwMapFlags, LPCWSTR lpSrcStr, int cchSrc, LPWSTR lpDestStr,
                           int cchDest);

#define LCMapString LCMapStringW
