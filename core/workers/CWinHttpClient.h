// A synchronous page client over WinHTTP: GET a URL and decode its body into wide text.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <windows.h>
#include "win32/winhttp.h"

// Decode a byte run with MultiByteToWideChar (UTF-8, respectively the ANSI code page).
std::wstring Utf8ToCStringW(const char* bytes, int length);
std::wstring AnsiToCStringW(const char* bytes, int length);

class CWinHttpClient {
public:
    static constexpr int kDecodeAnsi = 1;
    static constexpr int kDecodeUtf8 = 2;

    // Results of Get besides 0 (success) and the system error codes of a failed exchange.
    static constexpr int kResultBadUrl = 1;
    static constexpr int kResultNoHandle = 2;
    // The server answered with a status outside 2xx: its error page is not the page asked for.
    static constexpr int kResultBadStatus = 3;

    static constexpr DWORD kCrackBufferChars = 2084;
    static constexpr DWORD kReadChunkBytes = 4000;
    static constexpr size_t kInitialBodyBytes = 32000;

    explicit CWinHttpClient(const wchar_t* userAgent);
    ~CWinHttpClient();
    CWinHttpClient(const CWinHttpClient&) = delete;
    CWinHttpClient& operator=(const CWinHttpClient&) = delete;

    // 1 or 2 only; false and no change otherwise.
    bool SetCodePage(int mode);
    bool CrackUrl(const std::wstring& url, int& scheme, int& port, std::wstring& host, std::wstring& path);
    // 0 with the decoded body in text; otherwise text is left as it was.
    int Get(const std::wstring& url, const std::vector<std::wstring>& headers, std::wstring& text);
    int GetWithHeader(const std::wstring& url, const std::wstring& header, std::wstring& text);
    int GetPage(const std::wstring& url, std::wstring& text);

    // Stops a Get running on another thread (it returns ERROR_WINHTTP_OPERATION_CANCELLED or a handle
    // error); later calls of Get are not affected.
    void Cancel();
    // A body longer than this fails the Get with ERROR_NOT_ENOUGH_MEMORY; 0 (the default) sets no bound.
    void SetMaxBodyBytes(size_t bytes) { m_maxBodyBytes = bytes; }
    // Whether redirects are followed (the default); an address chosen by a page is fetched only where
    // it points.
    void SetFollowRedirects(bool follow);
    // Whether connections go only to addresses of the public internet (checked as each is made), for
    // an address a page chose; off by default.
    void SetPublicAddressesOnly(bool only);
    // The HTTP status of the last answer, 0 when none arrived.
    DWORD LastStatus() const { return m_lastStatus; }

private:
    HINTERNET m_hSession = nullptr;
    std::wstring m_userAgent;
    int m_decoding = kDecodeUtf8;
    DWORD m_lastStatus = 0;
    size_t m_maxBodyBytes = 0;
    std::mutex m_requestLock;
    HINTERNET m_hRunning = nullptr;  // the request Cancel closes
};
