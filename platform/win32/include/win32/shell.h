// Shell calls: ShellExecuteW and friends (recorded headless).
#pragma once

#include "win32/types.h"
