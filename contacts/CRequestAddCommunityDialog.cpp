/*
 * Shows an application to join a community and sends the user's answer. OnInit builds the texts
 * from the stored application, so SetRequest has to come first. Answer returns the application's
 * community, sequence and member ids with the result, and OnHandledElsewhere compares the same
 * three ids before it turns the window into a notice.
 */
#include "contacts/CRequestAddCommunityDialog.h"

#include "Msg.pb.h"

#include "contacts/CommunityFormRules.h"
#include "core/session/CSessionData.h"
#include "core/session/CUserBriefData.h"
#include "core/wire/COperatorApp.h"
#include "foundation/CWindowRegistry.h"
#include "win32/utf8.h"

CRequestAddCommunityDialog::CRequestAddCommunityDialog(const ICommunityDialogs::Look& look)
    : CCommunityDialogBase(L"requestcomm", L"request_add_comm.xml", look) {}

void CRequestAddCommunityDialog::OnInit() {
    const CSessionData& session = CSessionData::Instance();
    SetTextOf(L"lbrequest_info",
              community_forms::ApplicantText(
                  win32::Utf8ToWideText(m_request.realname()), win32::Utf8ToWideText(m_request.username()),
                  session.GetMyUserInfo().compid(), session.FindMember(m_request.memid()) != nullptr));
    if (const CCommunityData* community = session.FindCommunity(m_request.communityno())) {
        SetTextOf(L"lbCommunity",
                  L"申请加入群" + community->Name + L"【" + std::to_wstring(community->CId) + L"】");
    }
    // Hidden until OnHandledElsewhere has something to say.
    Show(L"lbOtherInfo", false);
}

void CRequestAddCommunityDialog::OnEnded() {
    CWindowRegistry::Instance().RemoveRequestAddCommunityDialog(this);
}

void CRequestAddCommunityDialog::Answer(int result) {
    COperatorApp::Instance().SendAddCommunityResponse(m_request.communityno(), m_request.sequence(),
                                                      m_request.memid(), result);
    Close(kDone);
}

bool CRequestAddCommunityDialog::OnClick(const DuiLib::CDuiString& name) {
    int result = 0;
    // A click that is no answer leaves here with nothing sent and the window open.
    if (!ClickedAnswer(name, &result))
        return false;
    Answer(result);
    return true;
}

void CRequestAddCommunityDialog::OnHandledElsewhere(int applicantId, int communityNo, int sequence,
                                                    int result, int operatorId) {
    const CSessionData& session = CSessionData::Instance();
    const CCommunityData* community = session.FindCommunity(communityNo);
    // The sequence is compared too, so news of an earlier application by the same person to the
    // same community does not disable this one.
    if (applicantId != m_request.memid() || communityNo != m_request.communityno() ||
        sequence != m_request.sequence() || community == nullptr) {
        return;
    }
    std::wstring name = L"其它管理员";
    // Only the community's creator reads which operator answered; others, and a creator whose
    // session does not know the operator, read the general wording.
    if (community->CreateId == session.GetMyUserInfo().memid()) {
        if (const COrgMemData* member = session.FindMember(operatorId)) {
            name = member->GetName();
        } else if (const CUserBriefData* person = session.FindUserBrief(operatorId)) {
            name = person->RealName.value_or(name);
        }
    }
    SetTextOf(L"lbOtherInfo", community_forms::HandledElsewhereText(name, result == Msg::res_agree));
    Show(L"lbOtherInfo", true);
    // The window stays open to be read, but a second answer can no longer be clicked.
    for (const wchar_t* button : {L"agreebtn", L"refusbtn"}) {
        if (DuiLib::CControlUI* control = Find(button)) {
            control->SetEnabled(false);
        }
    }
}
