/*
 * Shows the stored invitation as a sentence and turns the clicked answer into one reply.
 * SetInvitation has to come before the window is created, since OnInit builds the text from it and
 * Answer takes the reply's ids from it.
 */
#include "contacts/CInviteAddCommunityDialog.h"

#include "Msg.pb.h"

#include "contacts/CommunityFormRules.h"
#include "core/session/CSessionData.h"
#include "core/session/CUserBriefData.h"
#include "core/wire/COperatorApp.h"
#include "foundation/CWindowRegistry.h"
#include "win32/utf8.h"

CInviteAddCommunityDialog::CInviteAddCommunityDialog(const ICommunityDialogs::Look& look)
    : CCommunityDialogBase(L"requestcomm", L"invite_add_comm.xml", look) {}

void CInviteAddCommunityDialog::OnInit() {
    // The inviter may not be among the known users; the account part then stays empty, while both
    // names come from the invitation itself.
    const CUserBriefData* outsider = CSessionData::Instance().FindUserBrief(m_invitation.memid());
    std::wstring account;
    if (outsider) {
        account = outsider->UserName.value_or(std::wstring());
    }
    SetTextOf(L"lbrequest_info",
              community_forms::InvitationText(win32::Utf8ToWideText(m_invitation.realname()), account,
                                              win32::Utf8ToWideText(m_invitation.communityname())));
}

void CInviteAddCommunityDialog::OnEnded() {
    // The registry must not keep a window that has ended.
    CWindowRegistry::Instance().RemoveInviteAddCommunityDialog(this);
}

void CInviteAddCommunityDialog::Answer(int result) {
    COperatorApp::Instance().SendInviteJoinCommunityResponse(m_invitation.communityno(), m_invitation.memid(),
                                                             m_invitation.communityname(), result);
    Close(kDone);
}

bool CInviteAddCommunityDialog::OnClick(const DuiLib::CDuiString& name) {
    int result = 0;
    // Any other click is reported as not taken.
    if (!ClickedAnswer(name, &result))
        return false;
    Answer(result);
    return true;
}
