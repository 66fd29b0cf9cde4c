// Receive handlers of communities and discussion groups: results of the user's own requests, joins,
// new members, leaving and removal, administrators, silencing, name and notice changes and dismissal.
// They keep the records of the session data in step with the server, rebuild the main panel's lists,
// show tips and announce each change to the open chat windows (2040 to 2046, wParam = the group).
// A message about a community or group the user does not have is ignored unless it brings one.
#include <set>
#include <string>

#include "CommunityMsg.pb.h"
#include "DiscGroupMsg.pb.h"
#include "Msg.pb.h"
#include "core/interfaces/ICommunityDialogs.h"
#include "core/interfaces/IChatWindows.h"
#include "core/interfaces/MainWindowCalls.h"
#include "core/session/CContactGroupData.h"
#include "core/session/CSessionData.h"
#include "core/session/COrgMemData.h"
#include "core/session/CUserBriefData.h"
#include "core/wire/COperatorApp.h"
#include "core/wire/CPendingSink.h"
#include "core/wire/ReceiveFieldText.h"
#include "core/wire/ReceiveHandlers.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/ProgramMessages.h"

namespace {

// Compared with the error code of both creation answers, for a community and for a discussion
// group; another code gets the general failure text.
constexpr int kErrTooManyMembers = -2;
// A batch of new members announces each of its first members with its own notification (the windows
// write a line for each); the rest share one, so a batch of any size costs the windows one reload more.
constexpr int kAnnouncedJoinsPerBatch = 100;

// Read from the session at each call, not kept. The handlers compare it with the ids in a message
// to tell the user's own join, leave or removal from somebody else's.
int MyId(const ReceiveContext& context) {
    return context.session.GetMyUserInfo().memid();
}

// Without a main window the text is dropped and the caller goes on, so the change to the session
// data does not depend on there being somewhere to show it.
void Tip(const ReceiveContext& context, const std::wstring& text) {
    if (MainWindowCalls* window = context.window) {
        window->ShowTip(text);
    }
}

// Call it after the session data has changed: the window is told to rebuild but not what is
// different. Without a window the records are still right, just not shown.
void RebuildCommunities(const ReceiveContext& context) {
    if (MainWindowCalls* window = context.window) {
        window->RebuildCommunityList();
    }
}

void RebuildDiscGroups(const ReceiveContext& context) {
    if (MainWindowCalls* window = context.window) {
        window->RebuildDiscGroupList();
    }
}

// The creator counts as a manager even when the administrator set does not hold the id, so a check
// of AdminIds alone would leave the creator out.
bool IsManager(const CCommunityData& community, int memId) {
    return community.CreateId == memId || community.AdminIds.count(memId) != 0;
}

// Real name and account of a person: the organisation's member first, else the outside person.
bool PersonNames(const CSessionData& session, int memId, std::wstring& realName, std::wstring& account) {
    // A member record ends the search even when its names are unset: the result is then true with
    // two empty strings, and the outside person is not looked at. Callers that need a name to show
    // must test the string, not the result.
    if (const COrgMemData* member = session.FindMember(memId)) {
        realName = member->RealName.value_or(std::wstring());
        account = member->UserName.value_or(std::wstring());
        return true;
    }
    if (const CUserBriefData* person = session.FindUserBrief(memId)) {
        realName = person->RealName.value_or(std::wstring());
        account = person->UserName.value_or(std::wstring());
        return true;
    }
    // Nobody found: both strings stay as the caller passed them. The callers here pass fresh,
    // empty ones and ignore the result, so "not found" and "found without a name" look the same to
    // them.
    return false;
}

// A new member nobody knows yet becomes an outside person with the presence the server gave.
void AddUnknownPerson(CSessionData& session, const Msg::UserBriefAndState& info) {
    const int memId = info.userbrf().memid();
    // Either record is enough. An existing one is left as it is, so the presence in this message
    // does not overwrite what is already held.
    if (session.IsMember(memId) || session.FindUserBrief(memId) != nullptr) {
        return;
    }
    CUserBriefData* person = NewOutsidePerson(info);
    // When the session refuses the record it is still owned here and has to be deleted; once
    // accepted it must not be.
    if (!session.AddUserBrief(person)) {
        delete person;
    }
}

// Members of a group the user just joined whom no other list names yet: their names and presence are
// asked of the server. The group itself is left out by its id.
std::set<int> UnknownGroupMembers(const CSessionData& session, const std::set<int>& members, int ownCid,
                                  int ownDid) {
    // Ids that another list already names. For example, a joined community has members 1, 2 and 3;
    // 1 belongs to the organisation and 2 is in another discussion group, so the result is 3
    // alone.
    std::set<int> known;
    for (const CContactGroupData* group : session.GetContactGroups()) {
        // Contact groups of other types are passed over: a member found just there still counts as
        // unknown unless the organisation has the id.
        if (group->GroupType == CContactGroupData::kExternal) {
            known.insert(group->MemberIds.begin(), group->MemberIds.end());
        }
    }
    for (const CCommunityData* community : session.GetCommunities()) {
        // The callers add the new community to the session before they ask, so without this test
        // its own members would all count as known and nothing would be requested.
        if (community->CId != ownCid) {
            known.insert(community->MemberIds.begin(), community->MemberIds.end());
        }
    }
    for (const CDiscGroupData* group : session.GetDiscGroups()) {
        // The same exclusion for a new discussion group. A caller passes 0 for the kind it is not
        // asking about.
        if (group->DId != ownDid) {
            known.insert(group->MemberIds.begin(), group->MemberIds.end());
        }
    }
    std::set<int> unknown;
    for (int id : members) {
        // Organisation members are looked up one by one here instead of being copied into the
        // known set.
        if (!session.IsMember(id) && known.count(id) == 0) {
            unknown.insert(id);
        }
    }
    return unknown;
}

// New members of a community or group, in order: each joins the id set, an unknown person becomes an
// outside person, and the windows hear of every one that was not a member already.
template <typename Users>
void AddMembers(ReceiveContext& context, std::set<int>& memberIds, int groupId, const Users& users,
                UINT notification) {
    // Counts the notifications sent for single members, not the entries of the message: repeated
    // members do not use up the limit.
    int announced = 0;
    bool unannounced = false;
    for (const Msg::UserBriefAndState& info : users) {
        const int memId = info.userbrf().memid();
        // The set is the record's own, passed by reference, so this insertion is the change to the
        // session data. Its result tells a new member from one already listed.
        const bool added = memberIds.insert(memId).second;
        // Done before the repeat check, so a listed member who has no person record yet still gets
        // one, and before the notification, so a window that reacts by looking up the name can
        // find it.
        AddUnknownPerson(context.session, info);
        if (!added) {
            continue;  // told twice: the list already has the member
        }
        // With 250 new members the first 100 are announced with their ids and the other 150 set
        // the flag, which makes 101 notifications. With exactly 100 the flag stays false and there
        // is no extra one.
        if (announced < kAnnouncedJoinsPerBatch) {
            ++announced;
            context.PostAndBroadcast(notification, static_cast<WPARAM>(groupId), memId);
        } else {
            unannounced = true;
        }
    }
    if (unannounced) {
        // An lParam of 0 instead of a member id stands for the members not announced singly. It is
        // sent after the loop, when the set is complete.
        context.PostAndBroadcast(notification, static_cast<WPARAM>(groupId), 0);
    }
}

// The order matters: the record goes first, so that the rebuilt list no longer has it, and the
// windows hear last, when the session data already agrees. Callers take what they need from the
// record, such as its name for a tip, before calling this.
void RemoveCommunity(ReceiveContext& context, int cid) {
    context.session.RemoveCommunity(cid);
    if (CPendingSink* pending = CPendingSink::Get()) {
        // The kind goes with the number, so that what is pending for a discussion group with the
        // same number is not meant.
        pending->DropConversation(cid, Msg::Chat_Community);
    }
    RebuildCommunities(context);
    context.PostAndBroadcast(ProgramMessage::kCommunityGone, static_cast<WPARAM>(cid), 0);
}

// Same order as for a community: record, pending messages, list, then the windows. A caller must
// not use its group pointer afterwards.
void RemoveDiscGroup(ReceiveContext& context, int did) {
    context.session.RemoveDiscGroup(did);
    if (CPendingSink* pending = CPendingSink::Get()) {
        pending->DropConversation(did, Msg::Chat_Disc_Group);
    }
    RebuildDiscGroups(context);
    context.PostAndBroadcast(ProgramMessage::kDiscGroupGone, static_cast<WPARAM>(did), 0);
}

void SetAuthority(CCommunityData& community, int authId, int auth) {
    // Every value other than Auth_Admin takes the rank away, so an unfamiliar value lowers the
    // member and does not raise them.
    if (auth == Msg::Auth_Admin) {
        community.AddAdmin(authId);
    } else {
        community.RemoveAdmin(authId);
    }
}

// Shared by the answer to the user's own request and the notice from others. The state is stored
// as received and also travels as lParam, so a window can act on it without looking up the record;
// the main panel's list is not rebuilt.
void SetSilenced(ReceiveContext& context, int cid, int state) {
    CCommunityData* community = context.session.FindCommunity(cid);
    if (community == nullptr) {
        return;
    }
    community->IsSilenced = state;
    context.PostAndBroadcast(ProgramMessage::kCommunitySilenced, static_cast<WPARAM>(cid), state);
}

// A template because the answer to the one who made the change and the notice to everybody are
// separate message types with the same field names. A result flag, where the message has one, must
// be checked before the call.
template <typename Modify>
void ModifyInfo(ReceiveContext& context, const Modify& msg) {
    CCommunityData* community = context.session.FindCommunity(msg.commid());
    if (community == nullptr) {
        return;
    }
    // A missing note is passed as an empty string, next to the attr value of the message.
    community->UpdateInfo(msg.attr(), msg.communityname(), msg.has_note() ? msg.note() : std::string());
    RebuildCommunities(context);
    context.PostAndBroadcast(ProgramMessage::kCommunityInfoChanged, static_cast<WPARAM>(msg.commid()), 0);
}

// The leaving member of a discussion group: the group is gone for the user, or one member less.
void DiscGroupMemberLeft(ReceiveContext& context, int did, int memId) {
    CDiscGroupData* group = context.session.FindDiscGroup(did);
    if (group == nullptr) {
        return;
    }
    // The user's own departure takes the whole group away. Returning at once matters, since the
    // group pointer found above must not be used after the removal.
    if (memId == MyId(context)) {
        RemoveDiscGroup(context, did);
        return;
    }
    group->RemoveMember(memId);
    context.PostAndBroadcast(ProgramMessage::kDiscGroupMembersChanged, static_cast<WPARAM>(did), 0);
}

// A community or group the user has just made opens its window, as the person who made it expects.
void OpenCreatedWindow(const ReceiveContext& context, int creatorId, int id, int kind) {
    // Both ids must match: a group that somebody else made and put the user in appears in the list
    // without a window opening over the user's work.
    if (creatorId != MyId(context) || context.mainWindow == nullptr) {
        return;
    }
    if (IChatWindows* windows = IChatWindows::Installed()) {
        windows->OpenChatWindow(id, kind);
    }
}

}  // namespace

