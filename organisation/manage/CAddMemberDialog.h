// Adding a member: account (with the company suffix), password, name, sex, job, e-mail, introduction,
// authority and department. The password leaves the client only as its MD5 digest.
#pragma once

#include "organisation/manage/CAddOrgItemDialog.h"

class CAddMemberDialog : public CAddOrgItemDialog {
public:
    CAddMemberDialog(const std::wstring& background, DWORD colour);

    // The authorities the user may hand out, in list order: without full scope none granting it.
    static void FillAuthorities(DuiLib::CComboUI& combo, bool fullScope);

protected:
    void OnInit() override;
    bool Submit() override;
    bool IsOwnAnswer(int id) const override;

private:
    std::wstring m_sentAccount;
};
