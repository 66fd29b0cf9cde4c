// An invitation to a community, as it reaches the user: agree or refuse (1206). It keeps the invitation
// it shows, so the same one never opens a second window.
#pragma once

#include "CommunityMsg.pb.h"

#include "contacts/CCommunityDialogBase.h"

class CInviteAddCommunityDialog : public CCommunityDialogBase {
public:
    explicit CInviteAddCommunityDialog(const ICommunityDialogs::Look& look);
    void SetInvitation(const CommunityPack::InviteJoinCommunity_s2c& invitation) {
        m_invitation = invitation;
    }
    bool IsSameInvitation(int inviterId, int communityNo) const {
        return m_invitation.memid() == inviterId && m_invitation.communityno() == communityNo;
    }

protected:
    void OnInit() override;
    bool OnClick(const DuiLib::CDuiString& name) override;
    void OnEnded() override;

private:
    void Answer(int result);

    CommunityPack::InviteJoinCommunity_s2c m_invitation;
};
