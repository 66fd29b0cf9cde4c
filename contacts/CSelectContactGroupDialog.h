// The modal dialog that chooses a contact group for a person: moves a contact to another group of the
// same kind, or adds an organisation member to one of the internal groups.
#pragma once

#include "contacts/CGroupFormDialog.h"

class CSelectContactGroupDialog : public CGroupFormDialog {
public:
    static constexpr int kAdd = 0;
    static constexpr int kMove = 1;

    CSelectContactGroupDialog(const std::wstring& background, DWORD colour, int personId, int mode);

protected:
    void OnInit() override;
    void Apply() override;

private:
    int m_personId;
    int m_mode;
    int m_currentGroupId = -1;
};
