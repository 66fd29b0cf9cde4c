// libcurl behind the HTTP calls: one easy handle per transfer, no signals, http and https only.
#include "http_transfer.h"

#include <curl/curl.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace win32 {
namespace http {
namespace {

// Runs one blocking GET per call on a fresh libcurl handle and reduces the result to a single
// Outcome. Get checks the address, sets the options and performs the transfer, during which
// libcurl calls back with a shared TransferState to deliver body bytes, collect header lines,
// report progress and open or close sockets. Another thread may cancel meanwhile: the flag is
// polled by the progress callback, and the registered socket is shut down to wake a blocked read.
constexpr long kMaxRedirects = 10;
constexpr long kStallBytesPerSecond = 1;

// Concurrent first transfers wait here until the one global initialisation has finished, since not
// every libcurl build lets it run in parallel.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Passed to each callback as its user pointer. It borrows the request and response, and must
// outlive the easy handle because cleanup can still call OnCloseSocket.
struct TransferState {
    const Request* request;
    Response* response;
    bool aborted = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<TransferState*>(user);
    size_t bytes = size * count;
    if (state->request->onBody && !state->request->onBody(data, bytes)) {
        // Returning a count other than the one offered makes libcurl fail the transfer with a
        // write error; the flag lets Get tell this deliberate stop from other failures.
        state->aborted = true;
        return 0;
    }
    return bytes;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<TransferState*>(user);
    size_t bytes = size * count;
    // The data libcurl passes has no terminating zero, so the length must be given.
    std::string line(data, bytes);
    if (line.compare(0, 5, "HTTP/") == 0) {
        state->response->headers.clear();  // a new answer after a redirect or a 100 Continue
    }
    state->response->headers += line;
    return bytes;
}

int OnProgress(void* user, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t, curl_off_t) {
    auto* state = static_cast<TransferState*>(user);
    if (state->request->onProgress) {
        state->request->onProgress(static_cast<long long>(downloaded), static_cast<long long>(downloadTotal));
    }
    Cancellation* cancellation = state->request->cancellation;
    // A nonzero result makes libcurl abort. The check follows onProgress, so a cancel made inside
    // that callback takes effect at once.
    return cancellation != nullptr && cancellation->Cancelled() ? 1 : 0;
}

curl_socket_t OnOpenSocket(void* user, curlsocktype, struct curl_sockaddr* address) {
    auto* state = static_cast<TransferState*>(user);
    // Checked at each connection as it is made, on the address it goes to: a name that resolved to a
    // public address a moment ago and to a local one now gets no connection.
    if (state->request->mayConnect &&
        !state->request->mayConnect(&address->addr, static_cast<socklen_t>(address->addrlen))) {
        return CURL_SOCKET_BAD;
    }
    // Close-on-exec keeps the connection from being inherited by programs the process starts.
    curl_socket_t fd = socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (fd != CURL_SOCKET_BAD && state->request->cancellation != nullptr) {
        state->request->cancellation->SetSocket(fd);
    }
    return fd;
}

int OnCloseSocket(void* user, curl_socket_t fd) {
    auto* state = static_cast<TransferState*>(user);
    // Forgotten before it is closed: the system may reuse the number immediately, and a late
    // Cancel would then shut down an unrelated descriptor.
    if (state->request->cancellation != nullptr) {
        state->request->cancellation->ClearSocket(fd);
    }
    return close(fd);
}

// Codes caused by our own callbacks fall to Internal here, so Get handles cancellation and aborts
// first.
Outcome FromCurl(CURLcode code) {
    switch (code) {
        case CURLE_OK:
            return Outcome::Complete;
        case CURLE_URL_MALFORMAT:
            return Outcome::BadUrl;
        case CURLE_UNSUPPORTED_PROTOCOL:
            return Outcome::UnsupportedScheme;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return Outcome::NameNotResolved;
        case CURLE_COULDNT_CONNECT:
            return Outcome::CannotConnect;
        case CURLE_OPERATION_TIMEDOUT:
            return Outcome::Timeout;
        case CURLE_TOO_MANY_REDIRECTS:
            return Outcome::TooManyRedirects;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
            return Outcome::SecureFailure;
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
            return Outcome::ConnectionBroken;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_BAD_CONTENT_ENCODING:
            return Outcome::InvalidResponse;
        default:
            return Outcome::Internal;
    }
}

}  // namespace

void Cancellation::Cancel() {
    // Set before taking the mutex so that no socket slips through: if SetSocket locks first,
    // Cancel finds the descriptor; if Cancel locks first, SetSocket finds the flag. The socket is
    // only shut down, as closing it belongs to OnCloseSocket.
    cancelled_ = true;
    std::lock_guard<std::mutex> lock(mutex_);
    if (socket_ >= 0) {
        shutdown(socket_, SHUT_RDWR);
    }
}

void Cancellation::SetSocket(int fd) {
    std::lock_guard<std::mutex> lock(mutex_);
    socket_ = fd;
    if (cancelled_) {
        shutdown(fd, SHUT_RDWR);
    }
}

void Cancellation::ClearSocket(int fd) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Closing an older connection must not drop the record of a newer one.
    if (socket_ == fd) {
        socket_ = -1;
    }
}

