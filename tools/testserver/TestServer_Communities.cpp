// The server side of making communities and groups and of the ways into a community: creating a
// community (a name nobody has, no control characters, at most the community's capacity) or a
// discussion group (two to two hundred people), finding a community by its number, an application
// handed to the creator and the administrators and answered once by one of them, and the answer to an
// invitation. What a server would refuse is refused here, and nothing is applied that it did not grant.
#include <algorithm>
#include <set>

#include "CommunityMsg.pb.h"
#include "DiscGroupMsg.pb.h"
#include "Msg.pb.h"
#include "tools/testserver/TestServer.h"

namespace testserver {

namespace {

constexpr size_t kCommunityCapacity = 200;  // a community of type 0
constexpr size_t kMaxDiscGroupMembers = 200;
constexpr size_t kMaxNameBytes = 64;
// These codes travel in errcode beside a false result; on success errcode is left unset.
constexpr int kErrTooManyMembers = -2;
constexpr int kErrNameTaken = -3;
constexpr int kErrBadName = -4;
constexpr int kErrTooFewMembers = -5;
constexpr uint32_t kFirstCommunityId = 5001;
constexpr int kFirstDiscGroupId = 6001;

// Partial serialization skips the check for required fields, so an answer in which one was left
// unset still produces a body.
std::string Body(const google::protobuf::MessageLite& m) {
    std::string body;
    m.SerializePartialToString(&body);
    return body;
}

bool Has(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// No C0 control character or DEL; the rest of the UTF-8 text is the creator's.
bool SoundName(const std::string& name) {
    // The limit counts bytes, not characters: 64 bytes hold 64 ASCII letters but only 21
    // characters of three bytes each.
    if (name.empty() || name.size() > kMaxNameBytes) {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char ch) {
        // Plain char may be signed. Without the cast a UTF-8 byte such as 0xe4 would compare as
        // -28, fall below 0x20 and get an ordinary non-English name refused.
        const auto byte = static_cast<unsigned char>(ch);
        return byte < 0x20 || byte == 0x7f;
    });
}

}  // namespace

// Follows the same contract as HandleChatRequest: true for a type handled here, whatever the
// outcome. Each case compares the id in the body with the connection's member before using the
// request, and the comma in the returns reports the bad input and then yields true.
bool TestServer::HandleCommunityJoinRequest(Connection& c, uint32_t type, const std::string& body) {
    const int me = c.memberId;
    // Outsiders count as known people too, so they can be put into communities and discussion
    // groups.
    auto known = [this](int id) {
        return fixture_.FindMember(id) != nullptr || fixture_.FindOutsider(id) != nullptr;
    };
    switch (type) {
        case Msg::Create_Community_Request: {
            CommunityPack::CreateCommunityRequest request;
            if (!request.ParseFromString(body) || request.memid() != me)
                return BadInput(c, "community creation"), true;
            // The creator comes first and counts towards the capacity. Unknown ids and repeats are
            // skipped silently: creator 7 asking for 8, 8, 7 and an unknown 99 gives the list 7,
            // 8.
            std::vector<int> members{me};
            for (int id : request.insideuser())
                if (known(id) && !Has(members, id))
                    members.push_back(id);
            // Checked against the same list, so a person named both inside and outside is added
            // once.
            for (int id : request.outsideuser())
                if (known(id) && !Has(members, id))
                    members.push_back(id);
            CommunityPack::CreateCommunityResponse answer;
            // Names are compared byte for byte, so two that differ only in letter case are
            // different names.
            const bool taken =
                std::any_of(fixture_.communities.begin(), fixture_.communities.end(),
                            [&](const FixtureCommunity& x) { return x.name == request.communityname(); });
            // The first failing check decides the code: a bad name is reported before a taken one,
            // and both before the size. The size is that of the filtered list, so 200 people pass
            // and 201 are refused.
            int error = 0;
            if (!SoundName(request.communityname()))
                error = kErrBadName;
            else if (taken)
                error = kErrNameTaken;
            else if (members.size() > kCommunityCapacity)
                error = kErrTooManyMembers;
            answer.set_result(error == 0);
            if (error != 0)
                answer.set_errcode(error);
            // The answer goes out before the community is stored and announced, so the creator is
            // sent the result ahead of the join notice.
            Send(c, Msg::Create_Community_Response, Body(answer));
            if (error != 0)
                return true;
            FixtureCommunity community;
            // The new number is one above the highest in use, but never below 5001. With
            // communities 5001 and 5010 the next is 5011; if the highest were 40, it would be
            // 5001.
            community.id = kFirstCommunityId;
            for (const FixtureCommunity& x : fixture_.communities)
                community.id = std::max(community.id, x.id + 1);
            community.creatorId = static_cast<uint32_t>(me);
            community.name = request.communityname();
            community.notice = request.has_note() ? request.note() : std::string();
            community.attribute = request.attr();
            // The creator is stored as an administrator as well. Code that notifies managers
            // therefore has to check for the creator before adding that id, or it would be listed
            // twice.
            community.admins = {me};
            community.members = members;
            fixture_.communities.push_back(community);
            CommunityPack::InviteJoinCommunityResponse_s2dest joined;
            FillCommunityInfo(fixture_.communities.back(), joined.mutable_cominfos());
            // All members get the same notice, the creator included; nobody is asked for consent
            // first.
            ToMembers(members, Msg::Invite_Join_Community_Response_s2dest, Body(joined));
            return true;
        }
        case Msg::Create_Disc_Group_Request: {
            DiscGroupPack::CreateDiscGroupRequest request;
            if (!request.ParseFromString(body) || request.memid() != me)
                return BadInput(c, "group creation"), true;
            // The creator is counted here too, so at least one other known person is needed. A
            // request that names only unknown ids leaves a list of one and is refused.
            std::vector<int> members{me};
            for (int id : request.discgroupuser())
                if (known(id) && !Has(members, id))
                    members.push_back(id);
            DiscGroupPack::CreateDiscGroupResponse answer;
            // Measured after unknown ids and repeats are dropped: a list of exactly 200 with the
            // creator is still accepted.
            const bool tooMany = members.size() > kMaxDiscGroupMembers;
            const bool ok =
                members.size() >= 2 && !tooMany && request.discgroupname().find('\0') == std::string::npos;
            answer.set_result(ok);
            if (!ok)
                answer.set_errcode(tooMany ? kErrTooManyMembers : kErrTooFewMembers);
            // The name is echoed on refusal as well as on success.
            answer.set_discgroupname(request.discgroupname());
            Send(c, Msg::Create_Disc_Group_Response, Body(answer));
            if (!ok)
                return true;
            FixtureDiscGroup group;
            // Groups are numbered like communities but in their own range: one above the highest
            // group, and 6001 at the least.
            group.id = kFirstDiscGroupId;
            for (const FixtureDiscGroup& x : fixture_.discGroups)
                group.id = std::max(group.id, x.id + 1);
            group.creatorId = me;
            group.name = request.discgroupname();
            group.members = members;
            fixture_.discGroups.push_back(group);
            DiscGroupPack::AddDiscGroupNotify added;
            added.set_did(group.id);
            added.set_createid(group.creatorId);
            for (int id : group.members)
                added.add_member(id);
            added.set_distname(group.name);
            // The creator is in the list and gets this notice in addition to the response above.
            ToMembers(group.members, Msg::Add_Disc_Group_Notify, Body(added));
            return true;
        }
        case Msg::Find_Community_Info: {
            CommunityPack::FindCommunityInfo request;
            if (!request.ParseFromString(body) || request.memid() != me)
                return BadInput(c, "community search"), true;
            CommunityPack::FindCommunityInfoResponse answer;
            answer.set_commid(request.commid());
            // A number with no live community yields null. The answer then carries just the number
            // asked for and a false result, and the descriptive fields stay unset.
            const FixtureCommunity* community = LiveCommunity(static_cast<uint32_t>(request.commid()));
            answer.set_result(community != nullptr);
            if (community != nullptr) {
                const FixtureMember* creator = fixture_.FindMember(static_cast<int>(community->creatorId));
                // Only FindMember is consulted, so a creator it does not find is given an empty
                // name instead of failing the search.
                answer.set_createname(creator != nullptr ? creator->realName : std::string());
                answer.set_communityname(community->name);
                answer.set_attr(Msg::CommunityAttr(community->attribute));
                answer.set_compid(static_cast<int>(fixture_.companyId));
            }
            Send(c, Msg::Find_Community_Info_Response, Body(answer));
            return true;
        }
        case Msg::Add_Community_Request_c2s: {
            CommunityPack::AddCommunityRequest_c2s request;
            if (!request.ParseFromString(body) || request.memid() != me)
                return BadInput(c, "community application"), true;
            const FixtureCommunity* community = LiveCommunity(static_cast<uint32_t>(request.communityno()));
            // No community, a member already, or a closed community of this company to an outsider:
            // there is nobody to ask.
            const bool colleague = fixture_.FindMember(me) != nullptr;
            // The null test has to come first because the others read the community. An outsider
            // passes only if the attribute is 2, a colleague with any attribute. The applicant
            // gets no reply when the request is dropped here.
            if (community == nullptr || Has(community->members, me) ||
                (community->attribute != 2 && !colleague))
                return true;
            // The community, the applicant and the sequence together identify the application. It
            // is recorded before the managers are told, so that even a prompt answer finds it.
            pendingApplications_.emplace_back(community->id, me, request.sequence());
            CommunityPack::AddCommunityRequest_s2c application;
            application.set_memid(me);
            application.set_realname(request.realname());
            application.set_communityno(request.communityno());
            application.set_sequence(request.sequence());
            application.set_username(request.username());
            // A copy, because the creator may be appended for this one notice and the community's
            // own administrator list must not grow.
            std::vector<int> managers = community->admins;
            if (!Has(managers, static_cast<int>(community->creatorId)))
                managers.push_back(static_cast<int>(community->creatorId));
            ToMembers(managers, Msg::Add_Community_Request_s2c, Body(application));
            return true;
        }
        case Msg::Add_Community_Response_c2s: {
            CommunityPack::AddCommunityResponse_c2s request;
            if (!request.ParseFromString(body) || request.operid() != me)
                return BadInput(c, "community application answer"), true;
            FixtureCommunity* community = LiveCommunity(static_cast<uint32_t>(request.communityno()));
            // A missing community makes this false without being read. After the check below the
            // pointer is therefore known to be valid, and JoinCommunity can use it.
            const bool manager = community != nullptr &&
                                 (static_cast<int>(community->creatorId) == me || Has(community->admins, me));
            // The order must match how applications are stored: community, applicant, sequence.
            // Application 3 of member 12 to community 5001 is (5001, 12, 3); an answer carrying
            // sequence 4 matches nothing.
            const auto pending = std::make_tuple(static_cast<uint32_t>(request.communityno()),
                                                 request.memid(), request.sequence());
            auto it = std::find(pendingApplications_.begin(), pendingApplications_.end(), pending);
            // An answer from someone who may not give it, a second answer, or one to an application
            // never made changes nothing.
            if (!manager || it == pendingApplications_.end())
                return true;
            // Removed for a refusal as well as an agreement, so the first manager to answer
            // settles it and a colleague's later answer finds no entry.
            pendingApplications_.erase(it);
            CommunityPack::AddCommunityResponse_s2c answer;
            answer.set_memid(request.memid());
            answer.set_communityno(request.communityno());
            answer.set_sequence(request.sequence());
            answer.set_ret(request.ret());
            answer.set_operid(me);
            // All managers are told, including the one who answered, so that the others know the
            // application is settled. The applicant is added last.
            std::vector<int> told = community->admins;
            if (!Has(told, static_cast<int>(community->creatorId)))
                told.push_back(static_cast<int>(community->creatorId));
            told.push_back(request.memid());
            ToMembers(told, Msg::Add_Community_Response_s2c, Body(answer));
            // Joining comes after the answer has been passed on, so the applicant is sent the
            // decision before any effect of membership. Any other result leaves the members as
            // they were.
            if (request.ret() == Msg::res_agree)
                JoinCommunity(*community, request.memid());
            return true;
        }
        case Msg::Invite_Join_Community_Response_c2s: {
            CommunityPack::InviteJoinCommunityResponse_c2s request;
            if (!request.ParseFromString(body) || request.respid() != me)
                return BadInput(c, "invitation answer"), true;
            FixtureCommunity* community = LiveCommunity(static_cast<uint32_t>(request.communityno()));
            // Invitations are matched by community, invited person and inviter, in that order. The
            // member of this connection is the middle one, so nobody can answer an invitation made
            // to somebody else.
            const auto invited =
                std::make_tuple(static_cast<uint32_t>(request.communityno()), me, request.memid());
            auto it = std::find(pendingInvitations_.begin(), pendingInvitations_.end(), invited);
            // Only an invitation that was made is answered, and only once.
            if (community == nullptr || it == pendingInvitations_.end())
                return true;
            // Used up by either answer: after a refusal the same person needs a new invitation to
            // get in.
            pendingInvitations_.erase(it);
            // Agreement ends with JoinCommunity, and no separate reply to the inviter is built
            // here. Anything else goes on to the refusal below, which passes on the result as
            // received.
            if (request.inviteres() == Msg::res_agree) {
                JoinCommunity(*community, me);
                return true;
            }
            CommunityPack::InviteJoinCommunityResponse_s2invite refusal;
            refusal.set_respid(me);
            refusal.set_respaccount(request.respaccount());
            refusal.set_communityname(community->name);
            refusal.set_communityno(request.communityno());
            refusal.set_inviteres(request.inviteres());
            // An inviter who is off line gets the refusal with the next offline request, queued
            // together with chat messages.
            DeliverOrKeep(request.memid(), Msg::Invite_Join_Community_Response_s2invite, Body(refusal));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace testserver
