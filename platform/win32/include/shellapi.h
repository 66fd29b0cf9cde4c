// The shell's notification-area calls.
#pragma once

#include "windows.h"
#include "win32/shellapi_tray.h"
