// What a page of the management centre uses of the centre: its controls, its list of outstanding
// requests (so the centre's loading mark covers the page's requests too), its window and the refresh
// of that mark.
#pragma once

#include <functional>

#include "foundation/CWndShadowEx.h"
#include "organisation/manage/CManageRequests.h"

struct CManagePageHost {
    DuiLib::CPaintManagerUI& manager;
    CManageRequests& requests;
    std::function<HWND()> window;
    std::function<void()> showBusy;
};
