// Windows Sockets on POSIX sockets: error codes, start-up, closing, non-blocking mode and select.
#include "win32/winsock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// WSASetLastError stores its code in errno above this base, so that a later failing POSIX call, which
// overwrites errno, always wins, exactly as a later failing Windows call would.
constexpr int kWsaErrnoBase = 0x10000000;
// MAKEWORD puts the major version in the low byte, which is how WSAStartup takes it apart.
constexpr WORD kHighestVersion = MAKEWORD(2, 2);
constexpr unsigned short kMaxSockets = 1024;
constexpr unsigned short kMaxUdpDatagram = 65467;

// Guards the start-up count and the version agreed on by the first start-up.
std::mutex g_startupMutex;
int g_startups = 0;
WORD g_version = 0;

// Several POSIX errors can share one Windows code, so the mapping cannot be reversed. A value
// without a case is returned unchanged.
int WsaFromErrno(int error) {
    switch (error) {
        case 0:
            return 0;
        case EINTR:
            return WSAEINTR;
        case EBADF:
        case ENOTSOCK:
            return WSAENOTSOCK;
        case EACCES:
        case EPERM:
            return WSAEACCES;
        case EFAULT:
            return WSAEFAULT;
        case EINVAL:
            return WSAEINVAL;
        case EMFILE:
        case ENFILE:
            return WSAEMFILE;
        case EWOULDBLOCK:
        // A non-blocking connect that has started gives EINPROGRESS on POSIX but WSAEWOULDBLOCK on
        // Windows, and callers test for the latter.
        case EINPROGRESS:
            return WSAEWOULDBLOCK;
        case EALREADY:
            return WSAEALREADY;
        case EDESTADDRREQ:
            return WSAEDESTADDRREQ;
        case EMSGSIZE:
            return WSAEMSGSIZE;
        case EPROTOTYPE:
            return WSAEPROTOTYPE;
        case ENOPROTOOPT:
            return WSAENOPROTOOPT;
        case EPROTONOSUPPORT:
            return WSAEPROTONOSUPPORT;
        case ESOCKTNOSUPPORT:
            return WSAESOCKTNOSUPPORT;
        case EOPNOTSUPP:
            return WSAEOPNOTSUPP;
        case EPFNOSUPPORT:
            return WSAEPFNOSUPPORT;
        case EAFNOSUPPORT:
            return WSAEAFNOSUPPORT;
        case EADDRINUSE:
            return WSAEADDRINUSE;
        case EADDRNOTAVAIL:
            return WSAEADDRNOTAVAIL;
        case ENETDOWN:
            return WSAENETDOWN;
        case ENETUNREACH:
            return WSAENETUNREACH;
        case ENETRESET:
            return WSAENETRESET;
        case ECONNABORTED:
            return WSAECONNABORTED;
        case ECONNRESET:
        // Writing to a connection the peer has closed gives EPIPE, which is reported as a reset
        // connection.
        case EPIPE:
            return WSAECONNRESET;
        case ENOBUFS:
        case ENOMEM:
            return WSAENOBUFS;
        case EISCONN:
            return WSAEISCONN;
        case ENOTCONN:
            return WSAENOTCONN;
        case ESHUTDOWN:
            return WSAESHUTDOWN;
        case ETOOMANYREFS:
            return WSAETOOMANYREFS;
        case ETIMEDOUT:
            return WSAETIMEDOUT;
        case ECONNREFUSED:
            return WSAECONNREFUSED;
        case ELOOP:
            return WSAELOOP;
        case ENAMETOOLONG:
            return WSAENAMETOOLONG;
        case EHOSTDOWN:
            return WSAEHOSTDOWN;
        case EHOSTUNREACH:
            return WSAEHOSTUNREACH;
        case ENOTEMPTY:
            return WSAENOTEMPTY;
        default:
            return error;
    }
}

// Sets the error and returns SOCKET_ERROR in one step. In calls such as Fail(WsaFromErrno(errno))
// the argument is evaluated first, so errno is read before it is overwritten.
int Fail(int wsaError) {
    WSASetLastError(wsaError);
    return SOCKET_ERROR;
}

// Sockets share their numbers with files and pipes on POSIX, so the type is checked too; otherwise
// closesocket could close an ordinary file.
bool IsSocket(SOCKET s) {
    struct stat info;
    return s >= 0 && fstat(s, &info) == 0 && S_ISSOCK(info.st_mode);
}

