// The server side of communities and discussion groups: invitations (handed to the invitee to answer,
// or answered at once on the invitee's behalf when a test asks), administrators, silencing, details, leaving, removal and dismissal,
// each checked as a server checks it (only an administrator silences, changes details or removes, only
// the creator sets administrators or dismisses, only the initiator removes from a group), with the
// answer to the requester and the notice to every member. The fixture's communities and groups are the
// live state, changed on the loop thread.
#include <algorithm>
#include <future>

#include "ChatMsg.pb.h"
#include "CommunityMsg.pb.h"
#include "DiscGroupMsg.pb.h"
#include "Msg.pb.h"
#include "tools/testserver/TestServer.h"

namespace testserver {

namespace {

// Answers community and discussion group requests, one case of HandleGroupRequest per message
// type. A case parses its message, matches the member it names against the connection, finds the
// live entry and checks the right to act before it changes anything. The order of notice and
// change decides who hears what: someone leaving or removed is erased after the notice, a newcomer
// is added after it and gets a separate message. GroupChatRecipients reads the same lists and the
// silence state to pick who receives a chat. GroupMembers reads the lists through the loop, while
// the count of refused chats is guarded by mutex_.
constexpr size_t kMaxAdmins = 5;
// Counts the members already there plus the new ones, so a group may reach exactly 200.
constexpr size_t kMaxDiscGroupMembers = 200;
// Goes out as the error code next to a false result, in those refusals whose answer has such a
// field filled here.
constexpr int kErrNotAllowed = -1;

// Linear search, enough for the short id lists kept here.
bool Has(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Removes all occurrences, since remove moves the kept ids forward and erase cuts off the tail. An
// id that is not in the list leaves it as it was, so callers need not check first.
void Erase(std::vector<int>& ids, int id) {
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
}

// The creator counts as a manager without being listed in admins. Membership is not looked at,
// which is why an id that goes out of members has to go out of admins as well.
bool IsManager(const FixtureCommunity& c, int memberId) {
    return static_cast<int>(c.creatorId) == memberId || Has(c.admins, memberId);
}

// Serializes without the check for required fields, so a message with one of them unset still
// yields its bytes.
std::string Body(const google::protobuf::MessageLite& m) {
    std::string body;
    m.SerializePartialToString(&body);
    return body;
}

}  // namespace

// The pointer leads into fixture_.communities itself, so changes through it are changes to the
// live state. It holds until that vector gains or loses an element; the dismissal below erases one
// and must not use its pointer afterwards. Null means no community has this id.
FixtureCommunity* TestServer::LiveCommunity(uint32_t id) {
    for (auto& c : fixture_.communities)
        if (c.id == id)
            return &c;
    return nullptr;
}

// Same contract as LiveCommunity: a pointer into the live vector, or null for an unknown id. Group
// ids are compared as int, so callers need no cast here.
FixtureDiscGroup* TestServer::LiveDiscGroup(int id) {
    for (auto& g : fixture_.discGroups)
        if (g.id == id)
            return &g;
    return nullptr;
}

// Builds the entry for a person in the notices about newcomers. The id is looked up among the
// members first and then among the outsiders.
Msg::UserBriefAndState TestServer::PersonState(int memberId) const {
    Msg::UserBriefAndState person;
    Msg::UserBrief* brief = person.mutable_userbrf();
    brief->set_memid(memberId);
    // Empty values come first so that an id found in neither list still gives an entry with its
    // name fields set.
    brief->set_realname("");
    brief->set_sex(Msg::SexAttr(0));
    brief->set_username("");
    if (const FixtureMember* m = fixture_.FindMember(memberId)) {
        brief->set_realname(m->realName);
        brief->set_sex(Msg::SexAttr(m->sex));
        brief->set_username(m->account);
    } else if (const FixtureOutsider* o = fixture_.FindOutsider(memberId)) {
        brief->set_realname(o->realName);
        brief->set_sex(Msg::SexAttr(o->sex));
        brief->set_username(o->account);
    }
    // One login entry is added, always of the PC kind; just its state depends on whether the
    // member is online now.
    Msg::LoginInfo* login = person.add_loginarr();
    login->set_loginmode(Msg::login_pc);
    login->set_userstate(IsOnline(memberId) ? Msg::state_online : Msg::state_offline);
    return person;
}

// Sends one ready body to a whole list, leaving out the id in except. Callers pass the requester
// there when that member already has a direct answer, and omit it when the requester should get
// the notice too.
void TestServer::ToMembers(const std::vector<int>& members, uint32_t type, const std::string& body,
                           int except) {
    for (int member : members)
        if (member != except)
            DeliverOrKeep(member, type, body);
}

// Describes the community as it stands at the time of the call, so a caller that adds a member
// must do so first if the newcomer should appear in the list.
void TestServer::FillCommunityInfo(const FixtureCommunity& c, Msg::CommunityInfo* info) const {
    info->set_cid(c.id);
    // An empty notice leaves the field unset instead of sending an empty text.
    if (!c.notice.empty())
        info->set_notify(c.notice);
    info->set_createid(c.creatorId);
    info->set_admins(JoinIds(c.admins));
    info->set_member(JoinIds(c.members));
    info->set_attribute(Msg::CommunityAttr(c.attribute));
    info->set_communityname(c.name);
    info->set_issilenced(static_cast<uint32_t>(c.silenced));
}

// Adds a member in three steps whose order matters: tell the present members, extend the list,
// then send the newcomer the full community. Someone who is already a member causes no message and
// no second entry.
void TestServer::JoinCommunity(FixtureCommunity& c, int memberId) {
    if (Has(c.members, memberId))
        return;
    CommunityPack::InviteJoinCommunityResponse_s2all all;
    all.set_communityno(static_cast<int>(c.id));
    *all.add_userinfo() = PersonState(memberId);
    // The newcomer is not in members yet, so this notice reaches the others alone.
    ToMembers(c.members, Msg::Invite_Join_Community_Response_s2all, Body(all));
    c.members.push_back(memberId);
    CommunityPack::InviteJoinCommunityResponse_s2dest joined;
    // Filled after the push_back, so the member list the newcomer receives includes the newcomer.
    FillCommunityInfo(c, joined.mutable_cominfos());
    DeliverOrKeep(memberId, Msg::Invite_Join_Community_Response_s2dest, Body(joined));
}

// Returns true when the type belongs here, even if the request was malformed or refused, and false
// when another handler may try it. In the returns with BadInput the comma drops that call's value
// and yields true.
bool TestServer::HandleGroupRequest(Connection& c, uint32_t type, const std::string& body) {
    const int me = c.memberId;
    switch (type) {
        case Msg::Invite_Join_Community_c2s: {
            CommunityPack::InviteJoinCommunity_c2s request;
            // The member named in the message must be the one signed in on this connection;
            // otherwise the message is treated as malformed. The other cases hold to the same
            // rule.
            if (!request.ParseFromString(body) || request.memid() != me)
                return BadInput(c, "community invitation"), true;
            FixtureCommunity* community = LiveCommunity(static_cast<uint32_t>(request.communityno()));
            CommunityPack::InviteJoinCommunity_c2s_resp answer;
            // Membership is enough to invite; the inviter need not be an administrator. An unknown
            // community gives the same refusal as one the inviter does not belong to.
            answer.set_result(community != nullptr && Has(community->members, me));
            if (!answer.result())
                answer.set_errcode(kErrNotAllowed);
            Send(c, Msg::Invite_Join_Community_c2s_resp, Body(answer));
            if (!answer.result())
                return true;
            // Colleagues and outsiders come in two lists but are handled alike from here on, so
            // they are joined into one.
            std::vector<int> invitees(request.insideuserlst().begin(), request.insideuserlst().end());
            invitees.insert(invitees.end(), request.outsideuserlst().begin(), request.outsideuserlst().end());
            for (int invitee : invitees) {
                // The pointer to the community stays valid through the loop, because joining
                // changes its member list and not the vector of communities.
                if (acceptInvitations_) {
                    JoinCommunity(*community, invitee);
                    continue;
                }
                // Keeps the community by id and not by pointer, as a dismissal may shift or remove
                // the entry before the invitee answers. The order is community, invitee, inviter.
                pendingInvitations_.emplace_back(community->id, invitee, me);
                CommunityPack::InviteJoinCommunity_s2c invitation;
                invitation.set_memid(me);
                invitation.set_realname(request.realname());
                invitation.set_communityname(community->name);
                invitation.set_communityno(static_cast<int>(community->id));
                DeliverOrKeep(invitee, Msg::Invite_Join_Community_s2c, Body(invitation));
            }
            return true;
        }
        case Msg::Set_Community_Authority_c2s: {
            CommunityPack::SetCommunityAuthority_c2s request;
            if (!request.ParseFromString(body) || request.memid() != me)
                return BadInput(c, "community authority"), true;
            FixtureCommunity* community = LiveCommunity(static_cast<uint32_t>(request.communityno()));
            const bool admin = request.auth() == Msg::Auth_Admin;
            // The limit applies to appointing alone: with five administrators 5 < 5 is false and a
            // further one is refused, while taking the right away passes through !admin. The null
            // test stands first because the later conditions read the community.
            const bool allowed = community != nullptr && static_cast<int>(community->creatorId) == me &&
                                 Has(community->members, request.authid()) &&
                                 (!admin || community->admins.size() < kMaxAdmins);
            CommunityPack::SetCommunityAuthority_s2src answer;
            // The answer repeats the request's values whether or not it was allowed, so the
            // requester can match it to what was asked.
            answer.set_result(allowed);
            answer.set_authid(request.authid());
            answer.set_communityno(request.communityno());
            answer.set_auth(request.auth());
            Send(c, Msg::Set_Community_Authority_s2src, Body(answer));
            if (!allowed)
                return true;
            // Erasing first serves both directions: a withdrawal is then complete, and an
            // appointment of someone already listed leaves a single entry after the push_back.
            Erase(community->admins, request.authid());
            if (admin)
                community->admins.push_back(request.authid());
            CommunityPack::SetCommunityAuthority_s2all all;
            all.set_authid(request.authid());
            all.set_communityno(request.communityno());
            all.set_auth(request.auth());
            // The member whose right changed learns of it from this notice like the rest; the
            // creator is left out, having had the answer above.
            ToMembers(community->members, Msg::Set_Community_Authority_s2all, Body(all), me);
            return true;
        }
        case Msg::Dismiss_Community_Notify_c2s: {
            CommunityPack::DismissCommunityNotify_c2s request;
            if (!request.ParseFromString(body) || request.memid() != me)
                return BadInput(c, "community dismissal"), true;
            FixtureCommunity* community = LiveCommunity(static_cast<uint32_t>(request.communityno()));
            if (community == nullptr || static_cast<int>(community->creatorId) != me)
                return true;  // only the creator dismisses; nothing is said to anyone else
            CommunityPack::DismissCommunityNotify_s2c all;
            all.set_memid(me);
            all.set_communityno(request.communityno());
            all.set_communityname(community->name);
            // Copied before the erase, because afterwards the pointer no longer leads to this
            // community. The message body has taken the name already for the same reason.
            const std::vector<int> members = community->members;
            // Pointer difference turns the entry into its index: the third community is data() +
            // 2, so begin() + 2 is erased.
            fixture_.communities.erase(fixture_.communities.begin() +
                                       (community - fixture_.communities.data()));
            ToMembers(members, Msg::Dismiss_Community_Notify_s2c, Body(all));
            return true;
        }
        case Msg::Leave_Community_Notify_c2s: {
            CommunityPack::LeaveCommunityNotify_c2s request;
            if (!request.ParseFromString(body) || request.memid() != me)
                return BadInput(c, "community leave"), true;
            // Refusals here are silent: the request ends without an answer or a notice.
            FixtureCommunity* community = LiveCommunity(static_cast<uint32_t>(request.communityno()));
            // The creator dismisses instead of leaving.
            if (community == nullptr || !Has(community->members, me) ||
                static_cast<int>(community->creatorId) == me)
                return true;
            CommunityPack::LeaveCommunityNotify_s2all all;
            all.set_memid(me);
            if (request.has_realname())
                all.set_realname(request.realname());
            all.set_communityno(request.communityno());
            // Sent while the leaver is still in members and with nobody excepted, so the leaver
            // gets it too, and it is the one confirmation they receive.
            ToMembers(community->members, Msg::Leave_Community_Notify_s2all, Body(all));
            Erase(community->members, me);
            // Without this the departed member would still pass IsManager and could silence the
            // community or change its details.
            Erase(community->admins, me);
            return true;
        }
        case Msg::Kick_Community_Notify_c2s: {
            CommunityPack::KickCommunityNotify_c2s request;
            if (!request.ParseFromString(body) || request.memid() != me)
                return BadInput(c, "community removal"), true;
            FixtureCommunity* community = LiveCommunity(static_cast<uint32_t>(request.communityno()));
            const int kicked = request.kickmemid();
            // With creator 1, administrators 2 and 3 and plain member 4: 2 may remove 4 but
            // neither 3 nor 1, while 1 may remove any of the others. Nobody removes themselves,
            // and the target has to be a member.
            const bool allowed =
                community != nullptr && IsManager(*community, me) && kicked != me &&
                Has(community->members, kicked) && static_cast<int>(community->creatorId) != kicked &&
                (static_cast<int>(community->creatorId) == me || !Has(community->admins, kicked));
            CommunityPack::KickCommunityNotify_s2opr answer;
            answer.set_result(allowed);
            if (!allowed)
                answer.set_errcode(kErrNotAllowed);
            answer.set_kickmemid(kicked);
            // Taken from the request, since community may be null at this point.
            answer.set_communityno(request.communityno());
            Send(c, Msg::Kick_Community_Notify_s2opr, Body(answer));
            if (!allowed)
                return true;
            CommunityPack::KickCommunityNotify_s2all all;
            all.set_memid(me);
            all.set_kickmemid(kicked);
            all.set_kickrealname(request.kickrealname());
            all.set_communityno(request.communityno());
            // Goes out before the erase so that the removed member is told as well.
            ToMembers(community->members, Msg::Kick_Community_Notify_s2all, Body(all), me);
            Erase(community->members, kicked);
            // An administrator removed by the creator loses that right together with the
            // membership.
            Erase(community->admins, kicked);
            return true;
        }
        case Msg::Set_Community_Silenced_c2s: {
            CommunityPack::Set_Community_Silenced_c2s request;
            if (!request.ParseFromString(body) || request.memid() != me)
                return BadInput(c, "community silence"), true;
            FixtureCommunity* community = LiveCommunity(static_cast<uint32_t>(request.communityno()));
            // The creator and the administrators may both switch silence on and off.
            const bool allowed = community != nullptr && IsManager(*community, me);
            CommunityPack::Set_Community_Silenced_s2src answer;
            answer.set_result(allowed);
            answer.set_communityno(request.communityno());
            answer.set_silstate(request.silstate());
            Send(c, Msg::Set_Community_Silenced_s2src, Body(answer));
            if (!allowed)
                return true;
            // Stored as it came; GroupChatRecipients treats 0 as open and any other value as
            // silenced. It takes effect with the next chat message checked.
            community->silenced = request.silstate();
            CommunityPack::Set_Community_Silenced_s2dest all;
            all.set_memid(me);
            all.set_communityno(request.communityno());
            all.set_silstate(request.silstate());
            ToMembers(community->members, Msg::Set_Community_Silenced_s2dest, Body(all), me);
            return true;
        }
        case Msg::Modify_Community_Info_c2s: {
            CommunityPack::ModifyCommunityInfo_c2s request;
            if (!request.ParseFromString(body) || request.memid() != me)
                return BadInput(c, "community details"), true;
            FixtureCommunity* community = LiveCommunity(static_cast<uint32_t>(request.commid()));
            const bool allowed = community != nullptr && IsManager(*community, me);
            // The requested values are echoed even on refusal, so a false result with a new name
            // in it does not mean the name was changed.
            CommunityPack::ModifyCommunityInfo_c2opr answer;
            answer.set_result(allowed);
            answer.set_commid(request.commid());
            answer.set_communityname(request.communityname());
            if (request.has_note())
                answer.set_note(request.note());
            answer.set_attr(request.attr());
            Send(c, Msg::Modify_Community_Info_c2opr, Body(answer));
            if (!allowed)
                return true;
            community->name = request.communityname();
            // A request without a note clears the notice instead of keeping the old one, and
            // FillCommunityInfo then leaves the field out for later joiners.
            community->notice = request.has_note() ? request.note() : std::string();
            community->attribute = request.attr();
            CommunityPack::ModifyCommunityInfo_s2all all;
            all.set_commid(request.commid());
            all.set_communityname(request.communityname());
            // Passes on the difference between no note and an empty one, as the answer above does.
            if (request.has_note())
                all.set_note(request.note());
            all.set_attr(request.attr());
            ToMembers(community->members, Msg::Modify_Community_Info_s2all, Body(all), me);
            return true;
        }
        case Msg::Invite_Join_Disc_Group: {
            DiscGroupPack::InviteJoinDiscGroup request;
            if (!request.ParseFromString(body) || request.memid() != me)
                return BadInput(c, "group invitation"), true;
            FixtureDiscGroup* group = LiveDiscGroup(request.discgroupno());
            // Any member may invite, not just the creator. A refusal is silent here, as this
            // exchange sends no answer to the requester.
            if (group == nullptr || !Has(group->members, me))
                return true;
            // Keeps those who are not members yet, once each and in the order given: with members
            // 1 and 2, a request for 2, 3, 3 leaves just 3. Only these count towards the limit, so
            // 198 members and 2 fresh ones pass, while 3 fresh ones make 201 and none is added.
            std::vector<int> fresh;
            for (int id : request.discusers())
                if (!Has(group->members, id) && !Has(fresh, id))
                    fresh.push_back(id);
            // A group keeps to its 200 members: an invitation beyond that is refused whole.
            if (fresh.empty() || group->members.size() + fresh.size() > kMaxDiscGroupMembers)
                return true;
            DiscGroupPack::InviteJoinDiscGroupNotify all;
            all.set_discgroupno(group->id);
            for (int id : fresh)
                *all.add_newusers() = PersonState(id);
            // The inviter is not excepted: this notice is how they learn that the invitation
            // worked. The fresh ones are not in members yet and get the fuller message below.
            ToMembers(group->members, Msg::Invite_Join_Disc_Group_Notify, Body(all));
            group->members.insert(group->members.end(), fresh.begin(), fresh.end());
            // Built after the insert, so the list sent to the newcomers holds the old members and
            // all who came with them.
            DiscGroupPack::AddDiscGroupNotify added;
            added.set_did(group->id);
            added.set_createid(group->creatorId);
            for (int id : group->members)
                added.add_member(id);
            added.set_distname(group->name);
            ToMembers(fresh, Msg::Add_Disc_Group_Notify, Body(added));
            return true;
        }
        case Msg::Leave_Disc_Group: {
            DiscGroupPack::LeaveDiscGroup request;
            if (!request.ParseFromString(body) || request.memid() != me)
                return BadInput(c, "group leave"), true;
            // Unlike in a community, the creator is not held back from leaving a group.
            FixtureDiscGroup* group = LiveDiscGroup(request.discgroupno());
            if (group == nullptr || !Has(group->members, me))
                return true;
            DiscGroupPack::LeaveDiscGroupNotify all;
            all.set_memid(me);
            all.set_discgroupno(group->id);
            // The leaver is still in the list and so receives this notice as confirmation.
            ToMembers(group->members, Msg::Leave_Disc_Group_Notify, Body(all));
            Erase(group->members, me);
            return true;
        }
        case Msg::Kick_Group_Notify_c2s: {
            DiscGroupPack::KickGroupNotify_c2s request;
            if (!request.ParseFromString(body) || request.memid() != me)
                return BadInput(c, "group removal"), true;
            FixtureDiscGroup* group = LiveDiscGroup(request.discgroupno());
            const int kicked = request.kickmemid();
            // In a group the creator is the sole one who removes; there are no administrators to
            // consider.
            const bool allowed =
                group != nullptr && group->creatorId == me && kicked != me && Has(group->members, kicked);
            DiscGroupPack::KickGroupNotify_s2opr answer;
            answer.set_result(allowed);
            if (!allowed)
                answer.set_errcode(kErrNotAllowed);
            answer.set_kickmemid(kicked);
            // Uses the number from the request because group may be null here; the notice below
            // can read group->id, being past the check.
            answer.set_discgroupno(request.discgroupno());
            Send(c, Msg::Kick_Group_Notify_s2opr, Body(answer));
            if (!allowed)
                return true;
            DiscGroupPack::KickGroupNotify_s2all all;
            all.set_memid(me);
            all.set_kickmemid(kicked);
            all.set_discgroupno(group->id);
            // Sent before the erase so that it reaches the removed member, and without the
            // creator, who has the answer.
            ToMembers(group->members, Msg::Kick_Group_Notify_s2all, Body(all), me);
            Erase(group->members, kicked);
            return true;
        }
        default:
            return false;
    }
}

// Decides whether a chat message may pass and to whom. On success recipients is overwritten with
// the full member list, the sender included; on refusal it is left untouched and the refusal is
// counted.
bool TestServer::GroupChatRecipients(int senderId, const ChatMsgPack::ChatMessageInfo& message,
                                     std::vector<int>* recipients) {
    bool allowed = false;
    // The same recvid field names a group or a community depending on the message type; any type
    // other than the group one is looked up as a community.
    if (message.msgtype() == Msg::Chat_Disc_Group) {
        const FixtureDiscGroup* group = LiveDiscGroup(message.recvid());
        allowed = group != nullptr && Has(group->members, senderId);
        if (allowed)
            *recipients = group->members;
    } else {
        const FixtureCommunity* community = LiveCommunity(static_cast<uint32_t>(message.recvid()));
        // While everybody is silenced only the creator and the administrators speak.
        allowed = community != nullptr && Has(community->members, senderId) &&
                  (community->silenced == 0 || IsManager(*community, senderId));
        if (allowed)
            *recipients = community->members;
    }
    if (!allowed) {
        {
            // The inner block ends the lock before notify_all, so a woken waiter does not at once
            // block on the mutex.
            std::lock_guard<std::mutex> lock(mutex_);
            ++refusedChats_;
        }
        changed_.notify_all();
    }
    return allowed;
}

// Affects invitations handled from now on; those already pending are not answered by the switch.
void TestServer::AcceptInvitationsAtOnce(bool accept) {
    acceptInvitations_ = accept;
}

size_t TestServer::RefusedChatCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return refusedChats_;
}

// Returns true at once if the count has been reached before the call, and false if the time runs
// out below it. The count is a running total and this wait does not reset it.
bool TestServer::WaitRefusedChatCount(size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return refusedChats_ >= count; });
}

// Fetches a copy of the member list on behalf of another thread: the lookup runs on the loop and
// the result comes back through a promise. Nothing is returned for an unknown id.
std::optional<std::vector<int>> TestServer::GroupMembers(bool community, int id) {
    // Shared with the task, so the promise is still alive if the task runs after the wait below
    // has given up.
    auto done = std::make_shared<std::promise<std::optional<std::vector<int>>>>();
    std::future<std::optional<std::vector<int>>> result = done->get_future();
    RunOnLoop([this, done, community, id] {
        if (community) {
            const FixtureCommunity* c = LiveCommunity(static_cast<uint32_t>(id));
            done->set_value(c != nullptr ? std::optional<std::vector<int>>(c->members) : std::nullopt);
        } else {
            const FixtureDiscGroup* g = LiveDiscGroup(id);
            done->set_value(g != nullptr ? std::optional<std::vector<int>>(g->members) : std::nullopt);
        }
    });
    // After five seconds the caller gets an empty optional, the same value as for an unknown id.
    if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
        return std::nullopt;
    return result.get();
}

}  // namespace testserver
