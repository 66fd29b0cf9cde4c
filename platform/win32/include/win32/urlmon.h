// URLDownloadToFileW over libcurl.
//
// Only http and https addresses are fetched (redirects followed). The answer is written to a temporary
// file beside the target, which takes the target's name only once the whole body has arrived with a 2xx
// status; otherwise nothing is left behind and the result is a failure. The file is the user's alone (0600),
// and an answer longer than 16 MiB, or still coming after five minutes, is refused (INET_E_DOWNLOAD_FAILURE).
#pragma once

#include "win32/types.h"

struct IUnknown;

// The listener of a download's progress. Of the interface's operations the download calls only
// OnProgress, on the downloading thread, with BINDSTATUS_DOWNLOADINGDATA while the body arrives (the
// maximum 0 while the length is unknown) and BINDSTATUS_ENDDOWNLOADDATA once it is complete.
struct IBindStatusCallback {
    virtual HRESULT OnProgress(ULONG ulProgress, ULONG ulProgressMax, ULONG ulStatusCode,
                               LPCWSTR szStatusText) = 0;

protected:
    ~IBindStatusCallback() = default;
};
typedef IBindStatusCallback* LPBINDSTATUSCALLBACK;
#define BINDSTATUS_DOWNLOADINGDATA 5
#define BINDSTATUS_ENDDOWNLOADDATA 6

#ifndef INET_E_INVALID_URL
#define INET_E_INVALID_URL ((HRESULT)0x800C0002L)
#define INET_E_CANNOT_CONNECT ((HRESULT)0x800C0004L)
#define INET_E_RESOURCE_NOT_FOUND ((HRESULT)0x800C0005L)
#define INET_E_DOWNLOAD_FAILURE ((HRESULT)0x800C0008L)
#define INET_E_CONNECTION_TIMEOUT ((HRESULT)0x800C000BL)
#define INET_E_UNKNOWN_PROTOCOL ((HRESULT)0x800C000DL)
#endif

// S_OK when the file is complete. E_INVALIDARG for a null address or path, INET_E_UNKNOWN_PROTOCOL for
// another scheme, INET_E_CANNOT_CONNECT, INET_E_CONNECTION_TIMEOUT, INET_E_RESOURCE_NOT_FOUND for 404 and
// 410, INET_E_DOWNLOAD_FAILURE for any other status outside 2xx or a body cut short, and
// HRESULT_FROM_WIN32 of the file error when the target cannot be written. The callback, when given,
// hears of the progress.
WIN32_API HRESULT URLDownloadToFileW(IUnknown* pCaller, LPCWSTR szURL, LPCWSTR szFileName, DWORD dwReserved,
                                     LPBINDSTATUSCALLBACK lpfnCB);
#define URLDownloadToFile URLDownloadToFileW
