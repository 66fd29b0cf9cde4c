// ScreenShot, the capture library: a full-screen window over a picture of the screen, where the user
// drags a rectangle (moves and resizes it by its handles, sees its size), accepts it with Enter or a
// double click, cancels with Escape or the right button. The end is message 5024 to the owner:
// wParam 1 with the rectangle's picture on the clipboard as CF_BITMAP, 0 when cancelled.
#pragma once

#include <windows.h>

constexpr UINT kScreenShotDoneMessage = 5024;

// The capture window, or NULL when one is open already (one capture at a time in the process) or the
// screen cannot be pictured. UI thread only.
__attribute__((visibility("default"))) HWND CreateScreenShotDlg(HWND owner);
