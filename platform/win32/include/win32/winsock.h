// Windows Sockets on POSIX sockets: SOCKET is an int, WSAGetLastError maps errno.
//
// - WSAStartup ignores SIGPIPE for the whole process, so that a send to a closed peer fails with an error
//   (WSAECONNRESET) instead of ending the program.
// - closesocket shuts the socket down before closing it, so that a recv or accept blocked on it in another
//   thread returns at once with an error, as on Windows.
// - select is routed to win32_select, which ignores nfds (Windows callers pass 0) and does not change the
//   time-out. fd_set is the POSIX bit set: FD_SET, FD_CLR and FD_ISSET leave out descriptors from FD_SETSIZE
//   (1024) on, so select never sees those; wait on them with poll(). A non-blocking
//   connect that failed shows in the exception set only, as on Windows (Linux marks it writable), and
//   getsockopt(SO_ERROR) then gives its WSA code (WSAECONNREFUSED ...).
// - setsockopt/getsockopt with a const char*/char* value and int length are the Windows forms: SO_RCVTIMEO
//   and SO_SNDTIMEO then take a DWORD of milliseconds (0 = no time-out). The int* length forms of accept,
//   getsockname, getpeername and recvfrom are provided too.
// - gethostbyname is routed to win32_gethostbyname: its result lives in storage of the calling thread, as
//   on Windows (the C library's is shared by all threads), and a failure sets WSAHOST_NOT_FOUND and friends.
// - A blocking receive that runs out of its SO_RCVTIMEO reads as WSAEWOULDBLOCK here (WSAETIMEDOUT on
//   Windows); both mean the time-out passed.
#pragma once

#include "win32/types.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/types.h>

typedef int SOCKET;
#define INVALID_SOCKET (-1)
#define SOCKET_ERROR (-1)

#define SD_RECEIVE SHUT_RD
#define SD_SEND SHUT_WR
#define SD_BOTH SHUT_RDWR

typedef struct sockaddr SOCKADDR, *PSOCKADDR, *LPSOCKADDR;
typedef struct sockaddr_in SOCKADDR_IN, *PSOCKADDR_IN, *LPSOCKADDR_IN;
typedef struct in_addr IN_ADDR, *PIN_ADDR, *LPIN_ADDR;
typedef struct hostent HOSTENT, *PHOSTENT, *LPHOSTENT;
typedef struct timeval TIMEVAL, *PTIMEVAL, *LPTIMEVAL;
typedef struct linger LINGER, *PLINGER, *LPLINGER;
typedef fd_set FD_SET, *PFD_SET, *LPFD_SET;

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128

typedef struct WSAData {
    WORD wVersion;
    WORD wHighVersion;
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
} WSADATA, *LPWSADATA;

// Windows Sockets error codes, with their Windows numbers.
#define WSABASEERR 10000
#define WSAEINTR 10004
#define WSAEBADF 10009
#define WSAEACCES 10013
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEMFILE 10024
#define WSAEWOULDBLOCK 10035
#define WSAEINPROGRESS 10036
#define WSAEALREADY 10037
#define WSAENOTSOCK 10038
#define WSAEDESTADDRREQ 10039
#define WSAEMSGSIZE 10040
#define WSAEPROTOTYPE 10041
#define WSAENOPROTOOPT 10042
#define WSAEPROTONOSUPPORT 10043
#define WSAESOCKTNOSUPPORT 10044
#define WSAEOPNOTSUPP 10045
#define WSAEPFNOSUPPORT 10046
#define WSAEAFNOSUPPORT 10047
#define WSAEADDRINUSE 10048
#define WSAEADDRNOTAVAIL 10049
#define WSAENETDOWN 10050
#define WSAENETUNREACH 10051
#define WSAENETRESET 10052
#define WSAECONNABORTED 10053
#define WSAECONNRESET 10054
#define WSAENOBUFS 10055
#define WSAEISCONN 10056
#define WSAENOTCONN 10057
#define WSAESHUTDOWN 10058
#define WSAETOOMANYREFS 10059
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAELOOP 10062
#define WSAENAMETOOLONG 10063
#define WSAEHOSTDOWN 10064
#define WSAEHOSTUNREACH 10065
#define WSAENOTEMPTY 10066
#define WSASYSNOTREADY 10091
#define WSAVERNOTSUPPORTED 10092
#define WSANOTINITIALISED 10093
#define WSAEDISCON 10101
#define WSAHOST_NOT_FOUND 11001
#define WSATRY_AGAIN 11002
#define WSANO_RECOVERY 11003
#define WSANO_DATA 11004

