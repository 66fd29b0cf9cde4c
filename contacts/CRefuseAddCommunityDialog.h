// The inviter learns that an invitation to a community was refused.
#pragma once

#include "CommunityMsg.pb.h"

#include "contacts/CCommunityDialogBase.h"

// Keeps its own copy of the response, which OnInit turns into the shown text, so SetResponse has
// to run first.
class CRefuseAddCommunityDialog : public CCommunityDialogBase {
public:
    explicit CRefuseAddCommunityDialog(const ICommunityDialogs::Look& look);
    void SetResponse(const CommunityPack::InviteJoinCommunityResponse_s2invite& response) {
        m_response = response;
    }
    // Responder and community together mark a refusal as the one already shown; the account and
    // the community name are not compared.
    bool IsSameResponse(int responderId, int communityNo) const {
        return m_response.respid() == responderId && m_response.communityno() == communityNo;
    }

protected:
    void OnInit() override;
    bool OnClick(const DuiLib::CDuiString& name) override;
    void OnEnded() override;

private:
    CommunityPack::InviteJoinCommunityResponse_s2invite m_response;
};