// The error of a non-blocking connect that select found failed. Reading SO_ERROR clears it in the kernel,
// so it is kept here until the caller asks for SO_ERROR itself.
std::mutex g_pendingMutex;
// Keyed by descriptor and guarded by g_pendingMutex. Entries are added by select and leave when
// SO_ERROR is read or the socket is closed.
std::unordered_map<SOCKET, int> g_pendingErrors;

void KeepPendingError(SOCKET s, int error) {
    std::lock_guard<std::mutex> lock(g_pendingMutex);
    g_pendingErrors[s] = error;
}

// Reading removes the entry, so a kept error is reported once, just as the kernel clears SO_ERROR
// on reading. When it returns false, error is left untouched.
bool TakePendingError(SOCKET s, int& error) {
    std::lock_guard<std::mutex> lock(g_pendingMutex);
    auto it = g_pendingErrors.find(s);
    if (it == g_pendingErrors.end()) {
        return false;
    }
    error = it->second;
    g_pendingErrors.erase(it);
    return true;
}

void ForgetPendingError(SOCKET s) {
    std::lock_guard<std::mutex> lock(g_pendingMutex);
    g_pendingErrors.erase(s);
}

// A stream socket that select reports writable but that is not connected has a failed connect behind it.
// Windows reports that in the exception set only; Linux reports it readable and writable.
int MoveFailedConnects(int highest, fd_set* readfds, fd_set* writefds, fd_set* exceptfds,
                       const fd_set& askedExcept, int ready) {
    // Failed connects are recognised through the write set, so without one there is nothing to
    // move.
    if (writefds == nullptr) {
        return ready;
    }
    for (int fd = 0; fd < highest; ++fd) {
        if (!FD_ISSET(fd, writefds)) {
            continue;
        }
        int type = 0;
        socklen_t length = sizeof type;
        sockaddr_storage peer;
        socklen_t peerLength = sizeof peer;
        // Passes over sockets that are not streams or that have a peer. The parentheses and the ::
        // reach the POSIX function even where a function-like macro has the same name.
        if ((::getsockopt)(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM ||
            (::getpeername)(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0 || errno != ENOTCONN) {
            continue;
        }
        int error = 0;
        length = sizeof error;
        // No stored error means that no connect has failed, so the socket stays in the sets as
        // select left it.
        if ((::getsockopt)(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error == 0) {
            continue;
        }
        KeepPendingError(fd, error);
        FD_CLR(fd, writefds);
        // The count follows each set bit. A failed socket that was in all three sets and came back
        // readable and writable counts 2; clearing both gives 0, and the exception bit brings it
        // to 1.
        --ready;
        if (readfds != nullptr && FD_ISSET(fd, readfds)) {
            FD_CLR(fd, readfds);
            --ready;
        }
        // The exception bit is set only if the caller asked for it on this socket, and counted
        // only if select had not already set it.
        if (exceptfds != nullptr && FD_ISSET(fd, &askedExcept) && !FD_ISSET(fd, exceptfds)) {
            FD_SET(fd, exceptfds);
            ++ready;
        }
    }
    return ready;
}

// Returns one more than the highest descriptor in the sets, as POSIX select wants it, or 0 when
// they are all empty or null. Each scan goes down from the top and stops at the best value so far:
// {3} and {7} give 4 and then 8.
int HighestDescriptor(const fd_set* readfds, const fd_set* writefds, const fd_set* exceptfds) {
    int highest = 0;
    for (const fd_set* set : {readfds, writefds, exceptfds}) {
        if (set == nullptr) {
            continue;
        }
        for (int fd = FD_SETSIZE - 1; fd >= highest; --fd) {
            if (FD_ISSET(fd, set)) {
                highest = fd + 1;
                break;
            }
        }
    }
    return highest;
}

// These two options hold a DWORD of milliseconds on Windows and a timeval on POSIX, so the get and
// set calls convert them.
bool IsTimeoutOption(int level, int optname) {
    return level == SOL_SOCKET && (optname == SO_RCVTIMEO || optname == SO_SNDTIMEO);
}

}  // namespace

WIN32_API int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData) {
    const BYTE major = LOBYTE(wVersionRequested);
    const BYTE minor = HIBYTE(wVersionRequested);
    // Versions below 1.1 are refused. The error is the return value itself and is not stored for
    // WSAGetLastError.
    if (major < 1 || (major == 1 && minor < 1)) {
        return WSAVERNOTSUPPORTED;
    }
    if (lpWSAData == nullptr) {
        return WSAEFAULT;
    }
    // A request above 2.2 is brought down to 2.2, while 1.1 or 2.0 is granted as asked.
    const WORD version = (major > 2 || (major == 2 && minor > 2)) ? kHighestVersion : wVersionRequested;
    // Zeroing first also keeps the strings below terminated, since strncpy adds no terminator when
    // it fills its limit.
    std::memset(lpWSAData, 0, sizeof *lpWSAData);
    lpWSAData->wVersion = version;
    lpWSAData->wHighVersion = kHighestVersion;
    lpWSAData->iMaxSockets = kMaxSockets;
    lpWSAData->iMaxUdpDg = kMaxUdpDatagram;
    std::strncpy(lpWSAData->szDescription, "POSIX sockets", WSADESCRIPTION_LEN);
    std::strncpy(lpWSAData->szSystemStatus, "Running", WSASYS_STATUS_LEN);
    std::lock_guard<std::mutex> lock(g_startupMutex);
    // Start-ups are counted, and each one needs its own WSACleanup. Only the first sets the shared
    // version; later ones get their own answer in lpWSAData but leave g_version alone.
    if (g_startups++ == 0) {
        g_version = version;
        // A send to a peer that has gone must fail with an error, not end the process.
        signal(SIGPIPE, SIG_IGN);
    }
    return 0;
}

// Only the call that brings the count to zero clears the version. SIGPIPE stays ignored
// afterwards, and open sockets are not touched.
WIN32_API int WSACleanup(void) {
    std::lock_guard<std::mutex> lock(g_startupMutex);
    if (g_startups == 0) {
        return Fail(WSANOTINITIALISED);
    }
    if (--g_startups == 0) {
        g_version = 0;
    }
    return 0;
}

// Gives 0 while no start-up is in effect.
WIN32_API WORD win32_WSAVersion(void) {
    std::lock_guard<std::mutex> lock(g_startupMutex);
    return g_version;
}

// Must be called before another library call changes errno. Since errno belongs to the thread, so
// does this error, as on Windows. A value at or above the base is a stored Windows code; anything
// lower came from a POSIX call and is translated.
WIN32_API int WSAGetLastError(void) {
    const int error = errno;
    return error >= kWsaErrnoBase ? error - kWsaErrnoBase : WsaFromErrno(error);
}

// Code 10054 is stored as the base plus 10054 and read back as 10054. Zero is stored as plain 0,
// so errno itself is clear too.
WIN32_API void WSASetLastError(int iError) {
    errno = iError == 0 ? 0 : kWsaErrnoBase + iError;
}

WIN32_API int closesocket(SOCKET s) {
    if (!IsSocket(s)) {
        return Fail(WSAENOTSOCK);
    }
    // Done before close, because the system may give the same number to a new socket at once,
    // which would then inherit the old error.
    ForgetPendingError(s);
    // Wakes a recv or accept that another thread is blocked in; close alone does not on Linux.
    shutdown(s, SHUT_RDWR);
    // On Linux the descriptor is released even when close is interrupted, so EINTR counts as
    // success; closing again could hit a socket another thread has just opened.
    if (close(s) != 0 && errno != EINTR) {
        return Fail(WsaFromErrno(errno));
    }
    return 0;
}

WIN32_API int ioctlsocket(SOCKET s, long cmd, u_long* argp) {
    if (!IsSocket(s)) {
        return Fail(WSAENOTSOCK);
    }
    if (argp == nullptr) {
        return Fail(WSAEFAULT);
    }
    if (cmd == static_cast<long>(FIONBIO)) {
        // The current flags are read first so that only the non-blocking bit changes.
        const int flags = fcntl(s, F_GETFL);
        if (flags < 0 || fcntl(s, F_SETFL, *argp != 0 ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) != 0) {
            return Fail(WsaFromErrno(errno));
        }
        return 0;
    }
    if (cmd == static_cast<long>(FIONREAD)) {
        // The kernel writes an int, while u_long may be wider, so the count goes through a local
        // variable before it is widened.
        int available = 0;
        if (ioctl(s, FIONREAD, &available) != 0) {
            return Fail(WsaFromErrno(errno));
        }
        *argp = static_cast<u_long>(available);
        return 0;
    }
    return Fail(WSAEINVAL);
}

// The first argument is ignored, as on Windows; the number POSIX needs is worked out from the
// sets.
WIN32_API int win32_select(int, fd_set* readfds, fd_set* writefds, fd_set* exceptfds,
                           const struct timeval* timeout) {
    const int highest = HighestDescriptor(readfds, writefds, exceptfds);
    // Windows refuses a select on no sockets at all instead of sleeping.
    if (highest == 0) {
        return Fail(WSAEINVAL);
    }
    // select overwrites its sets with the result, so the request is copied here for restarting
    // after a signal and for telling which exceptions were asked for.
    fd_set askedRead;
    fd_set askedWrite;
    fd_set askedExcept;
    FD_ZERO(&askedRead);
    FD_ZERO(&askedWrite);
    FD_ZERO(&askedExcept);
    if (readfds != nullptr) {
        askedRead = *readfds;
    }
    if (writefds != nullptr) {
        askedWrite = *writefds;
    }
    if (exceptfds != nullptr) {
        askedExcept = *exceptfds;
    }
    using Clock = std::chrono::steady_clock;
    // A fixed end time keeps signals from stretching the wait: with a 5-second time-out
    // interrupted after 2 seconds, the next round waits only 3. A null time-out waits without
    // limit.
    const auto deadline = timeout == nullptr ? Clock::time_point::max()
                                             : Clock::now() + std::chrono::seconds(timeout->tv_sec) +
                                                   std::chrono::microseconds(timeout->tv_usec);
    for (;;) {
        // Windows leaves the caller's time-out alone; POSIX select may change it, so it gets a copy.
        struct timeval remaining;
        struct timeval* wait = nullptr;
        if (timeout != nullptr) {
            auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
            // If the deadline passed while handling an interruption, the wait becomes zero and
            // select just polls once more.
            if (left.count() < 0) {
                left = std::chrono::microseconds(0);
            }
            remaining.tv_sec = static_cast<time_t>(left.count() / 1000000);
            remaining.tv_usec = static_cast<suseconds_t>(left.count() % 1000000);
            wait = &remaining;
        }
        const int ready = (::select)(highest, readfds, writefds, exceptfds, wait);
        if (ready > 0) {
            return MoveFailedConnects(highest, readfds, writefds, exceptfds, askedExcept, ready);
        }
        if (ready == 0) {
            return 0;
        }
        if (errno != EINTR) {
            return Fail(WsaFromErrno(errno));
        }
        // Interrupted: the sets are undefined now, so start again from what was asked.
        if (readfds != nullptr) {
            *readfds = askedRead;
        }
        if (writefds != nullptr) {
            *writefds = askedWrite;
        }
        if (exceptfds != nullptr) {
            *exceptfds = askedExcept;
        }
    }
}

WIN32_API struct hostent* win32_gethostbyname(const char* name) {
    if (name == nullptr) {
        WSASetLastError(WSAEFAULT);
        return nullptr;
    }
    // The result points into both of these, so they must outlive the call. Each thread has its own
    // pair, and the next lookup on that thread overwrites the previous answer.
    thread_local struct hostent entry;
    thread_local std::vector<char> storage(1024);
    for (;;) {
        struct hostent* result = nullptr;
        int hostError = 0;
        const int status = gethostbyname_r(name, &entry, storage.data(), storage.size(), &result, &hostError);
        // The buffer was too small for the answer, so it is doubled, 1024 to 2048 and so on, and
        // the lookup repeated. The larger size is kept for later calls.
        if (status == ERANGE) {
            storage.resize(storage.size() * 2);
            continue;
        }
        if (status == 0 && result != nullptr) {
            return result;
        }
        // Lookup failures come back in hostError rather than errno, so they are translated here
        // and not by WsaFromErrno.
        switch (hostError) {
            case HOST_NOT_FOUND:
                WSASetLastError(WSAHOST_NOT_FOUND);
                break;
            case TRY_AGAIN:
                WSASetLastError(WSATRY_AGAIN);
                break;
            case NO_DATA:
                WSASetLastError(WSANO_DATA);
                break;
            default:
                WSASetLastError(WSANO_RECOVERY);
                break;
        }
        return nullptr;
    }
}

WIN32_API int win32_setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen) {
    if (optlen < 0 || (optval == nullptr && optlen > 0)) {
        return Fail(WSAEFAULT);
    }
    // The size tells the two forms apart: four bytes are taken as milliseconds, so 1500 becomes 1
    // second and 500000 microseconds. Another size, such as a native timeval, is passed through
    // unchanged.
    if (IsTimeoutOption(level, optname) && optlen == static_cast<int>(sizeof(DWORD))) {
        DWORD milliseconds = 0;
        std::memcpy(&milliseconds, optval, sizeof milliseconds);
        struct timeval time;
        time.tv_sec = static_cast<time_t>(milliseconds / 1000);
        time.tv_usec = static_cast<suseconds_t>((milliseconds % 1000) * 1000);
        return (::setsockopt)(s, level, optname, &time, sizeof time) == 0 ? 0 : Fail(WsaFromErrno(errno));
    }
    return (::setsockopt)(s, level, optname, static_cast<const void*>(optval),
                          static_cast<socklen_t>(optlen)) == 0
               ? 0
               : Fail(WsaFromErrno(errno));
}

