// Files, folders and paths: CreateFileW and friends, find, module file name, current and temporary folders.
#pragma once

#include "win32/types.h"