// Accepts versions 1.1 to 2.2 and records the one asked for; every successful call needs a WSACleanup.
WIN32_API int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData);
WIN32_API int WSACleanup(void);
// The version recorded by the first outstanding WSAStartup, 0 when none is outstanding.
WIN32_API WORD win32_WSAVersion(void);

// The error of the last failed socket call on this thread: errno mapped to the WSA codes (EAGAIN and
// EINPROGRESS read as WSAEWOULDBLOCK, EPIPE as WSAECONNRESET). An errno with no socket meaning is returned
// unmapped (a number below WSABASEERR).
WIN32_API int WSAGetLastError(void);
WIN32_API void WSASetLastError(int iError);

WIN32_API int closesocket(SOCKET s);
// FIONBIO (non-zero *argp: non-blocking) and FIONREAD (bytes ready to read).
WIN32_API int ioctlsocket(SOCKET s, long cmd, u_long* argp);

WIN32_API int win32_select(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds,
                           const struct timeval* timeout);
#define select(nfds, readfds, writefds, exceptfds, timeout) \
    win32_select(nfds, readfds, writefds, exceptfds, timeout)

// The POSIX set is a bit array of FD_SETSIZE bits: a descriptor past it would be written past the set.
// These leave such a descriptor out (as Windows leaves out a socket once its set is full) and never
// report it set; code that waits on a socket it did not number itself uses poll().
inline void win32_FD_SET(SOCKET s, fd_set* set) {
    if (s >= 0 && s < FD_SETSIZE) {
        FD_SET(s, set);
    }
}
inline void win32_FD_CLR(SOCKET s, fd_set* set) {
    if (s >= 0 && s < FD_SETSIZE) {
        FD_CLR(s, set);
    }
}
inline int win32_FD_ISSET(SOCKET s, const fd_set* set) {
    return s >= 0 && s < FD_SETSIZE && FD_ISSET(s, set);
}
#undef FD_SET
#undef FD_CLR
#undef FD_ISSET
#define FD_SET(s, set) win32_FD_SET((s), (set))
#define FD_CLR(s, set) win32_FD_CLR((s), (set))
#define FD_ISSET(s, set) win32_FD_ISSET((s), (set))

WIN32_API struct hostent* win32_gethostbyname(const char* name);
#define gethostbyname(name) win32_gethostbyname(name)

WIN32_API int win32_setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen);
WIN32_API int win32_getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen);
WIN32_API SOCKET win32_accept(SOCKET s, struct sockaddr* addr, int* addrlen);
WIN32_API int win32_getsockname(SOCKET s, struct sockaddr* name, int* namelen);
WIN32_API int win32_getpeername(SOCKET s, struct sockaddr* name, int* namelen);
WIN32_API int win32_recvfrom(SOCKET s, char* buf, int len, int flags, struct sockaddr* from, int* fromlen);

inline int setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen) {
    return win32_setsockopt(s, level, optname, optval, optlen);
}
inline int getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen) {
    return win32_getsockopt(s, level, optname, optval, optlen);
}
inline SOCKET accept(SOCKET s, struct sockaddr* addr, int* addrlen) {
    return win32_accept(s, addr, addrlen);
}
inline int getsockname(SOCKET s, struct sockaddr* name, int* namelen) {
    return win32_getsockname(s, name, namelen);
}
inline int getpeername(SOCKET s, struct sockaddr* name, int* namelen) {
    return win32_getpeername(s, name, namelen);
}
inline int recvfrom(SOCKET s, char* buf, int len, int flags, struct sockaddr* from, int* fromlen) {
    return win32_recvfrom(s, buf, len, flags, from, fromlen);
}