WIN32_API int win32_getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen) {
    if (optlen == nullptr || optval == nullptr || *optlen < 0) {
        return Fail(WSAEFAULT);
    }
    // A buffer with room for a DWORD but not for a timeval gets milliseconds; a larger one falls
    // through to the plain call below and receives the native timeval.
    if (IsTimeoutOption(level, optname) && *optlen >= static_cast<int>(sizeof(DWORD)) &&
        *optlen < static_cast<int>(sizeof(struct timeval))) {
        struct timeval time;
        socklen_t length = sizeof time;
        if ((::getsockopt)(s, level, optname, &time, &length) != 0) {
            return Fail(WsaFromErrno(errno));
        }
        const DWORD milliseconds = static_cast<DWORD>(time.tv_sec * 1000 + time.tv_usec / 1000);
        std::memcpy(optval, &milliseconds, sizeof milliseconds);
        *optlen = sizeof milliseconds;
        return 0;
    }
    if (level == SOL_SOCKET && optname == SO_ERROR && *optlen >= static_cast<int>(sizeof(int))) {
        int error = 0;
        // An error kept by select comes first, because the kernel no longer has it. Only when none
        // is kept is the socket itself asked.
        if (!TakePendingError(s, error)) {
            socklen_t length = sizeof error;
            if ((::getsockopt)(s, level, optname, &error, &length) != 0) {
                return Fail(WsaFromErrno(errno));
            }
        }
        // The error reads as the Windows code, as WSAGetLastError would give it.
        const int code = WsaFromErrno(error);
        std::memcpy(optval, &code, sizeof code);
        *optlen = sizeof code;
        return 0;
    }
    socklen_t length = static_cast<socklen_t>(*optlen);
    if ((::getsockopt)(s, level, optname, optval, &length) != 0) {
        return Fail(WsaFromErrno(errno));
    }
    *optlen = static_cast<int>(length);
    return 0;
}

