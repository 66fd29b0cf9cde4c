// URLDownloadToFileW: the body goes to a temporary file beside the target, renamed over it when complete.
#include "win32/urlmon.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>

#include "codepage_internal.h"
#include "http_transfer.h"
#include "file_internal.h"

namespace {

namespace http = win32::http;

// Downloads one web address into a local file and reports the outcome as an HRESULT. The arguments
// are checked and the path translated, then http::Get feeds body blocks to a lambda that writes
// them to the temporary file and can stop the transfer. Two flags shared with that lambda outrank
// the transfer's own outcome when the result is chosen. Closing, renaming and the last progress
// call follow in that order, and a failed result removes the temporary file.
constexpr long kConnectTimeoutMs = 30000;
constexpr long kStallTimeoutMs = 60000;
// Any address in a message can be downloaded, so one answer must not be able to fill the disk.
constexpr size_t kMaxDownloadBytes = 16u * 1024 * 1024;
// A server that sends a byte now and then would hold a download, and the worker doing it, for ever.
constexpr auto kMaxDownloadTime = std::chrono::minutes(5);

// The transport outcome is judged first, as the HTTP status counts only for a complete answer. A
// complete 204 gives S_OK, a 410 gives INET_E_RESOURCE_NOT_FOUND and a 500 gives
// INET_E_DOWNLOAD_FAILURE.
HRESULT ResultOf(const http::Response& response) {
    switch (response.outcome) {
        case http::Outcome::Complete:
            break;
        case http::Outcome::BadUrl:
            return INET_E_INVALID_URL;
        case http::Outcome::UnsupportedScheme:
            return INET_E_UNKNOWN_PROTOCOL;
        case http::Outcome::NameNotResolved:
        case http::Outcome::CannotConnect:
            return INET_E_CANNOT_CONNECT;
        case http::Outcome::Timeout:
            return INET_E_CONNECTION_TIMEOUT;
        default:
            return INET_E_DOWNLOAD_FAILURE;
    }
    if (response.status == 404 || response.status == 410) {
        return INET_E_RESOURCE_NOT_FOUND;
    }
    if (response.status < 200 || response.status > 299) {
        return INET_E_DOWNLOAD_FAILURE;
    }
    return S_OK;
}

// Everything the descriptor is given is written; false on the first failing write.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        // A write may take only part of the data, so the loop moves on by what was accepted; one
        // interrupted by a signal is repeated.
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

HRESULT URLDownloadToFileW(IUnknown*, LPCWSTR szURL, LPCWSTR szFileName, DWORD, LPBINDSTATUSCALLBACK lpfnCB) {
    if (szURL == nullptr || szFileName == nullptr || szURL[0] == L'\0' || szFileName[0] == L'\0') {
        return E_INVALIDARG;
    }
    std::string url = win32::text::WideToUtf8(szURL);
    if (!http::IsWebAddress(url)) {
        // Text without "://" counts as malformed, text with it as a scheme that is not handled.
        return url.find("://") == std::string::npos ? INET_E_INVALID_URL : INET_E_UNKNOWN_PROTOCOL;
    }
    std::string target;
    if (!win32::file::NativePath(szFileName, target)) {
        return E_INVALIDARG;
    }
    std::string temporary = target + ".part-XXXXXX";
    // mkostemp replaces the six X characters in place, so the string holds the real name
    // afterwards. Sharing the target's directory keeps the later rename within one file system.
    int fd = mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0) {
        return HRESULT_FROM_WIN32(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                                      : ERROR_ACCESS_DENIED);
    }
    // mkostemp made the file 0600: downloads land in the user's own folders and stay the user's alone.
    bool writeFailed = false;
    bool beyondLimits = false;
    size_t received = 0;
    http::Request request;
    request.url = url;
    request.redirects = http::Redirects::Always;
    request.useEnvironmentProxy = true;
    request.connectTimeoutMs = kConnectTimeoutMs;
    request.receiveTimeoutMs = kStallTimeoutMs;
    const auto deadline = std::chrono::steady_clock::now() + kMaxDownloadTime;
    request.onBody = [&](const char* data, size_t size) {
        // Subtracting from the limit cannot wrap, because received never exceeds it. With 100
        // bytes left, a block of 101 is refused whole.
        if (size > kMaxDownloadBytes - received || std::chrono::steady_clock::now() > deadline) {
            beyondLimits = true;
            return false;
        }
        received += size;
        if (!WriteAll(fd, data, size)) {
            writeFailed = true;
            return false;
        }
        return true;
    };
    if (lpfnCB != nullptr) {
        request.onProgress = [&](long long got, long long total) {
            // Progress counts are 64-bit but the callback takes 32: -1 becomes 0 and 5,000,000,000
            // becomes 0xFFFFFFFF.
            const auto clamp = [](long long n) {
                return static_cast<ULONG>(n < 0 ? 0 : n > 0xFFFFFFFFLL ? 0xFFFFFFFFLL : n);
            };
            lpfnCB->OnProgress(clamp(got), clamp(total), BINDSTATUS_DOWNLOADINGDATA, szURL);
        };
    }
    http::Response response = http::Get(request);
    HRESULT result = beyondLimits  ? INET_E_DOWNLOAD_FAILURE
                     : writeFailed ? HRESULT_FROM_WIN32(ERROR_WRITE_FAULT)
                                   : ResultOf(response);
    // Closing can report a delayed write error, which must stop the rename but not hide an earlier
    // failure.
    if (close(fd) != 0 && SUCCEEDED(result)) {
        result = HRESULT_FROM_WIN32(ERROR_WRITE_FAULT);
    }
    if (SUCCEEDED(result) && std::rename(temporary.c_str(), target.c_str()) != 0) {
        result = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    }
    if (FAILED(result)) {
        unlink(temporary.c_str());
    } else if (lpfnCB != nullptr) {
        lpfnCB->OnProgress(static_cast<ULONG>(received), static_cast<ULONG>(received),
                           BINDSTATUS_ENDDOWNLOADDATA, szURL);
    }
    return result;
}
