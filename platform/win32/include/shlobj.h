// The shell's folder picker and item lists, with the rest of the shell calls.
#pragma once

#include "win32/dialogs.h"
#include "win32/shell.h"
