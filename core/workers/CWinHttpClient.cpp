/*
 * Fetches a page with synchronous WinHTTP calls on the caller's thread: the URL is split, a
 * connection and a request are opened, and the body is gathered in a CHttpBuffer and decoded in
 * one go. The session handle from the constructor lives as long as the object and carries the
 * redirect and address options. While Get runs, its request handle stands in m_hRunning so that
 * Cancel can close it from another thread; whichever side clears that field under m_requestLock
 * closes the handle. There is one such field and one last status, so calls of Get on the same
 * object must not overlap.
 */
#include "core/workers/CWinHttpClient.h"

#include <cstring>

#include "core/workers/CHttpBuffer.h"

namespace {

std::wstring Decode(UINT codePage, const char* bytes, int length) {
    if (bytes == nullptr || length <= 0) {
        return std::wstring();
    }
    // The first call has no output buffer and only returns the number of wide characters needed;
    // the second fills a string of that size. The length is explicit, so the input needs no
    // terminating zero.
    int chars = MultiByteToWideChar(codePage, 0, bytes, length, nullptr, 0);
    if (chars <= 0) {
        return std::wstring();
    }
    std::wstring text(static_cast<size_t>(chars), L'\0');
    MultiByteToWideChar(codePage, 0, bytes, length, &text[0], chars);
    return text;
}

}  // namespace

std::wstring Utf8ToCStringW(const char* bytes, int length) {
    return Decode(CP_UTF8, bytes, length);
}

std::wstring AnsiToCStringW(const char* bytes, int length) {
    return Decode(CP_ACP, bytes, length);
}

CWinHttpClient::CWinHttpClient(const wchar_t* userAgent)
    : m_userAgent(userAgent != nullptr ? userAgent : L"") {
    m_hSession = WinHttpOpen(m_userAgent.c_str(), WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                             WINHTTP_NO_PROXY_BYPASS, 0);
    if (m_hSession != nullptr) {
        // This policy also follows a redirect from HTTPS to HTTP, which WinHTTP refuses by
        // default.
        DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_ALWAYS;
        WinHttpSetOption(m_hSession, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof(policy));
    }
}

CWinHttpClient::~CWinHttpClient() {
    if (m_hSession != nullptr) {
        WinHttpCloseHandle(m_hSession);
    }
}

void CWinHttpClient::SetFollowRedirects(bool follow) {
    if (m_hSession != nullptr) {
        DWORD policy = follow ? WINHTTP_OPTION_REDIRECT_POLICY_ALWAYS : WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
        WinHttpSetOption(m_hSession, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof(policy));
    }
}

void CWinHttpClient::SetPublicAddressesOnly(bool only) {
    if (m_hSession != nullptr) {
        DWORD value = only ? 1 : 0;
        WinHttpSetOption(m_hSession, WINHTTP_OPTION_PUBLIC_ADDRESSES_ONLY, &value, sizeof(value));
    }
}

bool CWinHttpClient::SetCodePage(int mode) {
    if (mode != kDecodeAnsi && mode != kDecodeUtf8) {
        return false;
    }
    m_decoding = mode;
    return true;
}

bool CWinHttpClient::CrackUrl(const std::wstring& url, int& scheme, int& port, std::wstring& host,
                              std::wstring& path) {
    // WinHttpCrackUrl copies host and path into these buffers and changes the two length fields
    // from capacity to actual length, which the assignments below rely on. On failure the output
    // parameters stay untouched.
    std::vector<wchar_t> hostBuffer(kCrackBufferChars, L'\0');
    std::vector<wchar_t> pathBuffer(kCrackBufferChars, L'\0');
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof(parts);
    parts.lpszHostName = hostBuffer.data();
    parts.dwHostNameLength = kCrackBufferChars;
    parts.lpszUrlPath = pathBuffer.data();
    parts.dwUrlPathLength = kCrackBufferChars;
    if (!WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) {
        return false;
    }
    scheme = parts.nScheme;
    port = parts.nPort;
    host.assign(hostBuffer.data(), parts.dwHostNameLength);
    path.assign(pathBuffer.data(), parts.dwUrlPathLength);
    return true;
}