// Reports the outcome and makes no record. The community itself is stored by
// OnInviteJoinCommunityResponseS2dest, which also opens its window when the user is the creator.
void OnCreateCommunityResponse(ReceiveContext& context, const std::string& body) {
    CommunityPack::CreateCommunityResponse msg;
    if (!ReceiveContext::Parse(body, msg)) {
        return;
    }
    if (msg.result()) {
        Tip(context, L"创建群成功。");
    } else {
        Tip(context, msg.errcode() == kErrTooManyMembers ? L"创建群失败，群成员数超过群容量。" : L"创建群失败。");
    }
}

void OnInviteJoinCommunityC2sResp(ReceiveContext& context, const std::string& body) {
    CommunityPack::InviteJoinCommunity_c2s_resp msg;
    // Success is silent; a message that cannot be parsed is dropped without a tip.
    if (ReceiveContext::Parse(body, msg) && !msg.result()) {
        Tip(context, L"邀请加群信息发送失败。");
    }
}

void OnInviteJoinCommunityResponseS2dest(ReceiveContext& context, const std::string& body) {
    CommunityPack::InviteJoinCommunityResponse_s2dest msg;
    if (!ReceiveContext::Parse(body, msg)) {
        return;
    }
    CSessionData& session = context.session;
    const int cid = static_cast<int>(msg.cominfos().cid());
    // A repeated message stops here, so it neither replaces the record, asks for the same persons
    // again nor opens the window a second time.
    if (session.FindCommunity(cid) != nullptr) {
        return;
    }
    auto* community = new CCommunityData();
    community->SetFromInfo(msg.cominfos());
    // Past this point the session holds the record, and the pointer is just used to read it.
    if (!session.AddCommunity(community)) {
        delete community;
        return;
    }
    RebuildCommunities(context);
    // Must follow AddCommunity and pass the new id, which keeps this community's own members from
    // counting as known. No request is sent when everybody is known.
    const std::set<int> unknown = UnknownGroupMembers(session, community->MemberIds, cid, 0);
    if (!unknown.empty()) {
        context.sender.SendGetUserInfoStateRequest(unknown);
    }
    OpenCreatedWindow(context, community->CreateId, cid, IChatWindows::kCommunity);
}

