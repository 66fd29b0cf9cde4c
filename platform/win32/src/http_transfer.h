// One HTTP GET over libcurl, shared by WinHTTP and URL download (internal to the stand-in).
#pragma once

#include <sys/socket.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace win32 {
namespace http {

// Lets another thread stop a running transfer at once: the flag is read by libcurl's progress callback
// and the open connection is shut down so that a blocked read returns.
class Cancellation {
public:
    void Cancel();
    bool Cancelled() const { return cancelled_.load(); }
    // Called by the transfer as connections open and close.
    void SetSocket(int fd);
    void ClearSocket(int fd);

private:
    std::atomic<bool> cancelled_{false};
    std::mutex mutex_;
    int socket_ = -1;
};

enum class Redirects { Never, SameOrSecure, Always };

struct Request {
    std::string url;  // http:// or https:// only
    std::string userAgent;
    std::vector<std::string> headers;  // "Name: value"
    bool useEnvironmentProxy = false;
    Redirects redirects = Redirects::SameOrSecure;
    long connectTimeoutMs = 60000;
    long receiveTimeoutMs = 30000;  // the longest stall without a byte; 0: none
    Cancellation* cancellation = nullptr;
    // When set, every connection goes only to an address it accepts; a refused one is not connected.
    std::function<bool(const sockaddr* address, socklen_t length)> mayConnect;
    // Body bytes as they arrive; false stops the transfer (Outcome::Aborted).
    std::function<bool(const char* data, size_t size)> onBody;
    // Bytes of the body received so far and the whole body's length (0 while unknown), now and then.
    std::function<void(long long received, long long total)> onProgress;
};

enum class Outcome {
    Complete,
    BadUrl,
    UnsupportedScheme,
    NameNotResolved,
    CannotConnect,
    Timeout,
    Cancelled,
    Aborted,  // onBody asked to stop
    TooManyRedirects,
    SecureFailure,
    ConnectionBroken,  // includes a body cut short
    InvalidResponse,
    Internal
};

struct Response {
    Outcome outcome = Outcome::Internal;
    long status = 0;          // of the last answer; 0 when none arrived
    std::string headers;      // the last answer's header lines, CR LF separated
    std::string contentType;  // empty when not given
    long long contentLength = -1;
};

Response Get(const Request& request);

// True for addresses that start with http:// or https:// (any case).
bool IsWebAddress(const std::string& url);

}  // namespace http
}  // namespace win32
