/*
 * Fills the window that tells an inviter of a refusal. The sentence is built once, in OnInit, from
 * the stored response, so the response has to be set before the window is initialised. When the
 * window ends it takes itself out of CWindowRegistry.
 */
#include "contacts/CRefuseAddCommunityDialog.h"

#include "Msg.pb.h"

#include "contacts/CommunityFormRules.h"
#include "core/session/CSessionData.h"
#include "core/session/CUserBriefData.h"
#include "foundation/CWindowRegistry.h"
#include "win32/utf8.h"

CRefuseAddCommunityDialog::CRefuseAddCommunityDialog(const ICommunityDialogs::Look& look)
    : CCommunityDialogBase(L"requestcomm", L"refuse_add_comm.xml", look, false) {}

void CRefuseAddCommunityDialog::OnInit() {
    const CSessionData& session = CSessionData::Instance();
    std::wstring name;
    // The brief is asked first; one without a real name leaves the name empty, and the member list
    // is not tried then.
    if (const CUserBriefData* person = session.FindUserBrief(m_response.respid())) {
        name = person->RealName.value_or(std::wstring());
    } else if (const COrgMemData* member = session.FindMember(m_response.respid())) {
        // A colleague is named as well: an empty pair of brackets tells the inviter nothing.
        name = member->GetName();
    }
    SetTextOf(L"lbrequest_info",
              community_forms::RefusalText(name, win32::Utf8ToWideText(m_response.respaccount()),
                                           win32::Utf8ToWideText(m_response.communityname())));
}

void CRefuseAddCommunityDialog::OnEnded() {
    CWindowRegistry::Instance().RemoveRefuseAddCommunityDialog(this);
}

bool CRefuseAddCommunityDialog::OnClick(const DuiLib::CDuiString& name) {
    if (name.CompareNoCase(L"BtnBottomClose") == 0) {
        Close(kClosed);
        return true;
    }
    // False tells the caller that the click was not handled here.
    return false;
}