void OnInviteJoinCommunityResponseS2all(ReceiveContext& context, const std::string& body) {
    CommunityPack::InviteJoinCommunityResponse_s2all msg;
    if (!ReceiveContext::Parse(body, msg)) {
        return;
    }
    if (CCommunityData* community = context.session.FindCommunity(msg.communityno())) {
        // Hands over the record's own id set, so the members are added in place; no list in the
        // main panel is rebuilt for new members.
        AddMembers(context, community->MemberIds, msg.communityno(), msg.userinfo(),
                   ProgramMessage::kCommunityMembersChanged);
    }
}

void OnAddCommunityNotifyS2c(ReceiveContext& context, const std::string& body) {
    CommunityPack::Add_Community_Notify_s2c msg;
    if (!ReceiveContext::Parse(body, msg)) {
        return;
    }
    CCommunityData* community = context.session.FindCommunity(msg.communityno());
    if (community == nullptr) {
        return;
    }
    // An absent person reads as the empty record with id 0, as the server's own clients read it.
    const Msg::UserBriefAndState user = msg.user();
    // The single person is wrapped in a list of one, so that one join and a batch follow the same
    // path, with the same repeat check and person record.
    AddMembers(context, community->MemberIds, msg.communityno(),
               std::initializer_list<Msg::UserBriefAndState>{user}, ProgramMessage::kCommunityMembersChanged);
}

