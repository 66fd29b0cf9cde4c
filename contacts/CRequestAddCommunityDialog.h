// An application to join a community, as it reaches the creator or an administrator: agree or refuse
// (1225). When another administrator answers first the window says who and how, and its buttons give
// way. It keeps the application it shows, so the same one never opens a second window.
#pragma once

#include "CommunityMsg.pb.h"

#include "contacts/CCommunityDialogBase.h"

class CRequestAddCommunityDialog : public CCommunityDialogBase {
public:
    explicit CRequestAddCommunityDialog(const ICommunityDialogs::Look& look);
    void SetRequest(const CommunityPack::AddCommunityRequest_s2c& request) { m_request = request; }
    bool IsSameRequest(int applicantId, int communityNo) const {
        return m_request.memid() == applicantId && m_request.communityno() == communityNo;
    }
    void OnHandledElsewhere(int applicantId, int communityNo, int sequence, int result, int operatorId);

protected:
    void OnInit() override;
    bool OnClick(const DuiLib::CDuiString& name) override;
    void OnEnded() override;

private:
    void Answer(int result);

    CommunityPack::AddCommunityRequest_s2c m_request;
};
