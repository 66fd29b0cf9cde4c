// The in-process clipboard with formats, and global memory blocks.
#pragma once

#include "win32/types.h"
