// Kernel objects: events, semaphores, waits, critical sections, interlocked operations, CloseHandle.
#pragma once

#include "win32/types.h"
