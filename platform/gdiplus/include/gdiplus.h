// The picture library stand-in, as the program includes it.
#pragma once

#include "gdiplus/guid.h"
#include "gdiplus/types.h"
#include "gdiplus/gptypes.h"
#include "gdiplus/imageformats.h"
#include "gdiplus/startup.h"
#include "gdiplus/codecs.h"
#include "gdiplus/flat.h"
#include "gdiplus/image.h"
#include "gdiplus/graphics.h"
