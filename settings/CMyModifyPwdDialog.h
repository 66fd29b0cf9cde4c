// The own password window ("修改密码"): the old password, the new one and its confirmation, checked here
// before anything leaves the program. OK with all checks passed copies the new password into the
// caller's buffer and closes with 1. Modal; deletes itself when closed.
#pragma once

#include <string>

#include "core/dialogs/CSkinnedDialog.h"

class CMyModifyPwdDialog : public CSkinnedDialog {
public:
    static constexpr int kResultChars = 260;

    CMyModifyPwdDialog(const std::wstring& background, DWORD colour);

    // The buffer (kResultChars characters) that receives the new password on OK. Without one OK does
    // not close the window.
    void SetResultBuffer(wchar_t* buffer) { m_result = buffer; }

protected:
    bool OnClick(const DuiLib::CDuiString& name) override;
    void OnWindowInit() override;

private:
    void Confirm();
    std::wstring TextOf(const wchar_t* name) const;

    std::wstring m_background;
    DWORD m_colour;
    wchar_t* m_result = nullptr;
};
