// The department picker: the company's departments (no members) as a tree. Without full management
// scope only the user's own department and those below it can be chosen; the others show greyed. It
// opens on the user's own department; OK writes the chosen department (0 when none) into the caller's
// variable.
#pragma once

#include "organisation/manage/CManageChildDialog.h"

class CSelectDepartDialog : public CManageChildDialog {
public:
    CSelectDepartDialog(const std::wstring& background, DWORD colour);
    void SetResult(int* depId) { m_result = depId; }

protected:
    void OnInit() override;
    void Notify(DuiLib::TNotifyUI& msg) override;

private:
    int* m_result = nullptr;
};
