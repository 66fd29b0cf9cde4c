// Adding a department: name, address, telephone, web site and introduction under the chosen parent.
#pragma once

#include "organisation/manage/CAddOrgItemDialog.h"

class CAddDepartDialog : public CAddOrgItemDialog {
public:
    CAddDepartDialog(const std::wstring& background, DWORD colour);

protected:
    void OnInit() override;
    bool Submit() override;
    bool IsOwnAnswer(int id) const override;

private:
    std::wstring m_sentName;
    int m_sentParent = 0;
};
