/*
 * Shows a fixed upgrade notice whose OK button opens the download address, read from the sign-in
 * records at the moment of the click. The window registry holds the box on screen, and OnGone
 * takes it out again.
 */
#include "core/dialogs/CNewVerMessageBox.h"

#include "core/mainwindow/LoginPageRules.h"
#include "core/session/CSignInRecords.h"
#include "foundation/CWindowRegistry.h"
#include "foundation/TextConvert.h"

CNewVerMessageBox::CNewVerMessageBox() : CSkinnedDialog(L"NewVerMessageBoxDialog", L"NewVerMessageBox.xml") {}

void CNewVerMessageBox::OnWindowInit() {
    if (DuiLib::CControlUI* tip = m_PaintManager.FindControl(L"TipMsg")) {
        tip->SetText(kTip);
    }
}

bool CNewVerMessageBox::OnClick(const DuiLib::CDuiString& name) {
    if (name.CompareNoCase(L"ButtonOK") == 0) {
        std::wstring address;
        Utf8ToWide(CSignInRecords::Instance().GetDownloadUrl().c_str(), address);
        // The address comes from the server: only a web address goes to the shell.
        if (LoginPageRules::IsWebAddress(address)) {
            ::ShellExecuteW(m_hWnd, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        }
        // Closes even when the address was empty or refused and nothing was opened.
        Close(kClosedOk);
        return true;
    }
    if (name.CompareNoCase(L"ButtonCancel") == 0) {
        Close(kClosedCancel);
        return true;
    }
    return false;
}

void CNewVerMessageBox::OnGone() {
    CWindowRegistry& registry = CWindowRegistry::Instance();
    // Only this box's own entry is cleared, so one registered later stays.
    if (registry.newVerMessageBox.Get() == this) {
        registry.newVerMessageBox.Clear();
    }
}
