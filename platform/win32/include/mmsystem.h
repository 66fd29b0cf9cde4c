// Multimedia timer calls (timeGetTime), on the same clock as GetTickCount.
#pragma once

#include "windows.h"
