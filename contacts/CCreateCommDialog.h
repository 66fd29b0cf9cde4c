// Creating a community: page one takes its name, notice and visibility, page two chooses the first
// members; "competent" sends the request and closes. One window at a time.
#pragma once

#include "contacts/CCommunityDialogBase.h"
#include "contacts/CMemberChoicePage.h"

class CCreateCommDialog : public CCommunityDialogBase {
public:
    explicit CCreateCommDialog(const ICommunityDialogs::Look& look);

protected:
    void OnInit() override;
    bool OnClick(const DuiLib::CDuiString& name) override;
    bool OnNotify(DuiLib::TNotifyUI& msg) override;
    void OnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnEnded() override;

private:
    void ShowPage(int page);
    void Finish();

    CMemberChoicePage m_page;
};
