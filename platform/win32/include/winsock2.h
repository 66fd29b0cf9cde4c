// Windows Sockets 2 on POSIX sockets.
#pragma once

#include "windows.h"
#include "win32/winsock.h"
