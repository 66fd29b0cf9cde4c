// GDI basics: device contexts as pixel surfaces, bitmaps, regions, layered windows.
#pragma once

#include "win32/types.h"
