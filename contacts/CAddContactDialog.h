// The dialog that adds a contact by account: a colleague goes straight into an internal group, someone
// of another company is asked first with a note. It stays open while the server answers and, with
// "chkContinue", after a success too.
#pragma once

#include "contacts/CGroupFormDialog.h"

class CAddContactDialog : public CGroupFormDialog {
public:
    CAddContactDialog(const std::wstring& background, DWORD colour);

protected:
    void OnInit() override;
    void Apply() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void FillGroups(int groupType);
    void OnTypeChanged();
    void OnAnswer(bool success, const wchar_t* done, const wchar_t* failed);
    void ShowBusy(bool busy);
};
