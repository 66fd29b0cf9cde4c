/*
 * Turns toolkit notifications into two hooks: window initialisation sets the background and calls
 * OnWindowInit, and clicks go to OnClick by control name. Other notifications are dropped.
 */
#include "core/dialogs/CSkinnedDialog.h"

CSkinnedDialog::CSkinnedDialog(const wchar_t* className, const wchar_t* skinFile)
    : CSkinnedWindow(className, skinFile) {}

CSkinnedDialog::~CSkinnedDialog() = default;

LRESULT CSkinnedDialog::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return DialogHandleMessage(uMsg, wParam, lParam);
}

void CSkinnedDialog::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_WINDOWINIT) == 0) {
        if (DuiLib::CControlUI* bg = m_PaintManager.FindControl(L"bg")) {
            bg->SetBkImage(L"file='dlgbk0.png' corner='200,100,6,6'");
        }
        OnWindowInit();
        return;
    }
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_CLICK) != 0 || msg.pSender == nullptr) {
        return;
    }
    const DuiLib::CDuiString name = msg.pSender->GetName();
    // The dialog sees "closebtn" first, so returning true for it prevents the closing here.
    if (!OnClick(name) && name.CompareNoCase(L"closebtn") == 0) {
        Close(kClosedCancel);
    }
}