bool IsWebAddress(const std::string& url) {
    return strncasecmp(url.c_str(), "http://", 7) == 0 || strncasecmp(url.c_str(), "https://", 8) == 0;
}

Response Get(const Request& request) {
    Response response;
    if (!IsWebAddress(request.url)) {
        response.outcome =
            request.url.find("://") == std::string::npos ? Outcome::BadUrl : Outcome::UnsupportedScheme;
        return response;
    }
    if (request.cancellation != nullptr && request.cancellation->Cancelled()) {
        response.outcome = Outcome::Cancelled;
        return response;
    }
    GlobalInit();
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        // The outcome is still its default, Internal.
        return response;
    }
    TransferState state{&request, &response};
    bool secure = strncasecmp(request.url.c_str(), "https://", 8) == 0;
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // Keeps libcurl from using signals for timeouts, which is unsafe in a multithreaded process.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    if (request.redirects != Redirects::Never) {
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
        // Starting from https, SameOrSecure refuses a redirect to http; starting from http, it
        // allows both.
        bool keepSecure = request.redirects == Redirects::SameOrSecure && secure;
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, keepSecure ? "https" : "http,https");
    }
    if (!request.useEnvironmentProxy) {
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
    }
    if (!request.userAgent.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERAGENT, request.userAgent.c_str());
    }
    // libcopy keeps only the pointer to this list, so it must stay allocated until the transfer is
    // over.
    struct curl_slist* headers = nullptr;
    for (const auto& line : request.headers) {
        headers = curl_slist_append(headers, line.c_str());
    }
    if (headers != nullptr) {
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    }
    if (request.connectTimeoutMs > 0) {
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    }
    if (request.receiveTimeoutMs > 0) {
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kStallBytesPerSecond);
        // The option counts whole seconds and zero would disable it: 30000 gives 30, 1500 gives 1,
        // and 500 is raised to 1.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, request.receiveTimeoutMs / 1000));
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &state);
    // Progress callbacks are off by default; without this, OnProgress would never run and the
    // cancel flag would not be polled.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, OnOpenSocket);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &state);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, OnCloseSocket);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, &state);

    CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    char* contentType = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType != nullptr) {
        // Copied because the string belongs to the handle and dies with it.
        response.contentType = contentType;
    }
    curl_off_t length = -1;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK) {
        response.contentLength = length;
    }
    // A cancel that arrives after a successful finish does not discard the result.
    if (request.cancellation != nullptr && request.cancellation->Cancelled() && code != CURLE_OK) {
        response.outcome = Outcome::Cancelled;
    } else if (state.aborted) {
        response.outcome = Outcome::Aborted;
    } else {
        response.outcome = FromCurl(code);
    }
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    return response;
}

}  // namespace http
}  // namespace win32
