// The server side of the contact list (1101 to 1123): contact groups created, renamed and deleted,
// colleagues added by id or account, outside persons requested and answered between two signed-in
// members, contacts removed and moved, and notes on a contact (answered, not kept). The groups live in the
// fixture and change on the loop thread.
#include <algorithm>

#include "ContactMsg.pb.h"
#include "LoginMsg.pb.h"
#include "Msg.pb.h"
#include "tools/testserver/TestServer.h"

namespace testserver {

namespace {

// The partial form does not insist on required fields, so an answer that leaves some unset, as a
// refusal may, is still written out.
std::string Body(const google::protobuf::MessageLite& m) {
    std::string body;
    m.SerializePartialToString(&body);
    return body;
}

// Group ids are unique per owner only, so both must match: two members may each have a group 3.
// The pointer leads into the contactGroups vector and holds only until a group is added or deleted
// there.
FixtureContactGroup* FindGroup(Fixture& fixture, int ownerId, uint32_t groupId) {
    for (auto& g : fixture.contactGroups) {
        if (g.ownerId == ownerId && g.groupId == groupId)
            return &g;
    }
    return nullptr;
}

// Keeps an id at most once in a group, so adding someone who is already there changes nothing.
void AddMember(FixtureContactGroup& group, int id) {
    if (std::find(group.members.begin(), group.members.end(), id) == group.members.end())
        group.members.push_back(id);
}

// An id that is not in the group is no error; the list just stays as it is.
void RemoveMember(FixtureContactGroup& group, int id) {
    group.members.erase(std::remove(group.members.begin(), group.members.end(), id), group.members.end());
}

// Compared with the size before adding: a group of 199 takes one more, a group of 200 refuses.
constexpr size_t kMaxGroupMembers = 200;

// The person behind an account: colleague first (also written account@company), then a person of
// another company; 0 when unknown.
int IdOfAccount(const Fixture& fixture, const std::string& account) {
    // The account is tried as written first, so a colleague whose account itself contains an @ is
    // found before any splitting.
    if (const FixtureMember* m = fixture.FindMemberByAccount(account))
        return m->id;
    const size_t at = account.find('@');
    // With company id 12, "anna@12" is looked up again as "anna". "@12" has no name before the
    // sign and is not split, and "anna@13" goes on to the outside persons unchanged.
    if (at != std::string::npos && at > 0 && account.substr(at + 1) == std::to_string(fixture.companyId)) {
        if (const FixtureMember* m = fixture.FindMemberByAccount(account.substr(0, at)))
            return m->id;
    }
    if (const FixtureOutsider* o = fixture.FindOutsiderByAccount(account))
        return o->id;
    // Callers take 0 as "no such person", so no real person may have the id 0.
    return 0;
}

// Whether the owner has the person in any of its groups already.
bool HasContact(const Fixture& fixture, int ownerId, int personId) {
    for (const auto& g : fixture.contactGroups) {
        // Groups of both types count, so someone in a colleague group is already a contact when an
        // outside request is checked, and the other way round.
        if (g.ownerId == ownerId &&
            std::find(g.members.begin(), g.members.end(), personId) != g.members.end())
            return true;
    }
    return false;
}

// Looks among the colleagues first, then the outside persons; an unknown id gives an empty
// account, not a failure.
std::string AccountOf(const Fixture& fixture, int id) {
    if (const FixtureMember* m = fixture.FindMember(id))
        return m->account;
    if (const FixtureOutsider* o = fixture.FindOutsider(id))
        return o->account;
    return std::string();
}

}  // namespace

// Returns true for each type it knows, even when the body was bad, and false for the rest. Except
// for the user info request, the asker's id in the body must match the connection's, so a client
// can change or answer only in its own name. A mismatch is handled like a body that does not
// parse: it goes to BadInput and no answer is sent from here.
bool TestServer::HandleContactRequest(Connection& c, uint32_t type, const std::string& body) {
    switch (type) {
        case Msg::Add_Contact_Group_Request: {
            ContactPack::AddContactGroupReq request;
            if (!request.ParseFromString(body) || request.memid() != c.memberId) {
                BadInput(c, "add contact group");
                return true;
            }
            ContactPack::AddContactGroupResponse answer;
            // The client picks the group id. One it already uses is refused with -1 and the
            // existing group keeps its name and members; the same id under another owner does not
            // clash.
            const bool taken = FindGroup(fixture_, c.memberId, request.groupid()) != nullptr;
            answer.set_result(!taken);
            if (taken)
                answer.set_errcode(-1);
            answer.set_groupid(request.groupid());
            answer.set_type(request.type());
            answer.set_groupname(request.groupname());
            if (!taken) {
                FixtureContactGroup group;
                group.ownerId = c.memberId;
                group.groupId = request.groupid();
                // Reduced to two kinds, 1 for outside and 0 for anything else. The add and move
                // requests below rely on this to keep colleagues and outside persons in separate
                // groups.
                group.type = request.type() == Msg::group_external ? 1 : 0;
                group.name = request.groupname();
                // May reallocate the vector, so no pointer from FindGroup may be used after this;
                // taken is a plain bool for that reason too.
                fixture_.contactGroups.push_back(group);
            }
            Send(c, Msg::Add_Contact_Group_Response, Body(answer));
            return true;
        }
        case Msg::Modify_Contact_Group_Name: {
            ContactPack::ModifyContactGroupName request;
            if (!request.ParseFromString(body) || request.memid() != c.memberId) {
                BadInput(c, "rename contact group");
                return true;
            }
            FixtureContactGroup* group = FindGroup(fixture_, c.memberId, request.groupid());
            // An unknown group changes nothing and is answered with a false result, with the id
            // and the wanted name sent back as they came.
            if (group != nullptr)
                group->name = request.groupname();
            ContactPack::ModifyContactGroupName_Resp answer;
            answer.set_result(group != nullptr);
            answer.set_groupid(request.groupid());
            answer.set_groupname(request.groupname());
            Send(c, Msg::Modify_Contact_Group_Name_Resp, Body(answer));
            return true;
        }
        case Msg::Delete_Contact_Group: {
            ContactPack::DeleteContactGroup request;
            if (!request.ParseFromString(body) || request.memid() != c.memberId) {
                BadInput(c, "delete contact group");
                return true;
            }
            auto& groups = fixture_.contactGroups;
            // The size before and after is how the answer knows whether a group was really
            // deleted; a group id the asker does not have leaves it equal and gives false.
            const size_t before = groups.size();
            groups.erase(std::remove_if(groups.begin(), groups.end(),
                                        [&](const FixtureContactGroup& g) {
                                            // The owner is part of the test, as otherwise another
                                            // member's group with the same number would go too.
                                            // The members are stored inside the group and go with
                                            // it.
                                            return g.ownerId == c.memberId &&
                                                   g.groupId == static_cast<uint32_t>(request.groupid());
                                        }),
                         groups.end());
            ContactPack::DeleteContactGroupResp answer;
            answer.set_result(groups.size() != before);
            answer.set_memid(c.memberId);
            answer.set_groupid(request.groupid());
            Send(c, Msg::Delete_Contact_Group_Resp, Body(answer));
            return true;
        }
        case Msg::Add_Member_To_Internal_Group: {
            ContactPack::AddMemberToInternalGroup request;
            if (!request.ParseFromString(body) || request.memid() != c.memberId) {
                BadInput(c, "add to internal group");
                return true;
            }
            FixtureContactGroup* group = FindGroup(fixture_, c.memberId, request.groupid());
            ContactPack::AddMemberToInternalGroupResp answer;
            // Colleagues go only into a group of type 0. The loop below relies on this result for
            // group not being null.
            answer.set_result(group != nullptr && group->type == 0);
            answer.set_memid(c.memberId);
            answer.set_groupid(request.groupid());
            if (answer.result()) {
                // Ids that are no colleagues are skipped without failing the request, and the
                // answer lists those accepted. For 4 and 99 with 99 unknown it lists 4; someone
                // already in the group is listed again but not stored twice.
                for (int id : request.contacts()) {
                    if (fixture_.FindMember(id) == nullptr)
                        continue;
                    AddMember(*group, id);
                    answer.add_contacts(id);
                }
            }
            Send(c, Msg::Add_Member_To_Internal_Group_Resp, Body(answer));
            return true;
        }
        case Msg::Add_TO_Internal_Group_By_Account: {
            ContactPack::AddToInternalGroupByAccount request;
            if (!request.ParseFromString(body) || request.memid() != c.memberId) {
                BadInput(c, "add by account");
                return true;
            }
            FixtureContactGroup* group = FindGroup(fixture_, c.memberId, request.groupid());
            // IdOfAccount may also give an outside person's id or 0. Looking the id up once more
            // among the members turns those into null, which the test below refuses.
            const FixtureMember* member = fixture_.FindMember(IdOfAccount(fixture_, request.contacts()));
            ContactPack::AddToInternalGroupByAccountResp answer;
            // The null tests must stay ahead of the parts that read group and member. The asker's
            // own account, a full group and someone already in any of the asker's groups are
            // refused as well.
            answer.set_result(group != nullptr && group->type == 0 && member != nullptr &&
                              member->id != c.memberId && group->members.size() < kMaxGroupMembers &&
                              !HasContact(fixture_, c.memberId, member->id));
            answer.set_groupid(request.groupid());
            answer.set_contactsacc(request.contacts());
            if (answer.result()) {
                AddMember(*group, member->id);
                // Set only on success, where member is known not to be null; a refusal carries
                // just the account as it was typed.
                answer.set_contactsid(member->id);
            }
            Send(c, Msg::Add_TO_Internal_Group_By_Account_Resp, Body(answer));
            return true;
        }
        case Msg::Add_External_Contact_Request_c2s: {
            ContactPack::AddExternalContactRequest_c2s request;
            if (!request.ParseFromString(body) || request.memid() != c.memberId) {
                BadInput(c, "add external contact");
                return true;
            }
            // The request is handed straight to the other side's connection and not kept for a
            // later sign-in, so the person must be online now. An unknown account gives 0 and
            // skips the connection lookup.
            const int target = IdOfAccount(fixture_, request.externalaccount());
            Connection* peer = target != 0 ? MemberConnection(target) : nullptr;
            const FixtureContactGroup* into = FindGroup(fixture_, c.memberId, request.groupid());
            // Refused: nobody by that account, the asker, someone offline, someone already a contact, or
            // a group the asker has not got or that is full.
            const bool valid = peer != nullptr && target != c.memberId && into != nullptr &&
                               into->type == 1 && into->members.size() < kMaxGroupMembers &&
                               !HasContact(fixture_, c.memberId, target);
            ContactPack::AddExternalContactRequest_s2src answer;
            answer.set_result(valid);
            // The code -1 means that the account belongs to nobody, and -2 stands for all the
            // other reasons together.
            if (!answer.result())
                answer.set_errcode(target == 0 ? -1 : -2);
            answer.set_externalaccount(request.externalaccount());
            Send(c, Msg::Add_External_Contact_Request_s2src, Body(answer));
            if (!answer.result())
                return true;
            // Kept under requester and target, with the requester's group as the value, for the
            // answer to be checked against. A second request to the same person replaces the
            // first: after group 5 and then group 7, only an answer naming 7 is accepted.
            contactRequests_[{c.memberId, target}] = request.groupid();
            ContactPack::AddExternalContactRequest_s2dest forward;
            forward.set_memid(c.memberId);
            forward.set_groupid(request.groupid());
            // Optional fields are passed on only if the asker sent them, so the receiver can still
            // tell a missing one from an empty one. The account is the exception and falls back to
            // the one in the fixture.
            if (request.has_companyname())
                forward.set_companyname(request.companyname());
            if (request.has_realname())
                forward.set_realname(request.realname());
            if (request.has_note())
                forward.set_note(request.note());
            forward.set_memaccount(request.has_memaccount() ? request.memaccount()
                                                            : AccountOf(fixture_, c.memberId));
            Send(*peer, Msg::Add_External_Contact_Request_s2dest, Body(forward));
            return true;
        }
        case Msg::Add_External_Contact_Response_c2s: {
            ContactPack::AddExternalContactResponse_c2s request;
            if (!request.ParseFromString(body) || request.respmemid() != c.memberId) {
                BadInput(c, "answer external contact");
                return true;
            }
            // Only a request that was made and not answered yet can be answered, and only with the
            // requester's group it named: nobody joins another's contacts by an answer alone.
            const auto asked = contactRequests_.find({request.reqmemid(), c.memberId});
            // A wrong group number is refused without erasing the entry, so the same person can
            // still answer correctly afterwards.
            if (asked == contactRequests_.end() || asked->second != request.reqgroupid()) {
                ContactPack::AddExternalContactResponse_s2src refused;
                refused.set_result(false);
                refused.set_errcode(-1);
                refused.set_reqid(request.reqmemid());
                refused.set_respgroupid(request.respgroupid());
                Send(c, Msg::Add_External_Contact_Response_s2src, Body(refused));
                return true;
            }
            // Erased before the outcome is known, so one request gets one answer. Even an
            // agreement that fails below uses it up, and the requester then has to ask again. The
            // iterator must not be used after this.
            contactRequests_.erase(asked);
            const bool agreed = request.reqsul() == Msg::res_agree;
            FixtureContactGroup* mine = FindGroup(fixture_, c.memberId, request.respgroupid());
            // From here on a null mine means that an agreement cannot be carried out: the
            // answerer's group is missing, is not an outside group or is full. The steps below
            // test only that pointer.
            if (agreed && (mine == nullptr || mine->type != 1 || mine->members.size() >= kMaxGroupMembers))
                mine = nullptr;
            if (agreed && mine != nullptr) {
                AddMember(*mine, request.reqmemid());
                // Looked up afresh, because the requester may have deleted the group while the
                // request was waiting. Nothing adds or removes groups in between, so mine stays
                // valid.
                if (FixtureContactGroup* theirs =
                        FindGroup(fixture_, request.reqmemid(), request.reqgroupid())) {
                    AddMember(*theirs, c.memberId);
                }
            }
            ContactPack::AddExternalContactResponse_s2src answer;
            // Says whether the contact was made, not whether the answer was accepted: a proper
            // refusal by the user is answered with false too.
            answer.set_result(agreed && mine != nullptr);
            answer.set_reqaccount(AccountOf(fixture_, request.reqmemid()));
            answer.set_reqid(request.reqmemid());
            answer.set_respgroupid(request.respgroupid());
            Send(c, Msg::Add_External_Contact_Response_s2src, Body(answer));
            // An agreement the server could not carry out is not passed on as one.
            Connection* requester = MemberConnection(request.reqmemid());
            // A refusal is passed on, and so is an agreement that took effect. If the requester
            // has signed off since, the notice is dropped, while the groups above have already
            // changed.
            if (requester != nullptr && (!agreed || mine != nullptr)) {
                ContactPack::AddExternalContactResponse_s2dest notice;
                notice.set_reqgroupid(request.reqgroupid());
                if (request.has_respnote())
                    notice.set_note(request.respnote());
                notice.set_responseaccount(request.responseaccount());
                notice.set_reqsul(request.reqsul());
                notice.set_responseid(c.memberId);
                Send(*requester, Msg::Add_External_Contact_Response_s2dest, Body(notice));
            }
            return true;
        }
        case Msg::Delete_Contact_Request: {
            ContactPack::DeleteContactRequest request;
            if (!request.ParseFromString(body) || request.reqid() != c.memberId) {
                BadInput(c, "delete contact");
                return true;
            }
            FixtureContactGroup* group = FindGroup(fixture_, c.memberId, request.groupid());
            if (group != nullptr)
                RemoveMember(*group, request.delid());
            ContactPack::DeleteContactResponse_s2src answer;
            // True as soon as the group exists, even if the contact was not in it, so repeating a
            // delete gives the same answer.
            answer.set_result(group != nullptr);
            answer.set_delid(request.delid());
            answer.set_groupid(request.groupid());
            Send(c, Msg::Delete_Contact_Response_s2src, Body(answer));
            // For any type but an outside contact the work ends with the answer, and the other
            // person's groups are not touched.
            if (group == nullptr || request.type() != Msg::group_external)
                return true;
            // The other side loses the user from its outside groups too.
            for (auto& g : fixture_.contactGroups) {
                // The request names only the asker's group, so all outside groups of the other
                // person are gone through; where the asker is not listed, RemoveMember does
                // nothing.
                if (g.ownerId == request.delid() && g.type == 1)
                    RemoveMember(g, c.memberId);
            }
            // Someone offline gets no notice, but the removal above is already in the fixture.
            if (Connection* peer = MemberConnection(request.delid())) {
                ContactPack::DeleteContactResponse_s2dest notice;
                notice.set_reqid(c.memberId);
                notice.set_reqaccount(AccountOf(fixture_, c.memberId));
                Send(*peer, Msg::Delete_Contact_Response_s2dest, Body(notice));
            }
            return true;
        }
        case Msg::Move_Contact_To_Group: {
            ContactPack::MoveContactToGroup request;
            if (!request.ParseFromString(body) || request.memid() != c.memberId) {
                BadInput(c, "move contact");
                return true;
            }
            FixtureContactGroup* from = FindGroup(fixture_, c.memberId, request.oldgroupid());
            FixtureContactGroup* to = FindGroup(fixture_, c.memberId, request.newgroupid());
            ContactPack::MoveContactToGroupResp answer;
            // Both groups must belong to the asker and be of the same type, so a move cannot carry
            // a colleague into an outside group or the reverse.
            answer.set_result(from != nullptr && to != nullptr && from->type == to->type);
            answer.set_memid(c.memberId);
            answer.set_oldgroupid(request.oldgroupid());
            answer.set_newgroupid(request.newgroupid());
            answer.set_movememid(request.movememid());
            if (answer.result()) {
                // Removing must come first. When old and new are the same group, the contact is
                // taken out and put back; the other way round AddMember would do nothing and the
                // removal would then lose the contact.
                RemoveMember(*from, request.movememid());
                AddMember(*to, request.movememid());
            }
            Send(c, Msg::Move_Contact_To_Group_Resp, Body(answer));
            return true;
        }
        case Msg::Add_Contact_Note: {
            ContactPack::AddContactNote request;
            if (!request.ParseFromString(body) || request.memid() != c.memberId) {
                BadInput(c, "contact note");
                return true;
            }
            // A note is taken only for someone in one of the asker's own groups.
            bool known = false;
            // The groups of other owners are passed over, so being listed by someone else does not
            // make a person known to the asker.
            for (const auto& g : fixture_.contactGroups) {
                if (g.ownerId == c.memberId &&
                    std::find(g.members.begin(), g.members.end(), request.contactid()) != g.members.end())
                    known = true;
            }
            ContactPack::AddContactNoteRest answer;
            answer.set_result(known);
            if (!known)
                answer.set_errcode(-1);
            answer.set_memid(c.memberId);
            answer.set_contactid(request.contactid());
            // The note is sent back whether or not it was taken; the result and the -1 make the
            // difference.
            if (request.has_note())
                answer.set_note(request.note());
            Send(c, Msg::Add_Contact_Note_Resp, Body(answer));
            return true;
        }
        case Msg::Get_UserInfo_State_Request: {
            LoginMsgPack::GetUserInfoStateRequest request;
            // Nothing is compared with the connection's member here, as the request changes
            // nothing and just looks up the ids it lists.
            if (!request.ParseFromString(body)) {
                BadInput(c, "user info and state");
                return true;
            }
            LoginMsgPack::GetUserInfoStateResponse answer;
            for (int id : request.userarray()) {
                // An entry is added only once the person is found. Unknown ids are skipped, so the
                // answer can be shorter than the request and is to be matched by memid, not by
                // position.
                Msg::UserBriefAndState* info = nullptr;
                if (const FixtureMember* m = fixture_.FindMember(id)) {
                    info = answer.add_userinfo();
                    info->mutable_userbrf()->set_realname(m->realName);
                    // A stored 1 means female; any other value is reported as male, here and for
                    // outside persons.
                    info->mutable_userbrf()->set_sex(m->sex == 1 ? Msg::female : Msg::male);
                    info->mutable_userbrf()->set_username(m->account);
                } else if (const FixtureOutsider* o = fixture_.FindOutsider(id)) {
                    info = answer.add_userinfo();
                    info->mutable_userbrf()->set_realname(o->realName);
                    info->mutable_userbrf()->set_sex(o->sex == 1 ? Msg::female : Msg::male);
                    info->mutable_userbrf()->set_username(o->account);
                } else {
                    continue;
                }
                info->mutable_userbrf()->set_memid(id);
                Connection* peer = MemberConnection(id);
                // Each person found gets exactly one login entry, marked as a PC login even when
                // offline. The state comes from the live connection if there is one.
                Msg::LoginInfo* login = info->add_loginarr();
                login->set_loginmode(Msg::login_pc);
                login->set_userstate(peer != nullptr ? peer->state : Msg::state_offline);
            }
            Send(c, Msg::Get_UserInfo_State_Response, Body(answer));
            return true;
        }
        default:
            // Nothing was read or sent for this type, so the caller may still treat it as its own.
            return false;
    }
}

}  // namespace testserver
