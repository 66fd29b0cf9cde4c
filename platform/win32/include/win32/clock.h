// The one injectable clock: GetTickCount, timeGetTime, GetLocalTime, GetSystemTime, time; test control.
#pragma once

#include "win32/types.h"
