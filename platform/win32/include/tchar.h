// Generic text mappings: this system is always built wide.
#pragma once

#include "win32/types.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>

// Maps the generic-text names straight onto wide-character types and C library calls, so lengths
// and buffer sizes count wchar_t units, not bytes.
typedef wchar_t _TCHAR;
typedef wchar_t _TSCHAR;
typedef wchar_t _TUCHAR;

#define _tcslen wcslen
#define _tcscpy wcscpy
#define _tcsncpy wcsncpy
#define _tcscat wcscat
#define _tcsncat wcsncat
#define _tcscmp wcscmp
#define _tcsncmp wcsncmp
#define _tcschr wcschr
#define _tcsrchr wcsrchr
#define _tcsstr wcsstr
#define _tcstol wcstol
#define _tcstoul wcstoul
#define _tcstod wcstod
#define _tprintf wprintf
#define _ftprintf fwprintf
// Standard swprintf takes the buffer size as its second argument, so _stprintf callers must pass
// it too; output that does not fit returns a negative value.
#define _stprintf swprintf
#define _sntprintf swprintf
#define _vstprintf vswprintf
#define _tcsftime wcsftime
