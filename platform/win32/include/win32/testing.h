// Test API of the window model: inject input, inspect the window table, run queued messages.
#pragma once

#include "win32/types.h"
