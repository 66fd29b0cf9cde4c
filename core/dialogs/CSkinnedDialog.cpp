#include "core/dialogs/CSkinnedDialog.h"

CSkinnedDialog::CSkinnedDialog(const wchar_t* className, const wchar_t* skinFile)
    : m_className(className), m_skinFile(skinFile) {}

CSkinnedDialog::~CSkinnedDialog() = default;

LPCTSTR CSkinnedDialog::GetWindowClassName() const {
    return m_className;
}

void CSkinnedDialog::OnFinalMessage(HWND hWnd) {
    OnGone();
    DialogFinalMessage(hWnd, this);
}

void CSkinnedDialog::InitWindow() {
    InitShadow();
}

DuiLib::CDuiString CSkinnedDialog::GetSkinFolder() {
    return DialogSkinFolder();
}

DuiLib::CDuiString CSkinnedDialog::GetSkinFile() {
    return m_skinFile;
}

DuiLib::CControlUI* CSkinnedDialog::CreateControl(LPCTSTR) {
    return nullptr;
}

LRESULT CSkinnedDialog::ResponseDefaultKeyEvent(WPARAM wParam) {
    return DialogResponseDefaultKeyEvent(wParam);
}

LRESULT CSkinnedDialog::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return DialogHandleMessage(uMsg, wParam, lParam);
}

int CSkinnedDialog::Receive(SkinChangedParam param) {
    return ApplySkinChange(m_PaintManager, param);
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
    if (!OnClick(name) && name.CompareNoCase(L"closebtn") == 0) {
        Close(kClosedCancel);
    }
}
