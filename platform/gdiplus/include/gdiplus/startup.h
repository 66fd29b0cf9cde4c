// Starting and stopping the picture library for the process.
#pragma once

#include "gdiplus/types.h"

namespace Gdiplus {

extern "C" __attribute__((visibility("default"))) Status GdiplusStartup(ULONG_PTR* token,
                                                                        const GdiplusStartupInput* input,
                                                                        GdiplusStartupOutput* output);
extern "C" __attribute__((visibility("default"))) void GdiplusShutdown(ULONG_PTR token);

}  // namespace Gdiplus

namespace gdiplus::testing {
// How many starts have not been shut down yet; lets tests check that start-up and shutdown pair.
int ActiveStartups();
}  // namespace gdiplus::testing
