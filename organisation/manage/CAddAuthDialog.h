// The new-authority dialog ("addauth.xml", "添加身份"): a name and the fifteen rights, starting from
// the rights of an existing authority chosen as template (the staff authority at first). It sends the
// new authority and waits for the answer; with "addnext" it stays open for the next one.
#pragma once

#include "organisation/manage/CManageChildDialog.h"

class CAddAuthDialog : public CManageChildDialog {
public:
    CAddAuthDialog(const std::wstring& background, DWORD colour);

    void FillTemplates();
    void LoadTemplateRights(int authId);

protected:
    LPCTSTR GetWindowClassName() const override;
    void OnInit() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void OnOk();
    void OnAuthorityAdded(bool success);

    bool m_waiting = false;
    std::string m_sentName;  // the name of the authority we wait for, as sent
};
