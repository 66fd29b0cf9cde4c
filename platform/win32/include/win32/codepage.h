// Code pages: MultiByteToWideChar, WideCharToMultiByte, GetACP, LCMapStringA.
#pragma once

#include "win32/types.h"
