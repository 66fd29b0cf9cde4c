// Per-user data protection on libsodium.
#pragma once

#include "windows.h"
#include "win32/crypt.h"
