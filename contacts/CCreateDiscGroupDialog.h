// Starting a discussion group: a subject and at least one other person chosen on the member-choice
// page; "okbtn" checks the limits, sends the request and closes. One window at a time.
#pragma once

#include <set>

#include "contacts/CCommunityDialogBase.h"
#include "contacts/CMemberChoicePage.h"

class CCreateDiscGroupDialog : public CCommunityDialogBase {
public:
    CCreateDiscGroupDialog(const ICommunityDialogs::Look& look, const std::set<int>& preselected);

protected:
    void OnInit() override;
    bool OnClick(const DuiLib::CDuiString& name) override;
    bool OnNotify(DuiLib::TNotifyUI& msg) override { return m_page.Notify(msg); }
    void OnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        m_page.HandleMessage(uMsg, wParam, lParam);
    }
    void OnEnded() override;

private:
    void Send();

    CMemberChoicePage m_page;
    std::set<int> m_preselected;
};
