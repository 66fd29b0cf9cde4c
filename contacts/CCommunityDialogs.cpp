/*
 * Opens the community and group windows and passes incoming messages to those already open. The
 * create and apply windows have one slot each in CWindowRegistry, while request, invitation and
 * refusal windows sit in collections that are searched for a duplicate first. These windows are
 * registered, opened through the Open template and taken out again if that fails; the settings
 * window is modal and bypasses the registry. SetHost should come first, since it supplies the look
 * and the broadcaster of skin changes.
 */
#include "contacts/CCommunityDialogs.h"

#include "Msg.pb.h"

#include <new>

#include "contacts/CApplyToCommDialog.h"
#include "contacts/CCommunitySetDialog.h"
#include "contacts/CCreateCommDialog.h"
#include "contacts/CCreateDiscGroupDialog.h"
#include "contacts/CInviteAddCommunityDialog.h"
#include "contacts/CRefuseAddCommunityDialog.h"
#include "contacts/CRequestAddCommunityDialog.h"
#include "core/session/CSessionData.h"
#include "foundation/CWindowRegistry.h"

CCommunityDialogs& CCommunityDialogs::Instance() {
    static CCommunityDialogs dialogs;
    return dialogs;
}

void CCommunityDialogs::SetHost(ObserverImpl<int, SkinChangedParam>* observer, std::function<Look()> look) {
    m_observer = observer;
    m_look = std::move(look);
}

// The function is asked anew for each window, so a dialog starts with the look of that moment;
// without one, a default Look is used.
ICommunityDialogs::Look CCommunityDialogs::CurrentLook() const {
    return m_look ? m_look() : Look();
}

template <class Dialog>
bool CCommunityDialogs::Open(Dialog* dialog, const wchar_t* title) {
    // Null comes from a failed nothrow allocation; treating it as a failed opening lets the
    // callers clear their slot in one place.
    if (dialog == nullptr) {
        return false;
    }
    if (!dialog->Open(title)) {
        return false;  // a dialog that failed in its creation has ended itself
    }
    if (m_observer != nullptr) {
        // Done only after a successful opening, since a receiver added earlier would leave the
        // broadcaster pointing at a dialog that has ended itself.
        m_observer->AddReceiver(dialog);
    }
    return true;
}

void CCommunityDialogs::ShowCreateCommunity() {
    CWindowRegistry& registry = CWindowRegistry::Instance();
    // A second request brings the open window forward, so what the user has already entered is
    // kept.
    if (CCreateCommDialog* open = registry.createCommDialog.Get()) {
        open->ShowAndActivate();
        return;
    }
    auto* dialog = new (std::nothrow) CCreateCommDialog(CurrentLook());
    // Filled before the window opens, so code running during creation already finds the dialog. A
    // null from a failed allocation is stored briefly and cleared below.
    registry.createCommDialog.Set(dialog);
    if (!Open(dialog, L"创建群")) {
        // Only the slot is cleared; deleting the dialog here as well would free it twice, because
        // it has already ended itself.
        registry.createCommDialog.Clear();
    }
}

void CCommunityDialogs::ShowCreateDiscGroup(const std::set<int>& preselected) {
    CWindowRegistry& registry = CWindowRegistry::Instance();
    // When the window is already open, the new preselected members are dropped and the earlier
    // choice stays.
    if (CCreateDiscGroupDialog* open = registry.createDiscGroupDialog.Get()) {
        open->ShowAndActivate();
        return;
    }
    auto* dialog = new (std::nothrow) CCreateDiscGroupDialog(CurrentLook(), preselected);
    registry.createDiscGroupDialog.Set(dialog);
    if (!Open(dialog, L"创建讨论组")) {
        registry.createDiscGroupDialog.Clear();
    }
}

void CCommunityDialogs::ShowApplyToCommunity() {
    CWindowRegistry& registry = CWindowRegistry::Instance();
    if (CApplyToCommDialog* open = registry.applyToCommDialog.Get()) {
        open->ShowAndActivate();
        return;
    }
    auto* dialog = new (std::nothrow) CApplyToCommDialog(CurrentLook());
    registry.applyToCommDialog.Set(dialog);
    if (!Open(dialog, L"RequestAddContactDialog")) {
        registry.applyToCommDialog.Clear();
    }
}