void OnSetCommunityAuthorityS2src(ReceiveContext& context, const std::string& body) {
    CommunityPack::SetCommunityAuthority_s2src msg;
    // A refused change leaves the record untouched and shows nothing.
    if (!ReceiveContext::Parse(body, msg) || !msg.result()) {
        return;
    }
    CCommunityData* community = context.session.FindCommunity(msg.communityno());
    if (community == nullptr) {
        return;
    }
    SetAuthority(*community, msg.authid(), msg.auth());
    context.PostAndBroadcast(ProgramMessage::kCommunityAdminsChanged, static_cast<WPARAM>(msg.communityno()),
                             0);
}

void OnSetCommunityAuthorityS2all(ReceiveContext& context, const std::string& body) {
    CommunityPack::SetCommunityAuthority_s2all msg;
    if (!ReceiveContext::Parse(body, msg)) {
        return;
    }
    CCommunityData* community = context.session.FindCommunity(msg.communityno());
    if (community == nullptr) {
        return;
    }
    SetAuthority(*community, msg.authid(), msg.auth());
    // The record is already changed here. Other members get the notification without a tip; the
    // member concerned is told in words.
    if (msg.authid() == MyId(context)) {
        Tip(context, msg.auth() == Msg::Auth_Admin ? L"您已被设置为群【" + community->Name + L"】的管理员"
                                          : L"您已被取消群【" + community->Name + L"】的管理员权限");
    }
    context.PostAndBroadcast(ProgramMessage::kCommunityAdminsChanged, static_cast<WPARAM>(msg.communityno()),
                             0);
}

