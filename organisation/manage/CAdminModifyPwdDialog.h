// The administrator gives a member a new password: the form is checked here, the centre sends its
// digest. The typed text is copied into the caller's buffer and wiped from the edit.
#pragma once

#include "organisation/manage/CManageChildDialog.h"

class CAdminModifyPwdDialog : public CManageChildDialog {
public:
    static constexpr size_t kResultChars = 260;

    CAdminModifyPwdDialog(const std::wstring& background, DWORD colour);
    void SetResultBuffer(wchar_t* buffer) { m_result = buffer; }

protected:
    void OnInit() override;
    void Notify(DuiLib::TNotifyUI& msg) override;

private:
    void Submit();

    wchar_t* m_result = nullptr;
};
