// Window classes, windows, window longs, placement, focus, text, the virtual screen, cursor and keys.
#pragma once

#include "win32/types.h"
