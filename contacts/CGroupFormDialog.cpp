/*
 * Carries a form from creation to its end, with the derived class supplying only the filling and
 * the sending. InitWindow runs once the skin is loaded: shadow first, then the opener's look, then
 * OnInit. After that Notify sends clicks to Apply or closes the window.
 */
#include "contacts/CGroupFormDialog.h"

// The background text is copied, but className and skinFile are kept as bare pointers, so they
// must outlive the dialog, as string literals do.
CGroupFormDialog::CGroupFormDialog(const std::wstring& background, DWORD colour, const wchar_t* className,
                                   const wchar_t* skinFile)
    : m_background(background), m_colour(colour), m_className(className), m_skinFile(skinFile) {}

CGroupFormDialog::~CGroupFormDialog() = default;

LPCTSTR CGroupFormDialog::GetWindowClassName() const {
    return m_className;
}

void CGroupFormDialog::OnFinalMessage(HWND hWnd) {
    DialogFinalMessage(hWnd, this);
}

DuiLib::CDuiString CGroupFormDialog::GetSkinFolder() {
    return DialogSkinFolder();
}

DuiLib::CDuiString CGroupFormDialog::GetSkinFile() {
    return m_skinFile;
}

DuiLib::CControlUI* CGroupFormDialog::CreateControl(LPCTSTR) {
    // Null adds no control class of this form's own.
    return nullptr;
}

LRESULT CGroupFormDialog::ResponseDefaultKeyEvent(WPARAM wParam) {
    return DialogResponseDefaultKeyEvent(wParam);
}

int CGroupFormDialog::Receive(SkinChangedParam param) {
    return ApplySkinChange(m_PaintManager, param);
}

void CGroupFormDialog::InitWindow() {
    InitShadow();
    // The opener's picture over the skin's own, when the opener has one.
    if (!m_background.empty()) {
        SkinChangedParam look;
        look.bgimage = m_background.c_str();
        look.bkcolor = m_colour;
        ApplySkinChange(m_PaintManager, look);
    }
    OnInit();
}

void CGroupFormDialog::Notify(DuiLib::TNotifyUI& msg) {
    // The sender is tested here because its name is read next.
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_CLICK) != 0 || msg.pSender == nullptr) {
        return;
    }
    const DuiLib::CDuiString& name = msg.pSender->GetName();
    if (name.CompareNoCase(L"applybtn") == 0) {
        Apply();
    } else if (name.CompareNoCase(L"closebtn") == 0 || name.CompareNoCase(L"cancelbtn") == 0) {
        Close(kClosed);
    }
}
