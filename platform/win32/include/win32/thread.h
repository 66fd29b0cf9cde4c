// Threads: _beginthreadex, CreateThread, exit codes, priorities, thread ids.
#pragma once

#include "win32/types.h"