void OnDismissCommunityNotifyS2c(ReceiveContext& context, const std::string& body) {
    CommunityPack::DismissCommunityNotify_s2c msg;
    if (!ReceiveContext::Parse(body, msg)) {
        return;
    }
    const CCommunityData* community = context.session.FindCommunity(msg.communityno());
    if (community == nullptr) {
        return;
    }
    // The tip comes before the removal because it reads the name from the record. The one who
    // dismissed the community gets none.
    if (msg.memid() != MyId(context)) {
        Tip(context, L"群【" + community->Name + L"】已解散");
    }
    RemoveCommunity(context, msg.communityno());
}

void OnLeaveCommunityNotifyS2all(ReceiveContext& context, const std::string& body) {
    CommunityPack::LeaveCommunityNotify_s2all msg;
    if (!ReceiveContext::Parse(body, msg)) {
        return;
    }
    CCommunityData* community = context.session.FindCommunity(msg.communityno());
    if (community == nullptr) {
        return;
    }
    const int me = MyId(context);
    // When the user leaves, the community goes as a whole and no tip is shown.
    if (msg.memid() == me) {
        RemoveCommunity(context, msg.communityno());
        return;
    }
    community->RemoveMember(msg.memid());
    context.PostAndBroadcast(ProgramMessage::kCommunityMembersChanged, static_cast<WPARAM>(msg.communityno()),
                             0);
    // Ordinary members see the list change, but a tip about who left goes to the creator and
    // administrators.
    if (!IsManager(*community, me)) {
        return;
    }
    std::wstring realName;
    std::wstring account;
    PersonNames(context.session, msg.memid(), realName, account);
    // With real name X and account x1 the tip shows X(x1). If no record gives a real name, the
    // name carried by the message is shown without an account.
    if (!realName.empty()) {
        Tip(context, L"【" + realName + L"(" + account + L")】离开群【" + community->Name + L"】");
        return;
    }
    std::wstring given;
    ReceivedFieldText(msg.realname(), given);
    Tip(context, L"【" + given + L"】离开群【" + community->Name + L"】");
}

void OnKickCommunityNotifyS2opr(ReceiveContext& context, const std::string& body) {
    CommunityPack::KickCommunityNotify_s2opr msg;
    // An unsuccessful removal is ignored without a tip.
    if (!ReceiveContext::Parse(body, msg) || !msg.result()) {
        return;
    }
    CCommunityData* community = context.session.FindCommunity(msg.communityno());
    // The user's own removal comes with the notice to everybody, which takes the community away.
    if (community == nullptr || msg.kickmemid() == MyId(context)) {
        return;
    }
    community->RemoveMember(msg.kickmemid());
    context.PostAndBroadcast(ProgramMessage::kCommunityMembersChanged, static_cast<WPARAM>(msg.communityno()),
                             0);
}

void OnKickCommunityNotifyS2all(ReceiveContext& context, const std::string& body) {
    CommunityPack::KickCommunityNotify_s2all msg;
    if (!ReceiveContext::Parse(body, msg)) {
        return;
    }
    CCommunityData* community = context.session.FindCommunity(msg.communityno());
    if (community == nullptr) {
        return;
    }
    const int cid = msg.communityno();
    const int me = MyId(context);
    // Removed and announced before the check for the user's own id, so a user who was removed has
    // the windows hear of changed members first and then that the community is gone.
    community->RemoveMember(msg.kickmemid());
    context.PostAndBroadcast(ProgramMessage::kCommunityMembersChanged, static_cast<WPARAM>(cid), 0);
    if (msg.kickmemid() == me) {
        // Has to stand before RemoveCommunity, as the name is read from the record.
        Tip(context, L"您已被请出群【" + community->Name + L"】");
        RemoveCommunity(context, cid);
        return;
    }
    // The manager who did the removing needs no tip about it, and ordinary members get none.
    if (!IsManager(*community, me) || msg.memid() == me) {
        return;
    }
    std::wstring removerName;
    std::wstring removerAccount;
    std::wstring removedName;
    std::wstring removedAccount;
    PersonNames(context.session, msg.memid(), removerName, removerAccount);
    PersonNames(context.session, msg.kickmemid(), removedName, removedAccount);
    // The message's own text is not used as a substitute here, unlike in the leaving notice:
    // without a real name for the remover there is no tip.
    if (!removerName.empty()) {
        Tip(context, L"【" + removerName + L"(" + removerAccount + L")】将用户【" + removedName + L"(" +
            removedAccount + L")】踢出群【" + community->Name + L"】");
    }
}

