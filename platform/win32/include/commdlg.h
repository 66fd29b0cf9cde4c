// The common file and colour dialogs.
#pragma once

#include "win32/dialogs.h"
