// Debugger and console output: OutputDebugString, AllocConsole, WriteConsoleA.
#pragma once

#include "win32/types.h"
