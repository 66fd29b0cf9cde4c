// Dynamic libraries: LoadLibraryW, GetProcAddress, FreeLibrary, GetModuleHandleW.
#pragma once

#include "win32/types.h"
