// Windows Sockets on POSIX sockets: SOCKET is an int, WSAGetLastError maps errno.
#pragma once

#include "win32/types.h"
