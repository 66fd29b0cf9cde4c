// WinHTTP, synchronous, over libcurl: sessions, connections and requests as handles.
//
// A request runs when WinHttpReceiveResponse is called: the answer's headers and body are read then, and
// WinHttpReadData hands out the body. Closing a request handle from another thread while it runs cancels
// it (ERROR_WINHTTP_OPERATION_CANCELLED). Only http and https are spoken; with
// WINHTTP_ACCESS_TYPE_NO_PROXY the environment's proxy settings are not used either.
#pragma once

#include "win32/types.h"

typedef LPVOID HINTERNET;
typedef HINTERNET* LPHINTERNET;
typedef WORD INTERNET_PORT;
typedef int INTERNET_SCHEME;

#define INTERNET_DEFAULT_PORT 0
#define INTERNET_DEFAULT_HTTP_PORT 80
#define INTERNET_DEFAULT_HTTPS_PORT 443
#define INTERNET_SCHEME_HTTP 1
#define INTERNET_SCHEME_HTTPS 2

#define WINHTTP_ACCESS_TYPE_DEFAULT_PROXY 0
#define WINHTTP_ACCESS_TYPE_NO_PROXY 1
#define WINHTTP_ACCESS_TYPE_NAMED_PROXY 3
#define WINHTTP_NO_PROXY_NAME ((LPCWSTR) nullptr)
#define WINHTTP_NO_PROXY_BYPASS ((LPCWSTR) nullptr)
#define WINHTTP_NO_REFERER ((LPCWSTR) nullptr)
#define WINHTTP_DEFAULT_ACCEPT_TYPES ((LPCWSTR*)nullptr)
#define WINHTTP_NO_ADDITIONAL_HEADERS ((LPCWSTR) nullptr)
#define WINHTTP_NO_REQUEST_DATA ((LPVOID) nullptr)
#define WINHTTP_HEADER_NAME_BY_INDEX ((LPCWSTR) nullptr)
#define WINHTTP_NO_HEADER_INDEX ((LPDWORD) nullptr)

#define WINHTTP_FLAG_ASYNC 0x10000000u
#define WINHTTP_FLAG_SECURE 0x00800000u
#define WINHTTP_FLAG_ESCAPE_PERCENT 0x00000004u
#define WINHTTP_FLAG_BYPASS_PROXY_CACHE 0x00000100u
#define WINHTTP_FLAG_REFRESH WINHTTP_FLAG_BYPASS_PROXY_CACHE

#define WINHTTP_ADDREQ_FLAG_ADD_IF_NEW 0x10000000u
#define WINHTTP_ADDREQ_FLAG_ADD 0x20000000u
#define WINHTTP_ADDREQ_FLAG_REPLACE 0x80000000u

#define WINHTTP_OPTION_REDIRECT_POLICY 88
#define WINHTTP_OPTION_REDIRECT_POLICY_NEVER 0
#define WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP 1
#define WINHTTP_OPTION_REDIRECT_POLICY_ALWAYS 2

// Our own option, not the system's: a DWORD; non-zero makes the requests of the handle connect only to
// addresses of the public internet (win32/address_scope.h), checked as each connection is made, so
// a name that resolves to this machine or its network fails to connect (ERROR_WINHTTP_CANNOT_CONNECT).
// For addresses a page or a peer chooses.
#define WINHTTP_OPTION_PUBLIC_ADDRESSES_ONLY 0x4B560001

#define WINHTTP_QUERY_STATUS_CODE 19
#define WINHTTP_QUERY_CONTENT_TYPE 1
#define WINHTTP_QUERY_CONTENT_LENGTH 5
#define WINHTTP_QUERY_RAW_HEADERS_CRLF 22
#define WINHTTP_QUERY_FLAG_NUMBER 0x20000000u

#define ERROR_WINHTTP_TIMEOUT 12002L
#define ERROR_WINHTTP_INTERNAL_ERROR 12004L
#define ERROR_WINHTTP_INVALID_URL 12005L
#define ERROR_WINHTTP_UNRECOGNIZED_SCHEME 12006L
#define ERROR_WINHTTP_NAME_NOT_RESOLVED 12007L
#define ERROR_WINHTTP_INVALID_OPTION 12009L
#define ERROR_WINHTTP_OPERATION_CANCELLED 12017L
#define ERROR_WINHTTP_INCORRECT_HANDLE_TYPE 12018L
#define ERROR_WINHTTP_INCORRECT_HANDLE_STATE 12019L
#define ERROR_WINHTTP_CANNOT_CONNECT 12029L
#define ERROR_WINHTTP_CONNECTION_ERROR 12030L
#define ERROR_WINHTTP_HEADER_NOT_FOUND 12150L
#define ERROR_WINHTTP_INVALID_SERVER_RESPONSE 12152L
#define ERROR_WINHTTP_REDIRECT_FAILED 12156L
#define ERROR_WINHTTP_SECURE_FAILURE 12175L

