/*
 * Takes a new password from the edit, checks it and hands it to the caller through the buffer
 * given to SetResultBuffer, closing with kOk. An empty or refused password keeps the window open.
 */
#include "organisation/manage/CAdminModifyPwdDialog.h"

#include <cwchar>

#include "organisation/manage/CManageFormRules.h"

CAdminModifyPwdDialog::CAdminModifyPwdDialog(const std::wstring& background, DWORD colour)
    : CManageChildDialog(background, colour, L"ModifyPwd.xml") {}

void CAdminModifyPwdDialog::OnInit() {
    if (DuiLib::CControlUI* edit = Find(L"edtMemPwd"))
        edit->SetFocus();
}

void CAdminModifyPwdDialog::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.sType != DUI_MSGTYPE_CLICK || msg.pSender == nullptr)
        return;
    const DuiLib::CDuiString& name = msg.pSender->GetName();
    if (name == L"closebtn" || name == L"cancelbtn") {
        Close(kClosed);
    } else if (name == L"okbtn") {
        Submit();
    }
}

void CAdminModifyPwdDialog::Submit() {
    DuiLib::CControlUI* edit = Find(L"edtMemPwd");
    if (edit == nullptr)
        return;
    std::wstring password = edit->GetText().GetData();
    if (password.empty()) {
        edit->SetFocus();
        return;
    }
    if (!CManageFormRules::IsValidMemberPassword(password)) {
        CManageFormRules::Wipe(password);
        Tell(CManageFormRules::kBadPassword);
        return;
    }
    // The caller's buffer must hold kResultChars characters, because wcsncpy fills the rest with
    // zeros: a password of 8 characters is followed by 252 zeros. The copy has to come before the
    // wipe.
    if (m_result != nullptr && password.size() < kResultChars)
        std::wcsncpy(m_result, password.c_str(), kResultChars);
    CManageFormRules::Wipe(password);
    edit->SetText(L"");
    Close(kOk);
}
