// One community's number, name, notice and visibility; its creator and administrators may change
// name, notice and visibility, and "applybtn" sends what differs from the record (1231). The record
// itself changes only when the server's answer arrives. Modal over its opener.
#pragma once

#include "contacts/CCommunityDialogBase.h"

class CCommunitySetDialog : public CCommunityDialogBase {
public:
    CCommunitySetDialog(const ICommunityDialogs::Look& look, int communityId);

protected:
    void OnInit() override;
    bool OnClick(const DuiLib::CDuiString& name) override;
    bool OnNotify(DuiLib::TNotifyUI& msg) override;
    void OnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    void EnableApply(bool enable);
    void Apply();

    int m_communityId;
    bool m_editable = false;
};
