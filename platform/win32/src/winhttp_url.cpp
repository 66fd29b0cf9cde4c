// WinHttpCrackUrl: an http or https address split into its parts.
#include <cwchar>
#include <cwctype>
#include <string>

#include "win32/winhttp.h"

namespace {

// A range inside the address, counted in characters. The default, an empty range at 0, stands for
// a part that is absent, such as the user name in an address without one.
struct Part {
    size_t pos = 0;
    size_t length = 0;
};

// Only the address side is lowered, so the scheme argument must be lower-case. Comparing lengths
// first keeps "http" from matching "https".
bool SchemeIs(const wchar_t* url, size_t length, const wchar_t* scheme) {
    size_t n = std::wcslen(scheme);
    if (length != n) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (std::towlower(static_cast<wint_t>(url[i])) != static_cast<wint_t>(scheme[i])) {
            return false;
        }
    }
    return true;
}

// Hands out one part: copied into the caller's buffer, or pointing into the address, or not at all.
bool Give(const wchar_t* url, const Part& part, LPWSTR* text, DWORD* length) {
    if (*text == nullptr) {
        // A null pointer with a nonzero length asks for a pointer into the address, which is not
        // terminated at the end of the part. A null pointer with length 0 means the part is not
        // wanted.
        if (*length != 0) {
            *text = const_cast<LPWSTR>(url + part.pos);
            *length = static_cast<DWORD>(part.length);
        }
        return true;
    }
    // On entry the length is the buffer's capacity including the terminator; on success it becomes
    // the length without it. A 4-character host needs a capacity of 5 and reports 4.
    if (*length < part.length + 1) {
        *length = static_cast<DWORD>(part.length + 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    std::wmemcpy(*text, url + part.pos, part.length);
    (*text)[part.length] = L'\0';
    *length = static_cast<DWORD>(part.length);
    return true;
}

}  // namespace

BOOL WinHttpCrackUrl(LPCWSTR pwszUrl, DWORD dwUrlLength, DWORD, LPURL_COMPONENTS lpUrlComponents) {
    if (pwszUrl == nullptr || lpUrlComponents == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A length of 0 means the address is null-terminated. The searches run on a copy of exactly
    // this size, so they do not read past a given length.
    size_t size = dwUrlLength != 0 ? dwUrlLength : std::wcslen(pwszUrl);
    std::wstring url(pwszUrl, size);
    size_t schemeEnd = url.find(L"://");
    if (schemeEnd == std::wstring::npos) {
        SetLastError(ERROR_WINHTTP_UNRECOGNIZED_SCHEME);
        return FALSE;
    }
    INTERNET_SCHEME scheme = 0;
    INTERNET_PORT defaultPort = 0;
    if (SchemeIs(pwszUrl, schemeEnd, L"http")) {
        scheme = INTERNET_SCHEME_HTTP;
        defaultPort = INTERNET_DEFAULT_HTTP_PORT;
    } else if (SchemeIs(pwszUrl, schemeEnd, L"https")) {
        scheme = INTERNET_SCHEME_HTTPS;
        defaultPort = INTERNET_DEFAULT_HTTPS_PORT;
    } else {
        SetLastError(ERROR_WINHTTP_UNRECOGNIZED_SCHEME);
        return FALSE;
    }
    size_t authorityStart = schemeEnd + 3;
    size_t authorityEnd = url.find_first_of(L"/?#", authorityStart);
    if (authorityEnd == std::wstring::npos) {
        authorityEnd = size;
    }
    Part user, password, host;
    size_t hostStart = authorityStart;
    // The last @ of the authority separates the login from the host, so a password may itself
    // contain one. The first colon before it ends the user name, and later colons belong to the
    // password.
    size_t at = url.rfind(L'@', authorityEnd == 0 ? 0 : authorityEnd - 1);
    if (at != std::wstring::npos && at >= authorityStart && at < authorityEnd) {
        size_t colon = url.find(L':', authorityStart);
        size_t userEnd = colon != std::wstring::npos && colon < at ? colon : at;
        user = Part{authorityStart, userEnd - authorityStart};
        if (userEnd < at) {
            password = Part{userEnd + 1, at - userEnd - 1};
        }
        hostStart = at + 1;
    }
    size_t hostEnd = authorityEnd;
    size_t portStart = std::wstring::npos;
    // An IPv6 address contains colons, so the port is looked for only after the closing bracket.
    // The brackets stay in the host: "[::1]:80" gives "[::1]".
    if (hostStart < authorityEnd && url[hostStart] == L'[') {
        size_t close = url.find(L']', hostStart);
        if (close == std::wstring::npos || close >= authorityEnd) {
            SetLastError(ERROR_WINHTTP_INVALID_URL);
            return FALSE;
        }
        hostEnd = close + 1;
        if (hostEnd < authorityEnd) {
            if (url[hostEnd] != L':') {
                SetLastError(ERROR_WINHTTP_INVALID_URL);
                return FALSE;
            }
            portStart = hostEnd + 1;
        }
    } else {
        size_t colon = url.find(L':', hostStart);
        if (colon != std::wstring::npos && colon < authorityEnd) {
            hostEnd = colon;
            portStart = colon + 1;
        }
    }
    host = Part{hostStart, hostEnd - hostStart};
    if (host.length == 0) {
        SetLastError(ERROR_WINHTTP_INVALID_URL);
        return FALSE;
    }
    INTERNET_PORT port = defaultPort;
    if (portStart != std::wstring::npos) {
        unsigned long value = 0;
        // An empty port is refused. Five digits at most keep the value at 99999 or less, so the
        // sum below cannot overflow before the range check.
        if (portStart == authorityEnd || authorityEnd - portStart > 5) {
            SetLastError(ERROR_WINHTTP_INVALID_URL);
            return FALSE;
        }
        for (size_t i = portStart; i < authorityEnd; ++i) {
            if (url[i] < L'0' || url[i] > L'9') {
                SetLastError(ERROR_WINHTTP_INVALID_URL);
                return FALSE;
            }
            value = value * 10 + static_cast<unsigned long>(url[i] - L'0');
        }
        if (value == 0 || value > 65535) {
            SetLastError(ERROR_WINHTTP_INVALID_URL);
            return FALSE;
        }
        port = static_cast<INTERNET_PORT>(value);
    }
    // When the caller does not ask for the extra part, the query and fragment stay in the path:
    // "/a?b#c" as a whole instead of "/a" and "?b#c".
    bool wantsExtra = lpUrlComponents->lpszExtraInfo != nullptr || lpUrlComponents->dwExtraInfoLength != 0;
    size_t extraStart = url.find_first_of(L"?#", authorityEnd);
    if (extraStart == std::wstring::npos) {
        extraStart = size;
    }
    Part path{authorityEnd, (wantsExtra ? extraStart : size) - authorityEnd};
    Part extra{extraStart, wantsExtra ? size - extraStart : 0};
    Part schemePart{0, schemeEnd};

    URL_COMPONENTS& c = *lpUrlComponents;
    // Stops at the first buffer that is too small. Parts before it are already filled in by then,
    // while the scheme number and port are set only on full success.
    if (!Give(pwszUrl, schemePart, &c.lpszScheme, &c.dwSchemeLength) ||
        !Give(pwszUrl, host, &c.lpszHostName, &c.dwHostNameLength) ||
        !Give(pwszUrl, user, &c.lpszUserName, &c.dwUserNameLength) ||
        !Give(pwszUrl, password, &c.lpszPassword, &c.dwPasswordLength) ||
        !Give(pwszUrl, path, &c.lpszUrlPath, &c.dwUrlPathLength) ||
        (wantsExtra && !Give(pwszUrl, extra, &c.lpszExtraInfo, &c.dwExtraInfoLength))) {
        return FALSE;
    }
    c.nScheme = scheme;
    c.nPort = port;
    return TRUE;
}
