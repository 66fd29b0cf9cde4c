/*
 * Exposes the capture window's opening as a plain exported function.
 */
#include "ScreenShot.h"

#include "CScreenShotWnd.h"

HWND CreateScreenShotDlg(HWND owner) {
    return CScreenShotWnd::Open(owner);
}
