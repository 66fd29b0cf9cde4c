// The modal dialog that names a contact group: creates a new group of the user's contacts, or renames
// one, refusing a name that any contact group already has.
#pragma once

#include "contacts/CGroupFormDialog.h"

class CCreateNewGroupDialog : public CGroupFormDialog {
public:
    static constexpr int kCreate = 0;
    static constexpr int kRename = 1;

    CCreateNewGroupDialog(const std::wstring& background, DWORD colour, int mode, int groupType, int groupId);

protected:
    void OnInit() override;
    void Apply() override;

private:
    int m_mode;
    int m_groupType;
    int m_groupId;
};
