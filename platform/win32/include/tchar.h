// Generic text mappings: this system is always built wide.
#pragma once

#include "win32/types.h"
