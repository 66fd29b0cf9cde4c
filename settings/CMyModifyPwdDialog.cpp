/*
 * Drives the password window from the OK click to the result. Confirm gathers the three boxes and
 * the saved password of the current member, and SystemSetRules::PasswordProblem decides whether
 * they pass. The caller's buffer must be set before OK and stay valid until the window closes.
 */
#include "settings/CMyModifyPwdDialog.h"

#include <cwchar>

#include "core/config/CSavedLoginList.h"
#include "core/session/CSessionData.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/TextConvert.h"
#include "settings/SystemSetRules.h"

CMyModifyPwdDialog::CMyModifyPwdDialog(const std::wstring& background, DWORD colour)
    : CSkinnedDialog(L"modifypwd", L"MyModifyPwd.xml"), m_background(background), m_colour(colour) {}

void CMyModifyPwdDialog::OnWindowInit() {
    if (DuiLib::CControlUI* bg = m_PaintManager.FindControl(L"bg"))
        bg->SetBkColor(m_colour);
    if (DuiLib::CControlUI* old = m_PaintManager.FindControl(L"edtOldPwd"))
        old->SetFocus();
}

bool CMyModifyPwdDialog::OnClick(const DuiLib::CDuiString& name) {
    if (name == L"cancelbtn") {
        Close(kClosedCancel);
        return true;
    }
    if (name == L"okbtn") {
        Confirm();
        return true;
    }
    return false;
}

// A missing control reads as empty text, just like an empty box.
std::wstring CMyModifyPwdDialog::TextOf(const wchar_t* name) const {
    DuiLib::CControlUI* control = m_PaintManager.FindControl(name);
    return control != nullptr ? std::wstring(control->GetText().GetData()) : std::wstring();
}

void CMyModifyPwdDialog::Confirm() {
    const std::wstring newPassword = TextOf(L"edtNewPwd");
    const int me = CSessionData::Instance().GetMyUserInfo().memid();
    // The saved password is UTF-8 and the boxes yield wide text, so it is converted before the
    // rules get both.
    const std::wstring saved = Utf8ToWideString(CSavedLoginList::Instance().GetSavedLoginPassword(me));
    std::wstring focus;
    const std::wstring problem = SystemSetRules::PasswordProblem(TextOf(L"edtOldPwd"), newPassword,
                                                                 TextOf(L"edtConfirmPwd"), saved, &focus);
    // An empty text means that the checks passed; otherwise focus may name the box to return to.
    if (!problem.empty()) {
        ShowMessageBox(m_hWnd, 0, problem.c_str(), SystemSetRules::kNoticeCaption);
        if (!focus.empty()) {
            if (DuiLib::CControlUI* box = m_PaintManager.FindControl(focus.c_str()))
                box->SetFocus();
        }
        return;
    }
    // The extra character is the terminator: 259 characters fit the 260 of the buffer, 260 don't,
    // and the window then stays open.
    if (m_result == nullptr || newPassword.size() + 1 > static_cast<size_t>(kResultChars))
        return;
    std::wmemcpy(m_result, newPassword.c_str(), newPassword.size() + 1);
    Close(kClosedOk);
}
