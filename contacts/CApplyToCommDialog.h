// Applying to join a community: its number is looked up (1234), the community found is shown with its
// creator, and "btnapply" sends the application (1223). One window at a time.
#pragma once

#include "CommunityMsg.pb.h"

#include "contacts/CCommunityDialogBase.h"

class CApplyToCommDialog : public CCommunityDialogBase {
public:
    explicit CApplyToCommDialog(const ICommunityDialogs::Look& look);

    // Every 1235 while the window is open; only the answer for the number looked up counts.
    void OnFindCommunityResponse(const CommunityPack::FindCommunityInfoResponse& answer);

protected:
    void OnInit() override;
    bool OnClick(const DuiLib::CDuiString& name) override;
    void OnEnded() override;

private:
    void ShowPage(int page);
    void LookUp();
    void Apply();

    int m_number = 0;
    bool m_waiting = false;
    bool m_found = false;
    CommunityPack::FindCommunityInfoResponse m_answer;
};
