// Receive handlers of the contact list: contact groups created, renamed and deleted, colleagues added
// to internal groups, and outside persons requested, accepted, refused, moved and removed. An answer
// for a group the user no longer has changes nothing.
#include <set>

#include "ContactMsg.pb.h"
#include "Msg.pb.h"
#include "core/session/CContactGroupData.h"
#include "core/wire/COperatorApp.h"
#include "core/session/CSessionData.h"
#include "core/interfaces/MainWindowCalls.h"
#include "core/session/CPendingContactRequests.h"
#include "core/wire/ReceiveFieldText.h"
#include "core/wire/ReceiveHandlers.h"
#include "foundation/ProgramMessages.h"

namespace {

// The window is absent while no main window is attached to the context; then the changed session
// data simply stays as it is, with nothing to redraw. Call this after the group data has been
// changed, since the list is rebuilt from it.
void RebuildContacts(const ReceiveContext& context) {
    if (MainWindowCalls* window = context.window)
        window->RebuildContactList();
}

void Tip(const ReceiveContext& context, const std::wstring& text) {
    if (MainWindowCalls* window = context.window)
        window->ShowTip(text);
}

// A text that can't be converted is not reported to the caller. That suits the uses here, which
// only show the texts to the user.
std::wstring TextOf(const std::string& utf8) {
    std::wstring text;
    ReceivedFieldText(utf8, text);
    return text;
}

// A newly accepted outside person: shown at once when known, else asked of the server first, whose
// answer adds the person and rebuilds.
void ShowAcceptedContact(ReceiveContext& context, int memId) {
    if (context.session.FindUserBrief(memId) != nullptr) {
        RebuildContacts(context);
    } else {
        // No rebuild happens on this path, because the list has no details of the person to show
        // yet. The caller must already have put the id into its group, so that the rebuild after
        // the server's answer finds it there.
        context.sender.SendGetUserInfoStateRequest(std::set<int>{memId});
    }
}

}  // namespace

// Creates the group the server has confirmed, with the id the server gave it. The list is rebuilt
// whether or not the session took the group.
void OnAddContactGroupResponse(ReceiveContext& context, const std::string& body) {
    ContactPack::AddContactGroupResponse answer;
    if (!ReceiveContext::Parse(body, answer) || !answer.result())
        return;
    auto* group = new CContactGroupData();
    group->SetFromAddResponse(answer.groupid(), static_cast<int>(answer.type()), answer.groupname());
    // A false return means that the session did not take the group, so it still belongs to this
    // function and must be freed here. On success the session owns it and the pointer must not be
    // deleted.
    if (!context.session.AddContactGroup(group))
        delete group;
    RebuildContacts(context);
}

void OnModifyContactGroupNameResp(ReceiveContext& context, const std::string& body) {
    ContactPack::ModifyContactGroupName_Resp answer;
    if (!ReceiveContext::Parse(body, answer) || !answer.result())
        return;
    // The group may have been deleted before this answer came. In that case nothing changed, so
    // the rebuild is skipped too.
    CContactGroupData* group = context.session.FindContactGroup(answer.groupid());
    if (group == nullptr)
        return;
    group->SetName(answer.groupname());
    RebuildContacts(context);
}

void OnDeleteContactGroupResp(ReceiveContext& context, const std::string& body) {
    ContactPack::DeleteContactGroupResp answer;
    if (!ReceiveContext::Parse(body, answer) || !answer.result())
        return;
    // No lookup is made first, unlike in the rename above: removing by id needs no pointer, and
    // the rebuild runs in either case.
    context.session.RemoveContactGroup(answer.groupid());
    RebuildContacts(context);
}

void OnAddMemberToInternalGroupResp(ReceiveContext& context, const std::string& body) {
    ContactPack::AddMemberToInternalGroupResp answer;
    if (!ReceiveContext::Parse(body, answer) || !answer.result())
        return;
    CContactGroupData* group = context.session.FindContactGroup(answer.groupid());
    if (group == nullptr)
        return;
    // One answer can bring several colleagues. They are all added before the single rebuild, so
    // the list is not rebuilt once for each.
    for (int id : answer.contacts())
        group->AddMember(id);
    RebuildContacts(context);
}

// Tells the windows whether the user's own request went out. No group changes yet: the other
// person joins one only when the acceptance arrives in OnAddExternalContactResponseS2dest.
void OnAddExternalContactRequestS2src(ReceiveContext& context, const std::string& body) {
    ContactPack::AddExternalContactRequest_s2src answer;
    if (!ReceiveContext::Parse(body, answer))
        return;
    context.PostAndBroadcast(ProgramMessage::kAddContactRequestSent, answer.result() ? 1 : 0, 0);
}