// The int* length forms: a negative length is the caller's fault, as Windows reports it.
template <class Call>
int WithLength(int* length, Call call) {
    if (length != nullptr && *length < 0) {
        return Fail(WSAEFAULT);
    }
    // The call works on a socklen_t copy, and a null length is passed on as null, which accept and
    // recvfrom allow when the address is not wanted. The caller's length is updated only on
    // success.
    socklen_t native = length != nullptr ? static_cast<socklen_t>(*length) : 0;
    const int result = call(length != nullptr ? &native : nullptr);
    if (result < 0) {
        return Fail(WsaFromErrno(errno));
    }
    if (length != nullptr) {
        *length = static_cast<int>(native);
    }
    return result;
}

// The new socket's descriptor passes through WithLength as its result; only negative values count
// as failure.
WIN32_API SOCKET win32_accept(SOCKET s, struct sockaddr* addr, int* addrlen) {
    return WithLength(addrlen, [&](socklen_t* length) { return (::accept)(s, addr, length); });
}

WIN32_API int win32_getsockname(SOCKET s, struct sockaddr* name, int* namelen) {
    return WithLength(namelen, [&](socklen_t* length) { return (::getsockname)(s, name, length); });
}

WIN32_API int win32_getpeername(SOCKET s, struct sockaddr* name, int* namelen) {
    return WithLength(namelen, [&](socklen_t* length) { return (::getpeername)(s, name, length); });
}

WIN32_API int win32_recvfrom(SOCKET s, char* buf, int len, int flags, struct sockaddr* from, int* fromlen) {
    // Checked before the cast below, where a negative length would turn into a huge size_t.
    if (len < 0) {
        return Fail(WSAEFAULT);
    }
    return WithLength(fromlen, [&](socklen_t* length) {
        // The received count cannot exceed len, which is an int, so narrowing it loses nothing.
        return static_cast<int>((::recvfrom)(s, buf, static_cast<size_t>(len), flags, from, length));
    });
}
