// Adding a member: account (with the company suffix), password, name, sex, job, e-mail, introduction,
// authority and department. The password leaves the client only as its MD5 digest.
#pragma once

#include "organisation/manage/CAddOrgItemDialog.h"

class CAuthRecord;

class CAddMemberDialog : public CAddOrgItemDialog {
public:
    CAddMemberDialog(const std::wstring& background, DWORD colour);

    // The authorities the signed-in user may hand out, in list order: without the full scope none
    // granting it. Each item's tag is the authority's number: a record may go while the combo shows it.
    static void FillAuthorities(DuiLib::CComboUI& combo);
    // The authority of the selected item while the session still holds it, else null.
    static const CAuthRecord* SelectedAuthority(DuiLib::CComboUI& combo);

protected:
    void OnInit() override;
    bool Submit() override;
    bool IsOwnAnswer(int id) const override;

private:
    std::wstring m_sentAccount;
};
