// The values the sign-in links carry, read now: the own member's account, the saved password, the
// server-synchronised clock, the own company record, the configured hosts and the main window's
// first-sign-in flag. UI thread.
#pragma once

#include <windows.h>

#include "core/config/CWebSignInLinks.h"

// takeFirstRun: the flag goes into the values and is cleared in the main window, so only the first
// stock page after a first sign-in carries it.
WebLinkValues WebLinkValuesNow(bool takeFirstRun, int page = 0);

// The company web site's sign-in page ("/login.aspx" on the site host) in the default browser; nothing
// when no site host is known.
void OpenCompanySiteLogin(HWND owner);
