// The COM and OLE stand-in, as the program includes it.
#pragma once

#include "com/unknown.h"
#include "com/stream.h"
#include "com/ole.h"
#include "com/automation.h"
#include "com/runtime.h"