// Returns -1 for an unknown community and 0 when the window could not be made; otherwise the
// result of the modal loop, such as 2 after Close(kClosed).
int CCommunityDialogs::ShowCommunitySettings(HWND owner, int communityId) {
    if (CSessionData::Instance().FindCommunity(communityId) == nullptr) {
        return -1;
    }
    auto* dialog = new (std::nothrow) CCommunitySetDialog(CurrentLook(), communityId);
    if (dialog == nullptr ||
        dialog->Create(owner, L"CreateGroupDialog", CCommunityDialogBase::kStyle, 0, 0, 0, 0, 0) == nullptr) {
        return 0;
    }
    if (m_observer != nullptr) {
        // Has to come before ShowModal, which returns only once the window has closed.
        m_observer->AddReceiver(dialog);
    }
    dialog->CenterWindow();
    return static_cast<int>(dialog->ShowModal());
}

void CCommunityDialogs::OnFindCommunityResponse(const CommunityPack::FindCommunityInfoResponse& answer) {
    // With no window open, the answer is dropped.
    if (CApplyToCommDialog* open = CWindowRegistry::Instance().applyToCommDialog.Get()) {
        open->OnFindCommunityResponse(answer);
    }
}

void CCommunityDialogs::OnApplication(const CommunityPack::AddCommunityRequest_s2c& application) {
    const CSessionData& session = CSessionData::Instance();
    const CCommunityData* community = session.FindCommunity(application.communityno());
    const int self = session.GetMyUserInfo().memid();
    // Only the creator and the administrators get the window: with creator 7 and administrators 8
    // and 9, an application opens it for these three, and user 10 sees nothing.
    if (community == nullptr || (community->CreateId != self && community->AdminIds.count(self) == 0)) {
        return;
    }
    CWindowRegistry& registry = CWindowRegistry::Instance();
    for (CRequestAddCommunityDialog* open : registry.RequestAddCommunityDialogs()) {
        // One window per applicant and community: a repeated application is dropped while the
        // first is still open.
        if (open->IsSameRequest(application.memid(), application.communityno())) {
            return;
        }
    }
    auto* dialog = new (std::nothrow) CRequestAddCommunityDialog(CurrentLook());
    if (dialog == nullptr) {
        return;
    }
    registry.AddRequestAddCommunityDialog(dialog);
    // The data goes in before Open, because OnInit runs while the window is being created and may
    // need it.
    dialog->SetRequest(application);
    if (!Open(dialog, L"申请加群")) {
        registry.RemoveRequestAddCommunityDialog(dialog);
    }
}

void CCommunityDialogs::OnApplicationAnswered(const CommunityPack::AddCommunityResponse_s2c& answer) {
    for (CRequestAddCommunityDialog* open : CWindowRegistry::Instance().RequestAddCommunityDialogs()) {
        // Nothing is filtered here: each open request window gets all the ids, and the match is
        // left to it.
        open->OnHandledElsewhere(answer.memid(), answer.communityno(), answer.sequence(), answer.ret(),
                                 answer.operid());
    }
}

void CCommunityDialogs::OnInvitation(const CommunityPack::InviteJoinCommunity_s2c& invitation) {
    // The reverse of the test in OnApplication: a community already in the session data needs no
    // invitation window.
    if (CSessionData::Instance().FindCommunity(invitation.communityno()) != nullptr) {
        return;
    }
    CWindowRegistry& registry = CWindowRegistry::Instance();
    for (CInviteAddCommunityDialog* open : registry.InviteAddCommunityDialogs()) {
        // Both ids must match, so invitations to one community with different memid values get a
        // window each.
        if (open->IsSameInvitation(invitation.memid(), invitation.communityno())) {
            return;
        }
    }
    auto* dialog = new (std::nothrow) CInviteAddCommunityDialog(CurrentLook());
    if (dialog == nullptr) {
        return;
    }
    registry.AddInviteAddCommunityDialog(dialog);
    dialog->SetInvitation(invitation);
    if (!Open(dialog, L"邀请加群")) {
        registry.RemoveInviteAddCommunityDialog(dialog);
    }
}

void CCommunityDialogs::OnInvitationRefused(
    const CommunityPack::InviteJoinCommunityResponse_s2invite& refusal) {
    CWindowRegistry& registry = CWindowRegistry::Instance();
    for (CRefuseAddCommunityDialog* open : registry.RefuseAddCommunityDialogs()) {
        // A refusal already on screen for the same respid and community is not shown twice.
        if (open->IsSameResponse(refusal.respid(), refusal.communityno())) {
            return;
        }
    }
    auto* dialog = new (std::nothrow) CRefuseAddCommunityDialog(CurrentLook());
    if (dialog == nullptr) {
        return;
    }
    registry.AddRefuseAddCommunityDialog(dialog);
    dialog->SetResponse(refusal);
    if (!Open(dialog, L"拒绝加群")) {
        registry.RemoveRefuseAddCommunityDialog(dialog);
    }
}