// Somebody asks to add the user. The request is gathered into one record, with its texts converted
// for display, and handed to the main window's dialog. Nothing enters a contact group here; that
// happens once an acceptance has been confirmed by the server.
void OnAddExternalContactRequestS2dest(ReceiveContext& context, const std::string& body) {
    ContactPack::AddExternalContactRequest_s2dest request;
    if (!ReceiveContext::Parse(body, request))
        return;
    PendingContactRequest pending;
    pending.memId = request.memid();
    pending.groupId = request.groupid();
    pending.companyName = TextOf(request.companyname());
    pending.realName = TextOf(request.realname());
    pending.note = TextOf(request.note());
    pending.account = TextOf(request.memaccount());
    if (MainWindowCalls* frame = context.window)
        frame->ShowRequestAddContactDialog(pending);
}

// The accepting side of a request: the person who asked goes into the group chosen in the
// response. The next handler is its mirror on the asking side. If 10 asks and 20 accepts, 20's
// client adds 10 to respgroupid here, and 10's client adds 20 to reqgroupid there.
void OnAddExternalContactResponseS2src(ReceiveContext& context, const std::string& body) {
    ContactPack::AddExternalContactResponse_s2src answer;
    if (!ReceiveContext::Parse(body, answer) || !answer.result())
        return;
    CContactGroupData* group = context.session.FindContactGroup(answer.respgroupid());
    if (group == nullptr)
        return;
    // The member must be in the group before ShowAcceptedContact runs, because that may rebuild
    // the list straight away.
    group->AddMember(answer.reqid());
    ShowAcceptedContact(context, answer.reqid());
}

void OnAddExternalContactResponseS2dest(ReceiveContext& context, const std::string& body) {
    ContactPack::AddExternalContactResponse_s2dest answer;
    if (!ReceiveContext::Parse(body, answer))
        return;
    const std::wstring account = TextOf(answer.responseaccount());
    // Only res_refuse counts as a refusal; any other value is taken as consent. The account is
    // converted before this test because both tips name it.
    if (answer.reqsul() == Msg::res_refuse) {
        Tip(context, L"【" + account + L"】拒绝添加你为联系人。");
        return;
    }
    CContactGroupData* group = context.session.FindContactGroup(answer.reqgroupid());
    // When the group chosen for the request is gone, the person has no place to go, so the tip
    // about the consent is left out as well.
    if (group == nullptr)
        return;
    group->AddMember(answer.responseid());
    ShowAcceptedContact(context, answer.responseid());
    Tip(context, L"【" + account + L"】已同意添加你为联系人。");
}

// The user removed a contact, and the answer names the one group concerned. Other groups keep the
// person.
void OnDeleteContactResponseS2src(ReceiveContext& context, const std::string& body) {
    ContactPack::DeleteContactResponse_s2src answer;
    if (!ReceiveContext::Parse(body, answer) || !answer.result())
        return;
    CContactGroupData* group = context.session.FindContactGroup(answer.groupid());
    if (group == nullptr)
        return;
    group->RemoveMember(answer.delid());
    RebuildContacts(context);
}

// The other side removed the user. The handler goes through all external groups to take the person
// out, since it works from the person's id alone. Internal groups are left untouched, as they hold
// colleagues.
void OnDeleteContactResponseS2dest(ReceiveContext& context, const std::string& body) {
    ContactPack::DeleteContactResponse_s2dest notice;
    if (!ReceiveContext::Parse(body, notice))
        return;
    for (CContactGroupData* group : context.session.GetContactGroups()) {
        if (group->GroupType == CContactGroupData::kExternal)
            group->RemoveMember(notice.reqid());
    }
    RebuildContacts(context);
}

void OnAddTOInternalGroupByAccountResp(ReceiveContext& context, const std::string& body) {
    ContactPack::AddToInternalGroupByAccountResp answer;
    if (!ReceiveContext::Parse(body, answer))
        return;
    if (answer.result()) {
        // The inner test covers a group deleted in the meantime. The announcement below still
        // reports the server's result then, so a waiting window gets its answer in any case.
        if (CContactGroupData* group = context.session.FindContactGroup(answer.groupid())) {
            group->AddMember(answer.contactsid());
            RebuildContacts(context);
        }
    }
    context.PostAndBroadcast(ProgramMessage::kAddContactByAccount, answer.result() ? 1 : 0, 0);
}

void OnMoveContactToGroupResp(ReceiveContext& context, const std::string& body) {
    ContactPack::MoveContactToGroupResp answer;
    if (!ReceiveContext::Parse(body, answer) || !answer.result())
        return;
    // Removal comes before adding, so the person also ends up in the group when both ids are the
    // same. The two groups are looked up separately: if one is unknown, it is skipped and the
    // other is still updated.
    if (CContactGroupData* from = context.session.FindContactGroup(answer.oldgroupid())) {
        from->RemoveMember(answer.movememid());
    }
    if (CContactGroupData* to = context.session.FindContactGroup(answer.newgroupid())) {
        to->AddMember(answer.movememid());
    }
    RebuildContacts(context);
}
