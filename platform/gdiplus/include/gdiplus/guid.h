// Codec and format identifiers are the platform's GUIDs.
#pragma once

#include "win32/guid.h"