void OnAddCommunityResponseS2c(ReceiveContext& context, const std::string& body) {
    CommunityPack::AddCommunityResponse_s2c msg;
    if (!ReceiveContext::Parse(body, msg)) {
        return;
    }
    // The id is the applicant's. If it is not the user, the message tells of somebody else's
    // application.
    if (msg.memid() != MyId(context)) {
        // Another administrator's answer: an open window of the same application says so.
        if (ICommunityDialogs* dialogs = ICommunityDialogs::Installed()) {
            dialogs->OnApplicationAnswered(msg);
        }
        return;
    }
    // Every answer other than res_agree is worded as a refusal. The community is named by its
    // number, since no record is looked up, and agreement adds none here.
    const std::wstring text =
        std::wstring(msg.ret() == Msg::res_agree ? L"管理员已同意你加入群【" : L"管理员已拒绝你加入群【") +
        std::to_wstring(msg.communityno()) + L"】";
    ShowMessageBox(nullptr, 0, text.c_str(), L"提示");
}

void OnSetCommunitySilencedS2src(ReceiveContext& context, const std::string& body) {
    CommunityPack::Set_Community_Silenced_s2src msg;
    if (!ReceiveContext::Parse(body, msg)) {
        return;
    }
    if (!msg.result()) {
        Tip(context, L"群禁言设置失败。");
        return;
    }
    // Stores the state the answer carries, so the record changes after the server has confirmed it
    // and not when the request is sent.
    SetSilenced(context, msg.communityno(), msg.silstate());
}

void OnSetCommunitySilencedS2dest(ReceiveContext& context, const std::string& body) {
    CommunityPack::Set_Community_Silenced_s2dest msg;
    if (ReceiveContext::Parse(body, msg)) {
        SetSilenced(context, msg.communityno(), msg.silstate());
    }
}

void OnModifyCommunityInfoC2opr(ReceiveContext& context, const std::string& body) {
    CommunityPack::ModifyCommunityInfo_c2opr msg;
    // The result is checked here because ModifyInfo applies whatever it is given.
    if (ReceiveContext::Parse(body, msg) && msg.result()) {
        ModifyInfo(context, msg);
    }
}

void OnModifyCommunityInfoS2all(ReceiveContext& context, const std::string& body) {
    CommunityPack::ModifyCommunityInfo_s2all msg;
    if (ReceiveContext::Parse(body, msg)) {
        ModifyInfo(context, msg);
    }
}

void OnCreateDiscGroupResponse(ReceiveContext& context, const std::string& body) {
    DiscGroupPack::CreateDiscGroupResponse msg;
    // Success is silent: OnAddDiscGroupNotify brings the group and opens its window for the
    // creator.
    if (ReceiveContext::Parse(body, msg) && !msg.result()) {
        Tip(context, msg.errcode() == kErrTooManyMembers ? L"创建讨论组失败。讨论组成员超过最大容量。"
                                                : L"创建讨论组失败。");
    }
}

void OnAddDiscGroupNotify(ReceiveContext& context, const std::string& body) {
    DiscGroupPack::AddDiscGroupNotify msg;
    if (!ReceiveContext::Parse(body, msg)) {
        return;
    }
    CSessionData& session = context.session;
    // A group already held is left alone, so a repeated notice does not open the window again.
    if (session.FindDiscGroup(msg.did()) != nullptr) {
        return;
    }
    auto* group = new CDiscGroupData();
    group->SetFromNotify(msg);
    if (!session.AddDiscGroup(group)) {
        delete group;
        return;
    }
    RebuildDiscGroups(context);
    // The counterpart of the community case: the group is already in the session and is left out
    // by its id, with 0 for the community.
    const std::set<int> unknown = UnknownGroupMembers(session, group->MemberIds, 0, msg.did());
    if (!unknown.empty()) {
        context.sender.SendGetUserInfoStateRequest(unknown);
    }
    OpenCreatedWindow(context, msg.createid(), msg.did(), IChatWindows::kDiscGroup);
}