typedef struct _URL_COMPONENTS {
    DWORD dwStructSize;
    LPWSTR lpszScheme;
    DWORD dwSchemeLength;
    INTERNET_SCHEME nScheme;
    LPWSTR lpszHostName;
    DWORD dwHostNameLength;
    INTERNET_PORT nPort;
    LPWSTR lpszUserName;
    DWORD dwUserNameLength;
    LPWSTR lpszPassword;
    DWORD dwPasswordLength;
    LPWSTR lpszUrlPath;
    DWORD dwUrlPathLength;
    LPWSTR lpszExtraInfo;
    DWORD dwExtraInfoLength;
} URL_COMPONENTS, *LPURL_COMPONENTS;
typedef URL_COMPONENTS URL_COMPONENTSW;

WIN32_API HINTERNET WinHttpOpen(LPCWSTR pszAgentW, DWORD dwAccessType, LPCWSTR pszProxyW,
                                LPCWSTR pszProxyBypassW, DWORD dwFlags);
WIN32_API HINTERNET WinHttpConnect(HINTERNET hSession, LPCWSTR pswzServerName, INTERNET_PORT nServerPort,
                                   DWORD dwReserved);
WIN32_API HINTERNET WinHttpOpenRequest(HINTERNET hConnect, LPCWSTR pwszVerb, LPCWSTR pwszObjectName,
                                       LPCWSTR pwszVersion, LPCWSTR pwszReferrer, LPCWSTR* ppwszAcceptTypes,
                                       DWORD dwFlags);
// Header lines separated by CR LF; dwHeadersLength (DWORD)-1 for zero-terminated text.
WIN32_API BOOL WinHttpAddRequestHeaders(HINTERNET hRequest, LPCWSTR lpszHeaders, DWORD dwHeadersLength,
                                        DWORD dwModifiers);
WIN32_API BOOL WinHttpSendRequest(HINTERNET hRequest, LPCWSTR lpszHeaders, DWORD dwHeadersLength,
                                  LPVOID lpOptional, DWORD dwOptionalLength, DWORD dwTotalLength,
                                  DWORD_PTR dwContext);
WIN32_API BOOL WinHttpReceiveResponse(HINTERNET hRequest, LPVOID lpReserved);
WIN32_API BOOL WinHttpQueryDataAvailable(HINTERNET hRequest, LPDWORD lpdwNumberOfBytesAvailable);
// 0 bytes read with TRUE: the body is complete. A body cut short fails once its bytes are read.
WIN32_API BOOL WinHttpReadData(HINTERNET hRequest, LPVOID lpBuffer, DWORD dwNumberOfBytesToRead,
                               LPDWORD lpdwNumberOfBytesRead);
WIN32_API BOOL WinHttpQueryHeaders(HINTERNET hRequest, DWORD dwInfoLevel, LPCWSTR pwszName, LPVOID lpBuffer,
                                   LPDWORD lpdwBufferLength, LPDWORD lpdwIndex);
WIN32_API BOOL WinHttpSetOption(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength);
// Time-outs in milliseconds (0: none) for the session or one request.
WIN32_API BOOL WinHttpSetTimeouts(HINTERNET hInternet, int nResolveTimeout, int nConnectTimeout,
                                  int nSendTimeout, int nReceiveTimeout);
WIN32_API BOOL WinHttpCloseHandle(HINTERNET hInternet);
// dwUrlLength 0: zero-terminated. A component with a buffer is copied into it (its length in characters on
// entry, without the zero on return); without a buffer but with a non-zero length it points into the URL.
// When the extra information is not asked for, it stays part of the path.
WIN32_API BOOL WinHttpCrackUrl(LPCWSTR pwszUrl, DWORD dwUrlLength, DWORD dwFlags,
                               LPURL_COMPONENTS lpUrlComponents);
