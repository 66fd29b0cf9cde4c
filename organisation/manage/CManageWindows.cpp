/*
 * Passes the core's request for the management centre on to the dialog's own Open and returns its
 * window, or null when Open gives no dialog.
 */
#include "organisation/manage/CManageWindows.h"

#include "organisation/manage/CManageDialog.h"

CManageWindows& CManageWindows::Instance() {
    static CManageWindows windows;
    return windows;
}

HWND CManageWindows::ShowManageDialog(ObserverImpl<int, SkinChangedParam>& observer,
                                      const std::wstring& background, DWORD colour) {
    CManageDialog* centre = CManageDialog::Open(observer, background, colour);
    return centre != nullptr ? centre->GetHWND() : nullptr;
}
