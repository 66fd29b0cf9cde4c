// Per-thread message queues, posting and sending, message loops, timers, window message constants.
#pragma once

#include "win32/types.h"
