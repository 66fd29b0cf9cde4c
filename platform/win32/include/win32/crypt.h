// Per-user data protection: CryptProtectData seals a blob with a secret key that belongs to the user
// (a random key kept in $XDG_CONFIG_HOME/korvane/ with mode 0600, made on first use), so only the same
// user on the same machine can open it again. Sealing is authenticated: a changed blob, another
// user's blob or a lost key makes CryptUnprotectData fail rather than give wrong bytes.
#pragma once

#include "win32/types.h"

typedef void* HLOCAL;

#ifndef ERROR_INVALID_DATA
#define ERROR_INVALID_DATA 13L
#endif

typedef struct _CRYPTOAPI_BLOB {
    DWORD cbData;
    BYTE* pbData;
} DATA_BLOB, *PDATA_BLOB;

typedef struct _CRYPTPROTECT_PROMPTSTRUCT {
    DWORD cbSize;
    DWORD dwPromptFlags;
    HWND hwndApp;
    LPCWSTR szPrompt;
} CRYPTPROTECT_PROMPTSTRUCT, *PCRYPTPROTECT_PROMPTSTRUCT;

#define CRYPTPROTECT_UI_FORBIDDEN 0x1
#define CRYPTPROTECT_LOCAL_MACHINE 0x4

// The output blob is allocated with LocalAlloc; the caller frees it with LocalFree. The description is
// not kept. FALSE with GetLastError on failure (ERROR_INVALID_PARAMETER, ERROR_INVALID_DATA for a blob
// that does not open, ERROR_ACCESS_DENIED when the key cannot be read or made).
WIN32_API BOOL CryptProtectData(DATA_BLOB* pDataIn, LPCWSTR szDataDescr, DATA_BLOB* pOptionalEntropy,
                                PVOID pvReserved, CRYPTPROTECT_PROMPTSTRUCT* pPromptStruct, DWORD dwFlags,
                                DATA_BLOB* pDataOut);
WIN32_API BOOL CryptUnprotectData(DATA_BLOB* pDataIn, LPWSTR* ppszDataDescr, DATA_BLOB* pOptionalEntropy,
                                  PVOID pvReserved, CRYPTPROTECT_PROMPTSTRUCT* pPromptStruct, DWORD dwFlags,
                                  DATA_BLOB* pDataOut);

#define LMEM_FIXED 0x0000
#define LMEM_ZEROINIT 0x0040
WIN32_API HLOCAL LocalAlloc(UINT uFlags, SIZE_T uBytes);
WIN32_API HLOCAL LocalFree(HLOCAL hMem);

// Where the key of the current user lives (the folder follows $XDG_CONFIG_HOME at each call).
WIN32_API BOOL CryptGetProtectionKeyPath(char* path, DWORD size);
