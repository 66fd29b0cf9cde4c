// _beginthreadex and friends.
#pragma once

#include "win32/thread.h"
