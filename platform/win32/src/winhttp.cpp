// WinHTTP handles over the libcurl transfer: a request runs in WinHttpReceiveResponse and its body is
// kept for WinHttpReadData.
#include "win32/winhttp.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "codepage_internal.h"
#include "win32/address_scope.h"
#include "http_transfer.h"

namespace {

using win32::text::WideToUtf8;
namespace http = win32::http;

// A page larger than this is refused rather than held in memory.
constexpr size_t kMaxBodyBytes = 64u * 1024u * 1024u;
// Handles are counters, not pointers: the first is 0x10000, the next 0x10008. Zero is not handed
// out, so a null handle fails the lookup.
constexpr ULONG_PTR kFirstHandle = 0x10000;
constexpr ULONG_PTR kHandleStep = 8;

// The values used when WinHttpSetTimeouts is not called: 60 seconds to connect and 30 seconds to
// receive.
struct Timeouts {
    long connectMs = 60000;
    long receiveMs = 30000;
};

// The virtual destructor makes the handle types polymorphic, which Get and WinHttpCloseHandle need
// for their dynamic casts.
struct Object {
    virtual ~Object() = default;
};

// What a session hands its new requests and a request may change for itself.
struct Settings : Object {
    DWORD redirectPolicy = WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
    bool publicAddressesOnly = false;
    Timeouts timeouts;
};

// The agent and the proxy choice are fixed when the session is opened and read through the
// connection when a request runs, unlike the inherited settings, which are copied into each
// request.
struct Session : Settings {
    std::string agent;
    bool noProxy = false;
};

// Holds its session by shared pointer, as a request holds its connection, so closing a parent
// handle leaves the children working.
struct Connection : Object {
    std::shared_ptr<Session> session;
    std::string host;
    INTERNET_PORT port = 0;
};

// Moves forward through two flags: sent, then received. The response, body and readPos have
// meaning only once received is set, and readPos stays between 0 and body.size().
struct HttpRequest : Settings {
    std::shared_ptr<Connection> connection;
    std::string path;
    bool secure = false;
    std::vector<std::pair<std::string, std::string>> headers;
    bool sent = false;
    bool received = false;
    http::Response response;
    std::string body;
    size_t readPos = 0;
    DWORD bodyError = 0;  // reported once the bytes that did arrive are read
    http::Cancellation cancellation;
};

// Guards the handle table and the counter only. The fields of the objects themselves are not
// covered by it.
std::mutex g_mutex;
std::map<ULONG_PTR, std::shared_ptr<Object>> g_handles;
ULONG_PTR g_nextHandle = kFirstHandle;

// The counter only goes up, so the value of a closed handle is not given to a later object and a
// stale handle fails in Get.
HINTERNET AddHandle(std::shared_ptr<Object> object) {
    std::lock_guard<std::mutex> lock(g_mutex);
    ULONG_PTR value = g_nextHandle;
    g_nextHandle += kHandleStep;
    g_handles[value] = std::move(object);
    return reinterpret_cast<HINTERNET>(value);
}

// Looks a handle up and returns a shared owner, so the object outlives a WinHttpCloseHandle on
// another thread while a call is using it. An unknown handle and a handle of the wrong kind set
// different errors. T may be a base: Get<Settings> accepts both sessions and requests but refuses
// connections.
template <typename T>
std::shared_ptr<T> Get(HINTERNET handle) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_handles.find(reinterpret_cast<ULONG_PTR>(handle));
    if (it == g_handles.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto typed = std::dynamic_pointer_cast<T>(it->second);
    if (!typed) {
        SetLastError(ERROR_WINHTTP_INCORRECT_HANDLE_TYPE);
    }
    return typed;
}

// Translates the result of a transfer into the error code a WinHTTP caller expects. Internal, and
// a value outside the list, falls through to the internal error at the end.
DWORD ErrorOf(http::Outcome outcome) {
    switch (outcome) {
        case http::Outcome::Complete:
            return ERROR_SUCCESS;
        case http::Outcome::BadUrl:
            return ERROR_WINHTTP_INVALID_URL;
        case http::Outcome::UnsupportedScheme:
            return ERROR_WINHTTP_UNRECOGNIZED_SCHEME;
        case http::Outcome::NameNotResolved:
            return ERROR_WINHTTP_NAME_NOT_RESOLVED;
        case http::Outcome::CannotConnect:
            return ERROR_WINHTTP_CANNOT_CONNECT;
        case http::Outcome::Timeout:
            return ERROR_WINHTTP_TIMEOUT;
        case http::Outcome::Cancelled:
            return ERROR_WINHTTP_OPERATION_CANCELLED;
        case http::Outcome::Aborted:
            return ERROR_NOT_ENOUGH_MEMORY;
        case http::Outcome::TooManyRedirects:
            return ERROR_WINHTTP_REDIRECT_FAILED;
        case http::Outcome::SecureFailure:
            return ERROR_WINHTTP_SECURE_FAILURE;
        case http::Outcome::ConnectionBroken:
            return ERROR_WINHTTP_CONNECTION_ERROR;
        case http::Outcome::InvalidResponse:
            return ERROR_WINHTTP_INVALID_SERVER_RESPONSE;
        case http::Outcome::Internal:
            break;
    }
    return ERROR_WINHTTP_INTERNAL_ERROR;
}

// Callers split on LF only, so the CR of a CRLF ending is removed here along with the blanks. Text
// made of blanks and tabs gives an empty string.
std::string Trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return std::string();
    }
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// Bytes that a URL cannot carry as they are (spaces, controls, non-ASCII) are percent-encoded.
std::string EscapeForUrl(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c <= 0x20 || c >= 0x7F) {
            char buffer[4];
            std::snprintf(buffer, sizeof(buffer), "%%%02X", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Sizes are in bytes. A buffer that is too small gets the size needed with the terminator; success
// reports the size without it. With a 4-byte wchar_t, "text/html" needs 40 bytes and reports 36.
// The caller must have checked that bufferBytes is not null.
bool CopyText(const std::wstring& text, LPVOID buffer, LPDWORD bufferBytes) {
    DWORD needed = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    if (buffer == nullptr || *bufferBytes < needed) {
        *bufferBytes = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    std::memcpy(buffer, text.c_str(), needed);
    *bufferBytes = needed - sizeof(wchar_t);
    return true;
}

// The value of a header of the final answer, or false when it has none.
bool FindHeader(const std::string& headers, const char* name, std::string* value) {
    size_t start = 0;
    size_t length = std::strlen(name);
    while (start < headers.size()) {
        size_t end = headers.find('\n', start);
        if (end == std::string::npos) {
            end = headers.size();
        }
        std::string line = headers.substr(start, end - start);
        // The size test comes first so that line[length] exists. The colon must follow the name
        // directly, so a longer header name that merely starts with this one does not match. The
        // first matching line wins.
        if (line.size() > length && strncasecmp(line.c_str(), name, length) == 0 && line[length] == ':') {
            *value = Trim(line.substr(length + 1));
            return true;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace

// Nothing touches the network here. The two proxy strings are ignored; only the access type
// decides whether the environment's proxy may be used later.
HINTERNET WinHttpOpen(LPCWSTR pszAgentW, DWORD dwAccessType, LPCWSTR, LPCWSTR, DWORD dwFlags) {
    if (dwFlags & WINHTTP_FLAG_ASYNC) {
        SetLastError(ERROR_INVALID_PARAMETER);  // only the synchronous form is offered
        return nullptr;
    }
    auto session = std::make_shared<Session>();
    session->agent = pszAgentW != nullptr ? WideToUtf8(pszAgentW) : std::string();
    session->noProxy = dwAccessType == WINHTTP_ACCESS_TYPE_NO_PROXY;
    return AddHandle(session);
}

HINTERNET WinHttpConnect(HINTERNET hSession, LPCWSTR pswzServerName, INTERNET_PORT nServerPort, DWORD) {
    auto session = Get<Session>(hSession);
    if (!session) {
        return nullptr;
    }
    if (pswzServerName == nullptr || pswzServerName[0] == L'\0') {
        SetLastError(ERROR_WINHTTP_INVALID_URL);
        return nullptr;
    }
    auto connection = std::make_shared<Connection>();
    connection->session = session;
    connection->host = WideToUtf8(pswzServerName);
    connection->port = nServerPort;
    if (connection->host.find_first_of("/@ \t\r\n") != std::string::npos) {
        SetLastError(ERROR_WINHTTP_INVALID_URL);
        return nullptr;
    }
    return AddHandle(connection);
}

HINTERNET WinHttpOpenRequest(HINTERNET hConnect, LPCWSTR pwszVerb, LPCWSTR pwszObjectName, LPCWSTR, LPCWSTR,
                             LPCWSTR*, DWORD dwFlags) {
    auto connection = Get<Connection>(hConnect);
    if (!connection) {
        return nullptr;
    }
    // A null or empty verb means GET. The comparison is case-sensitive, so "get" is refused.
    if (pwszVerb != nullptr && pwszVerb[0] != L'\0' && std::wcscmp(pwszVerb, L"GET") != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);  // the system only fetches
        return nullptr;
    }
    auto request = std::make_shared<HttpRequest>();
    request->connection = connection;
    request->path =
        pwszObjectName != nullptr && pwszObjectName[0] != L'\0' ? WideToUtf8(pwszObjectName) : "/";
    // The path is appended right after the port number, so it has to start with a slash:
    // "index.html" becomes "/index.html".
    if (request->path[0] != '/') {
        request->path = "/" + request->path;
    }
    request->secure = (dwFlags & WINHTTP_FLAG_SECURE) != 0;
    // The settings are copied now, so changing the session afterwards affects only requests opened
    // later.
    request->redirectPolicy = connection->session->redirectPolicy;
    request->publicAddressesOnly = connection->session->publicAddressesOnly;
    request->timeouts = connection->session->timeouts;
    return AddHandle(request);
}

// Takes one or more "Name: value" lines separated by line feeds and applies them one by one, so
// lines before a refused one stay added. Empty lines are skipped, and a line without a name before
// its colon is refused.
BOOL WinHttpAddRequestHeaders(HINTERNET hRequest, LPCWSTR lpszHeaders, DWORD dwHeadersLength,
                              DWORD dwModifiers) {
    auto request = Get<HttpRequest>(hRequest);
    if (!request) {
        return FALSE;
    }
    if (lpszHeaders == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A length of -1 means the text is null-terminated; otherwise exactly that many characters are
    // read.
    std::wstring wide = dwHeadersLength == static_cast<DWORD>(-1)
                            ? std::wstring(lpszHeaders)
                            : std::wstring(lpszHeaders, dwHeadersLength);
    std::string text = WideToUtf8(wide);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty()) {
            continue;
        }
        size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        std::string name = Trim(line.substr(0, colon));
        std::string value = Trim(line.substr(colon + 1));
        // Header names compare without regard to case, and only the first match is considered.
        auto existing = std::find_if(request->headers.begin(), request->headers.end(), [&](const auto& h) {
            return strcasecmp(h.first.c_str(), name.c_str()) == 0;
        });
        bool found = existing != request->headers.end();
        // With ADD_IF_NEW an existing header is an error, and this test comes before REPLACE, so
        // it wins when both flags are given.
        if ((dwModifiers & WINHTTP_ADDREQ_FLAG_ADD_IF_NEW) && found) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // REPLACE overwrites the value in place and keeps the stored spelling of the name. A
        // header not yet present is appended whatever the flags; one that is present is appended
        // again only with an add flag, and with no flag it is left as it is.
        if ((dwModifiers & WINHTTP_ADDREQ_FLAG_REPLACE) && found) {
            existing->second = value;
        } else if (dwModifiers & (WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_ADD_IF_NEW) || !found) {
            request->headers.emplace_back(name, value);
        }
    }
    return TRUE;
}

// Sends nothing yet: it adds the extra headers and marks the request as ready, so connection
// failures show up in WinHttpReceiveResponse. A request body is refused.
BOOL WinHttpSendRequest(HINTERNET hRequest, LPCWSTR lpszHeaders, DWORD dwHeadersLength, LPVOID,
                        DWORD dwOptionalLength, DWORD, DWORD_PTR) {
    auto request = Get<HttpRequest>(hRequest);
    if (!request) {
        return FALSE;
    }
    if (dwOptionalLength != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (lpszHeaders != nullptr && dwHeadersLength != 0 &&
        !WinHttpAddRequestHeaders(hRequest, lpszHeaders, dwHeadersLength, WINHTTP_ADDREQ_FLAG_ADD)) {
        return FALSE;
    }
    request->sent = true;
    return TRUE;
}

BOOL WinHttpReceiveResponse(HINTERNET hRequest, LPVOID) {
    auto request = Get<HttpRequest>(hRequest);
    if (!request) {
        return FALSE;
    }
    // The transfer runs once per request. The received flag is set even when the transfer fails,
    // so trying again needs a new request handle.
    if (!request->sent || request->received) {
        SetLastError(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
        return FALSE;
    }
    const Connection& connection = *request->connection;
    INTERNET_PORT port = connection.port;
    if (port == INTERNET_DEFAULT_PORT) {
        port = request->secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
    }
    http::Request get;
    get.url = std::string(request->secure ? "https://" : "http://") + connection.host + ":" +
              std::to_string(port) + EscapeForUrl(request->path);
    get.userAgent = connection.session->agent;
    get.useEnvironmentProxy = !connection.session->noProxy;
    for (const auto& [name, value] : request->headers) {
        get.headers.push_back(name + ": " + value);
    }
    switch (request->redirectPolicy) {
        case WINHTTP_OPTION_REDIRECT_POLICY_NEVER:
            get.redirects = http::Redirects::Never;
            break;
        case WINHTTP_OPTION_REDIRECT_POLICY_ALWAYS:
            get.redirects = http::Redirects::Always;
            break;
        // Also covers the default policy, which does not follow a redirect from https to http.
        default:
            get.redirects = http::Redirects::SameOrSecure;
            break;
    }
    get.connectTimeoutMs = request->timeouts.connectMs;
    get.receiveTimeoutMs = request->timeouts.receiveMs;
    // The local shared pointer keeps the request, and so this cancellation, alive during the
    // transfer, while WinHttpCloseHandle on another thread can trigger it.
    get.cancellation = &request->cancellation;
    if (request->publicAddressesOnly) {
        get.mayConnect = &win32::IsPublicInternetAddress;
    }
    std::string* body = &request->body;
    // The body pointer stays valid because the transfer finishes inside this function. The limit
    // is tested before appending, so the stored body does not grow past kMaxBodyBytes.
    get.onBody = [body](const char* data, size_t size) {
        if (body->size() + size > kMaxBodyBytes) {
            return false;
        }
        body->append(data, size);
        return true;
    };
    request->response = http::Get(get);
    request->received = true;
    DWORD error = ErrorOf(request->response.outcome);
    // A nonzero status means that the server's answer arrived, even if its body did not arrive
    // whole.
    bool answered = request->response.status != 0;
    // Without an answer, or after a cancel, the call fails and the partial body is dropped.
    // Otherwise it succeeds and the error waits in bodyError: if a 200 answer times out after 1000
    // bytes, the caller can read those 1000 bytes and the next read fails with
    // ERROR_WINHTTP_TIMEOUT.
    if (error != ERROR_SUCCESS && (!answered || request->response.outcome == http::Outcome::Cancelled)) {
        request->body.clear();
        SetLastError(error);
        return FALSE;
    }
    request->bodyError = error;
    return TRUE;
}

namespace {

// The request whose answer has arrived, with `left` bytes still to read; null (and the error set) when it
// is not ready or its body broke off after the bytes that did arrive.
std::shared_ptr<HttpRequest> Readable(HINTERNET hRequest, size_t* left) {
    auto request = Get<HttpRequest>(hRequest);
    if (!request) {
        return nullptr;
    }
    if (!request->received) {
        SetLastError(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
        return nullptr;
    }
    *left = request->body.size() - request->readPos;
    // With nothing left and no error the request is still returned, and the callers then report
    // success with zero bytes, which is how the end of the body is recognised.
    if (*left == 0 && request->bodyError != ERROR_SUCCESS) {
        SetLastError(request->bodyError);
        return nullptr;
    }
    return request;
}

}  // namespace

BOOL WinHttpQueryDataAvailable(HINTERNET hRequest, LPDWORD lpdwNumberOfBytesAvailable) {
    size_t left = 0;
    auto request = Readable(hRequest, &left);
    if (!request) {
        return FALSE;
    }
    if (lpdwNumberOfBytesAvailable != nullptr) {
        *lpdwNumberOfBytesAvailable = static_cast<DWORD>(std::min<size_t>(left, 0xFFFFFFFFu));
    }
    return TRUE;
}

BOOL WinHttpReadData(HINTERNET hRequest, LPVOID lpBuffer, DWORD dwNumberOfBytesToRead,
                     LPDWORD lpdwNumberOfBytesRead) {
    // Cleared first so that each failing return below leaves a count of zero.
    if (lpdwNumberOfBytesRead != nullptr) {
        *lpdwNumberOfBytesRead = 0;
    }
    size_t left = 0;
    auto request = Readable(hRequest, &left);
    if (!request) {
        return FALSE;
    }
    if (lpBuffer == nullptr && dwNumberOfBytesToRead != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A body of 10 bytes read with a 4-byte buffer comes out as 4, 4, 2 and then 0.
    size_t n = std::min<size_t>(left, dwNumberOfBytesToRead);
    if (n > 0) {
        std::memcpy(lpBuffer, request->body.data() + request->readPos, n);
    }
    request->readPos += n;
    if (lpdwNumberOfBytesRead != nullptr) {
        *lpdwNumberOfBytesRead = static_cast<DWORD>(n);
    }
    return TRUE;
}

// Works from the stored response, so it can be called repeatedly, before or after the body is
// read. The header name and index arguments are ignored.
BOOL WinHttpQueryHeaders(HINTERNET hRequest, DWORD dwInfoLevel, LPCWSTR, LPVOID lpBuffer,
                         LPDWORD lpdwBufferLength, LPDWORD) {
    auto request = Get<HttpRequest>(hRequest);
    if (!request) {
        return FALSE;
    }
    if (!request->received) {
        SetLastError(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
        return FALSE;
    }
    if (lpdwBufferLength == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The number flag is a modifier on top of the query, so it is split off before the level is
    // compared.
    bool number = (dwInfoLevel & WINHTTP_QUERY_FLAG_NUMBER) != 0;
    DWORD level = dwInfoLevel & ~WINHTTP_QUERY_FLAG_NUMBER;
    std::string text;
    switch (level) {
        case WINHTTP_QUERY_STATUS_CODE:
            text = std::to_string(request->response.status);
            break;
        case WINHTTP_QUERY_RAW_HEADERS_CRLF:
            text = request->response.headers;
            break;
        case WINHTTP_QUERY_CONTENT_TYPE:
            if (!FindHeader(request->response.headers, "Content-Type", &text)) {
                SetLastError(ERROR_WINHTTP_HEADER_NOT_FOUND);
                return FALSE;
            }
            break;
        case WINHTTP_QUERY_CONTENT_LENGTH:
            if (!FindHeader(request->response.headers, "Content-Length", &text)) {
                SetLastError(ERROR_WINHTTP_HEADER_NOT_FOUND);
                return FALSE;
            }
            break;
        default:
            SetLastError(ERROR_WINHTTP_HEADER_NOT_FOUND);
            return FALSE;
    }
    // The number form writes a DWORD instead of text: status "404" becomes the value 404. Parsing
    // stops at the first character that is not a digit.
    if (number) {
        if (lpBuffer == nullptr || *lpdwBufferLength < sizeof(DWORD)) {
            *lpdwBufferLength = sizeof(DWORD);
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        DWORD value = static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, 10));
        std::memcpy(lpBuffer, &value, sizeof(value));
        *lpdwBufferLength = sizeof(DWORD);
        return TRUE;
    }
    return CopyText(win32::text::Utf8ToWide(text), lpBuffer, lpdwBufferLength) ? TRUE : FALSE;
}

// The option and its value are checked before the handle, so an unknown option is reported as such
// even on a bad handle.
BOOL WinHttpSetOption(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength) {
    if (dwOption != WINHTTP_OPTION_REDIRECT_POLICY && dwOption != WINHTTP_OPTION_PUBLIC_ADDRESSES_ONLY) {
        SetLastError(ERROR_WINHTTP_INVALID_OPTION);
        return FALSE;
    }
    if (lpBuffer == nullptr || dwBufferLength != sizeof(DWORD)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD value = 0;
    std::memcpy(&value, lpBuffer, sizeof(value));
    if (dwOption == WINHTTP_OPTION_REDIRECT_POLICY && value > WINHTTP_OPTION_REDIRECT_POLICY_ALWAYS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // On a session this changes what later requests start with; on a request it counts only if set
    // before WinHttpReceiveResponse. A connection handle is refused as the wrong type.
    auto settings = Get<Settings>(hInternet);
    if (!settings) {
        return FALSE;
    }
    if (dwOption == WINHTTP_OPTION_REDIRECT_POLICY) {
        settings->redirectPolicy = value;
    } else {
        settings->publicAddressesOnly = value != 0;
    }
    return TRUE;
}

// Only the connect and receive limits are kept; the resolve and send values are ignored. Both 0
// and -1 are stored as 0, and anything below -1 is refused.
BOOL WinHttpSetTimeouts(HINTERNET hInternet, int, int nConnectTimeout, int, int nReceiveTimeout) {
    if (nConnectTimeout < -1 || nReceiveTimeout < -1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Timeouts timeouts;
    timeouts.connectMs = nConnectTimeout > 0 ? nConnectTimeout : 0;
    timeouts.receiveMs = nReceiveTimeout > 0 ? nReceiveTimeout : 0;
    auto settings = Get<Settings>(hInternet);
    if (!settings) {
        return FALSE;
    }
    settings->timeouts = timeouts;
    return TRUE;
}

BOOL WinHttpCloseHandle(HINTERNET hInternet) {
    // Declared outside the locked block so that the object, if this was its last owner, is
    // destroyed after the mutex is released.
    std::shared_ptr<Object> object;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_handles.find(reinterpret_cast<ULONG_PTR>(hInternet));
        if (it == g_handles.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        object = std::move(it->second);
        g_handles.erase(it);
    }
    // A request still running on another thread stops now; that thread holds the object until it returns.
    if (auto* request = dynamic_cast<HttpRequest*>(object.get())) {
        request->cancellation.Cancel();
    }
    return TRUE;
}