void OnInviteJoinDiscGroupNotify(ReceiveContext& context, const std::string& body) {
    DiscGroupPack::InviteJoinDiscGroupNotify msg;
    if (!ReceiveContext::Parse(body, msg)) {
        return;
    }
    if (CDiscGroupData* group = context.session.FindDiscGroup(msg.discgroupno())) {
        // The same limit on single notifications applies as for communities, with the discussion
        // group's own message.
        AddMembers(context, group->MemberIds, msg.discgroupno(), msg.newusers(),
                   ProgramMessage::kDiscGroupMembersChanged);
    }
}

void OnLeaveDiscGroupNotify(ReceiveContext& context, const std::string& body) {
    DiscGroupPack::LeaveDiscGroupNotify msg;
    if (ReceiveContext::Parse(body, msg)) {
        DiscGroupMemberLeft(context, msg.discgroupno(), msg.memid());
    }
}

void OnKickGroupNotifyS2opr(ReceiveContext& context, const std::string& body) {
    DiscGroupPack::KickGroupNotify_s2opr msg;
    if (!ReceiveContext::Parse(body, msg) || !msg.result()) {
        return;
    }
    CDiscGroupData* group = context.session.FindDiscGroup(msg.discgroupno());
    // The user's own removal is left to OnKickGroupNotifyS2all, which takes the whole group away.
    if (group == nullptr || msg.kickmemid() == MyId(context)) {
        return;
    }
    group->RemoveMember(msg.kickmemid());
    context.PostAndBroadcast(ProgramMessage::kDiscGroupMembersChanged, static_cast<WPARAM>(msg.discgroupno()),
                             0);
}

void OnKickGroupNotifyS2all(ReceiveContext& context, const std::string& body) {
    DiscGroupPack::KickGroupNotify_s2all msg;
    if (ReceiveContext::Parse(body, msg)) {
        // A removed member is handled like one who left: the group goes if it is the user,
        // otherwise the list shrinks. No tip names the remover.
        DiscGroupMemberLeft(context, msg.discgroupno(), msg.kickmemid());
    }
}

void OnInviteJoinCommunityS2c(ReceiveContext& context, const std::string& body) {
    CommunityPack::InviteJoinCommunity_s2c msg;
    ICommunityDialogs* dialogs = ICommunityDialogs::Installed();
    // Parsing comes first because the later test reads the message. An invitation to a community
    // the user already has is dropped.
    if (ReceiveContext::Parse(body, msg) && dialogs != nullptr &&
        context.session.FindCommunity(msg.communityno()) == nullptr) {
        dialogs->OnInvitation(msg);
    }
}

void OnInviteJoinCommunityResponseS2invite(ReceiveContext&, const std::string& body) {
    CommunityPack::InviteJoinCommunityResponse_s2invite msg;
    ICommunityDialogs* dialogs = ICommunityDialogs::Installed();
    // Handed on without consulting the session, so it does not matter here whether the user still
    // has the community.
    if (ReceiveContext::Parse(body, msg) && dialogs != nullptr) {
        dialogs->OnInvitationRefused(msg);
    }
}

void OnAddCommunityRequestS2c(ReceiveContext& context, const std::string& body) {
    CommunityPack::AddCommunityRequest_s2c msg;
    ICommunityDialogs* dialogs = ICommunityDialogs::Installed();
    // A null pointer covers both a message that cannot be parsed and a community the user does not
    // have, so one test below handles both.
    const CCommunityData* community =
        ReceiveContext::Parse(body, msg) ? context.session.FindCommunity(msg.communityno()) : nullptr;
    // Applications reach the dialogs when the user is the creator or an administrator at this
    // moment; for others they are dropped.
    if (community != nullptr && dialogs != nullptr && IsManager(*community, MyId(context))) {
        dialogs->OnApplication(msg);
    }
}

void OnFindCommunityInfoResponse(ReceiveContext&, const std::string& body) {
    CommunityPack::FindCommunityInfoResponse msg;
    ICommunityDialogs* dialogs = ICommunityDialogs::Installed();
    // The answer goes on whether or not the search succeeded; its result is not looked at here.
    if (ReceiveContext::Parse(body, msg) && dialogs != nullptr) {
        dialogs->OnFindCommunityResponse(msg);
    }
}