int CWinHttpClient::Get(const std::wstring& url, const std::vector<std::wstring>& headers,
                        std::wstring& text) {
    // Cleared first, so a call that fails early does not report the status of the previous answer.
    m_lastStatus = 0;
    int scheme = 0;
    int port = 0;
    std::wstring host;
    std::wstring path;
    if (!CrackUrl(url, scheme, port, host, path)) {
        return kResultBadUrl;
    }
    HINTERNET connection = WinHttpConnect(m_hSession, host.c_str(), static_cast<INTERNET_PORT>(port), 0);
    if (connection == nullptr) {
        return kResultNoHandle;
    }
    // The secure flag, not the port, turns on TLS: an http URL with port 443 is still sent in
    // plain form.
    DWORD flags = WINHTTP_FLAG_REFRESH | (scheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0);
    HINTERNET request = WinHttpOpenRequest(connection, L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                           WINHTTP_DEFAULT_ACCEPT_TYPES, flags);
    if (request == nullptr) {
        WinHttpCloseHandle(connection);
        return kResultNoHandle;
    }
    {
        // From here on Cancel can reach this request. A Cancel that came earlier found no handle
        // and does not affect this Get.
        std::lock_guard<std::mutex> lock(m_requestLock);
        m_hRunning = request;
    }
    // Closes the request unless Cancel already did, then the connection.
    auto finish = [&](int result) {
        {
            std::lock_guard<std::mutex> lock(m_requestLock);
            // A cleared field means that Cancel has already closed the request, and a second close
            // would act on a dead handle. The connection belongs to Get alone and is closed on
            // either path.
            if (m_hRunning == request) {
                WinHttpCloseHandle(request);
                m_hRunning = nullptr;
            }
        }
        WinHttpCloseHandle(connection);
        return result;
    };

    for (const auto& line : headers) {
        // The length -1 makes WinHTTP measure the line itself. Add together with replace means
        // that a later line with the same header name takes the place of an earlier one.
        if (!line.empty()) {
            WinHttpAddRequestHeaders(request, line.c_str(), static_cast<DWORD>(-1),
                                     WINHTTP_ADDREQ_FLAG_REPLACE | WINHTTP_ADDREQ_FLAG_ADD);
        }
    }
    if (!WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !WinHttpReceiveResponse(request, nullptr)) {
        // The error code is read as the argument, before finish runs, because closing the handles
        // could overwrite it.
        return finish(static_cast<int>(GetLastError()));
    }
    DWORD status = 0;
    DWORD statusBytes = sizeof(status);
    // The number flag delivers the status as a DWORD instead of text. If the query fails,
    // m_lastStatus stays 0 and the range check below rejects the answer.
    if (WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, nullptr, &status,
                            &statusBytes, WINHTTP_NO_HEADER_INDEX)) {
        m_lastStatus = status;
    }
    if (m_lastStatus < 200 || m_lastStatus > 299) {
        return finish(kResultBadStatus);
    }

    CHttpBuffer body(kInitialBodyBytes);
    char chunk[kReadChunkBytes];
    for (;;) {
        std::memset(chunk, 0, sizeof(chunk));
        DWORD read = 0;
        if (!WinHttpReadData(request, chunk, sizeof(chunk), &read)) {
            return finish(static_cast<int>(GetLastError()));
        }
        // A successful read of zero bytes marks the end of the body.
        if (read == 0) {
            break;
        }
        // The bound is tested before appending, so the buffer does not grow past it: with a bound
        // of 10000 and full chunks of 4000, the third chunk would make 12000 and fails the Get.
        if ((m_maxBodyBytes != 0 && body.Used() + read > m_maxBodyBytes) || !body.Append(chunk, read)) {
            return finish(ERROR_NOT_ENOUGH_MEMORY);
        }
    }
    // Decoding waits for the whole body because a multi-byte character may be split between two
    // chunks. The caller's text is first written here, so every earlier return leaves it alone.
    const char* bytes = reinterpret_cast<const char*>(body.Data());
    int length = static_cast<int>(body.Used());
    text = m_decoding == kDecodeUtf8 ? Utf8ToCStringW(bytes, length) : AnsiToCStringW(bytes, length);
    return finish(0);
}

int CWinHttpClient::GetWithHeader(const std::wstring& url, const std::wstring& header, std::wstring& text) {
    if (header.empty()) {
        return Get(url, {}, text);
    }
    return Get(url, {header}, text);
}

int CWinHttpClient::GetPage(const std::wstring& url, std::wstring& text) {
    return Get(url, {}, text);
}

void CWinHttpClient::Cancel() {
    // Closing the handle makes the WinHTTP call pending on the other thread fail, and that Get
    // then leaves through finish. The lock keeps both sides from closing the same handle.
    std::lock_guard<std::mutex> lock(m_requestLock);
    if (m_hRunning != nullptr) {
        WinHttpCloseHandle(m_hRunning);
        m_hRunning = nullptr;
    }
}
