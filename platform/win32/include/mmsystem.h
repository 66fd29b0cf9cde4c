// timeGetTime.
#pragma once

#include "windows.h"
