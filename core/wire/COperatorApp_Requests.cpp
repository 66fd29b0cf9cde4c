// The request builders: one COperatorApp method per request type, each filling its message from its
// arguments and the signed-in user's own records, then queuing it with Send. Every mode field is
// login_pc; id sets go out in ascending order, id vectors in their own order.
#include <atomic>
#include <string>

#include "ChatMsg.pb.h"
#include "CommunityMsg.pb.h"
#include "ContactMsg.pb.h"
#include "DiscGroupMsg.pb.h"
#include "LoginMsg.pb.h"
#include "Msg.pb.h"
#include "OrganizeMsg.pb.h"
#include "PushMsg.pb.h"
#include "WebserverMsg.pb.h"
#include "core/wire/COperatorApp.h"
#include "core/session/CSessionData.h"
#include "foundation/CommonHelper.h"
#include "foundation/TextConvert.h"
#include "proto/CompressedBody.h"
#include "proto/IdList.h"

namespace {

// An absent value and an empty one both come back as an empty string, so callers need no check of
// their own. The text is handed over as a bare pointer, which means a null character inside it
// ends the conversion there.
std::string ToUtf8(const std::optional<std::wstring>& text) {
    std::string utf8;
    if (text) {
        WideToUtf8(text->c_str(), utf8);
    }
    return utf8;
}

// Appends to the protobuf field without clearing it, so whatever the field already holds stays in
// front. An empty set adds nothing and the request still goes out, with an empty list. The set has
// removed duplicates beforehand: 7, 3, 7 is sent as 3, 7.
template <typename Repeated>
void AddIds(const std::set<int>& ids, Repeated* field) {
    for (int id : ids) {
        field->Add(id);
    }
}

// The overload for vectors, picked by the argument's type. Unlike the set version it keeps
// duplicates and the caller's order: 7, 3, 7 is sent as 7, 3, 7.
template <typename Repeated>
void AddIds(const std::vector<int>& ids, Repeated* field) {
    for (int id : ids) {
        field->Add(id);
    }
}

// The comma lists of the own record, pieces that are not ids skipped.
template <typename Repeated>
void AddIdList(const std::string& text, Repeated* field) {
    for (int64_t id : ParseIdList(text)) {
        field->Add(static_cast<int32_t>(id));
    }
}

// The server matches an applicant's answer by this number, so two requests within one second must not
// share it: a process-wide counter takes the low half, the random number the high half.
int NextSequence() {
    // One counter serves all callers in the process, and the atomic increment gives two threads
    // different counts without a lock. It starts again at 0 with each program start.
    static std::atomic<uint32_t> counter{0};
    // fetch_add returns the value before the increment, so the first request gets 0. The mask
    // keeps 16 bits: after 65535 the low half starts at 0 again, and from then on only the random
    // half can tell a number from one used 65536 requests earlier.
    uint32_t count = counter.fetch_add(1) & 0xFFFFu;
    // Only 15 random bits are kept, because bit 15 would land in the sign bit after the shift
    // below and make the sequence negative.
    uint32_t random = static_cast<uint32_t>(GetRandomNumber()) & 0x7FFFu;
    // The halves do not overlap, so the OR works like an addition: random 5 and count 3 give 5 *
    // 65536 + 3 = 327683. The largest result is 0x7FFFFFFF, which still fits a positive int.
    return static_cast<int>((random << 16) | count);
}

}  // namespace

// Read from the session on each call, not cached, so a builder sends the id that the session holds
// at that moment. It also binds the calling builder to a thread that may read the session data;
// SendMemberStateNotify has an overload that avoids this.
int COperatorApp::OwnMemId() const {
    return Session().GetMyUserInfo().memid();
}
// The company as the user record names it. CompanyId reads the company record instead; the
// builders are not uniform in which they use, so keep a builder's choice when changing it.
int COperatorApp::OwnCompId() const {
    return Session().GetMyUserInfo().compid();
}
// The organisation-administration requests name the company by its own record.
int COperatorApp::CompanyId() const {
    return static_cast<int>(Session().GetMyCompanyInfo().compid());
}
// Hands out a reference into the session's record, not a copy. The builders pass it straight to a
// message setter, which copies the text; do not hold on to it beyond that.
const std::string& COperatorApp::OwnUserName() const {
    return Session().GetMyUserInfo().username();
}
const std::string& COperatorApp::OwnCompanyName() const {
    return Session().GetMyCompanyInfo().companyname();
}
// The display name of the own member record, empty until the organisation answer names it.
std::string COperatorApp::OwnFullName() const {
    // There is no member record to point to before the organisation data is there, so the pointer
    // must be checked. Builders that send this name then send an empty one and do not fail.
    const COrgMemData* me = Session().GetMyMember();
    return me ? ToUtf8(me->RealName) : std::string();
}

// Both ids come from the caller, and the session is not read here, unlike in most builders below.
bool COperatorApp::SendOrganizeRequest(int compId, int memId) {
    OrganizePack::OrganizeReq request;
    request.set_compid(compId);
    request.set_memid(memId);
    request.set_mode(Msg::login_pc);
    return Send(Msg::Organize_Request, request);
}

bool COperatorApp::SendContactRequest() {
    ContactPack::ContactReq request;
    request.set_memid(OwnMemId());
    request.set_mode(Msg::login_pc);
    return Send(Msg::Contact_Request, request);
}

// Asks for the groups listed in the own user record. The record stores them as text, so a
// memcommunity of "12,34" becomes the two cid entries 12 and 34, and memgroup fills did in the
// same way.
bool COperatorApp::SendCommunityGroupRequest() {
    CommunityPack::CommunityGroupReq request;
    const Msg::UserInfo& me = Session().GetMyUserInfo();
    request.set_memid(me.memid());
    // A record without this field leaves the list empty. The request is sent all the same, even
    // when both lists are empty.
    if (me.has_memcommunity()) {
        AddIdList(me.memcommunity(), request.mutable_cid());
    }
    if (me.has_memgroup()) {
        AddIdList(me.memgroup(), request.mutable_did());
    }
    request.set_mode(Msg::login_pc);
    return Send(Msg::Community_Group_Request, request);
}

bool COperatorApp::SendGetUserNameSexRequest(const std::set<int>& ids) {
    LoginMsgPack::GetUserNameSexRequest request;
    request.set_memid(OwnMemId());
    AddIds(ids, request.mutable_userarray());
    request.set_mode(Msg::login_pc);
    return Send(Msg::Get_User_Name_Sex_Request, request);
}

// Two ids with different roles: memid is the user who asks, reqid the member asked about. The two
// may be equal.
bool COperatorApp::SendMemberInfoRequest(int memId) {
    LoginMsgPack::MemberInfoRequest request;
    request.set_memid(OwnMemId());
    request.set_reqid(memId);
    request.set_mode(Msg::login_pc);
    return Send(Msg::Member_Info_Request, request);
}

// Copies the caller's record whole and adds only the mode and the company. The own member id is
// not set here, so if the record needs one, the caller has to put it in.
bool COperatorApp::SendUpdateMyInfo(const Msg::UpdateMemInfo& info) {
    LoginMsgPack::UpdateMyInfo request;
    *request.mutable_updateinfo() = info;
    request.set_mode(Msg::login_pc);
    request.set_compid(OwnCompId());
    return Send(Msg::Update_My_Info, request);
}

bool COperatorApp::SendUpdateMyHeadIcon(const std::string& url) {
    LoginMsgPack::UpdateMyHeadIcon request;
    request.set_memid(OwnMemId());
    request.set_memheadicon(url);
    return Send(Msg::Update_My_HeadIcon, request);
}

// The peer-signal senders all end here with a finished inner packet, header included. It goes in
// as one string with its own length, so null bytes within it survive. A true result says that the
// outer packet was queued, not that the peer received the signal.
bool COperatorApp::SendFullDuplex(int recvId, const std::string& innerPacket) {
    ChatMsgPack::FullDuplex_c2s request;
    request.set_sendid(OwnMemId());
    request.set_recvid(recvId);
    request.set_msgctn(innerPacket);
    request.set_recvmode(Msg::login_pc);
    return Send(Msg::Full_Duplex_c2s, request);
}

bool COperatorApp::SendGetUserInfoStateRequest(const std::set<int>& ids) {
    LoginMsgPack::GetUserInfoStateRequest request;
    request.set_memid(OwnMemId());
    AddIds(ids, request.mutable_userarray());
    request.set_mode(Msg::login_pc);
    return Send(Msg::Get_UserInfo_State_Request, request);
}

bool COperatorApp::SendUpdateMyWorkSign(const std::string& sign) {
    LoginMsgPack::UpdateMyWorkSign request;
    request.set_memid(OwnMemId());
    // An empty sign leaves the field unset instead of sending an empty text. The request itself
    // still goes out, so the receiver sees an update without a sign.
    if (!sign.empty()) {
        request.set_worksign(sign);
    }
    return Send(Msg::Update_My_Work_Sign, request);
}

bool COperatorApp::SendAddContactGroupRequest(int groupId, int groupType, const std::string& name) {
    // The cast further down would accept any int, so a number outside the enum is refused first
    // and nothing is queued. A proto2 reader would not accept such a number as the field's value.
    // The other builders that take an enum as int follow the same pattern, and their false can
    // therefore mean a bad argument as well as a dropped packet.
    if (!Msg::GroupType_IsValid(groupType)) {
        return false;
    }
    ContactPack::AddContactGroupReq request;
    request.set_memid(OwnMemId());
    request.set_groupid(groupId);
    request.set_type(static_cast<Msg::GroupType>(groupType));
    request.set_groupname(name);
    return Send(Msg::Add_Contact_Group_Request, request);
}

bool COperatorApp::SendModifyContactGroupName(int groupId, const std::string& name) {
    ContactPack::ModifyContactGroupName request;
    request.set_memid(OwnMemId());
    request.set_groupid(groupId);
    request.set_groupname(name);
    return Send(Msg::Modify_Contact_Group_Name, request);
}

bool COperatorApp::SendDeleteContactGroup(int groupId) {
    ContactPack::DeleteContactGroup request;
    request.set_memid(OwnMemId());
    request.set_groupid(groupId);
    return Send(Msg::Delete_Contact_Group, request);
}

// The contacts field is a list, but one call adds one member; several members take several calls
// and so several packets.
bool COperatorApp::SendAddMemberToInternalGroup(int groupId, int memId) {
    ContactPack::AddMemberToInternalGroup request;
    request.set_memid(OwnMemId());
    request.set_groupid(groupId);
    request.add_contacts(memId);
    return Send(Msg::Add_Member_To_Internal_Group, request);
}

// Sends two sides in one message: externalaccount is the person wanted, while company name, real
// name and memaccount describe the signed-in user.
bool COperatorApp::SendAddExternalContactRequest(int groupId, const std::string& account,
                                                 const std::string& note) {
    ContactPack::AddExternalContactRequest_c2s request;
    request.set_memid(OwnMemId());
    request.set_groupid(groupId);
    request.set_externalaccount(account);
    request.set_companyname(OwnCompanyName());
    // Empty while the own member record is not there yet; the field is still set, so it is present
    // with an empty text.
    request.set_realname(OwnFullName());
    request.set_note(note);
    request.set_memaccount(OwnUserName());
    request.set_mode(Msg::login_pc);
    return Send(Msg::Add_External_Contact_Request_c2s, request);
}

// The fields starting with req describe the person who asked, and those starting with resp the
// signed-in user who answers. Each side has its own group id, so swapping reqGroupId and
// ownGroupId would compile and name the wrong groups.
bool COperatorApp::SendAddExternalContactResponse(int reqMemId, int reqGroupId, const std::string& note,
                                                  int ownGroupId, int result) {
    if (!Msg::ReqResult_IsValid(result)) {
        return false;
    }
    ContactPack::AddExternalContactResponse_c2s request;
    request.set_reqmemid(reqMemId);
    request.set_reqgroupid(reqGroupId);
    request.set_responseaccount(OwnUserName());
    request.set_respmemid(OwnMemId());
    // Without a note the field is absent, not present and empty.
    if (!note.empty()) {
        request.set_respnote(note);
    }
    request.set_respgroupid(ownGroupId);
    request.set_reqsul(static_cast<Msg::ReqResult>(result));
    request.set_mode(Msg::login_pc);
    return Send(Msg::Add_External_Contact_Response_c2s, request);
}

// The signed-in user is reqid here, not memid as in most builders; delid is the contact to remove.
bool COperatorApp::SendDeleteContactRequest(int contactId, int groupType, int groupId) {
    if (!Msg::GroupType_IsValid(groupType)) {
        return false;
    }
    ContactPack::DeleteContactRequest request;
    request.set_reqid(OwnMemId());
    request.set_reqaccount(OwnUserName());
    request.set_delid(contactId);
    request.set_type(static_cast<Msg::GroupType>(groupType));
    request.set_groupid(groupId);
    return Send(Msg::Delete_Contact_Request, request);
}

// The counterpart of SendAddMemberToInternalGroup for a person known by account only: the contacts
// field holds one account text here, where the other message has a list of ids.
bool COperatorApp::SendAddToInternalGroupByAccount(int groupId, const std::string& account) {
    ContactPack::AddToInternalGroupByAccount request;
    request.set_memid(OwnMemId());
    request.set_groupid(groupId);
    request.set_contacts(account);
    return Send(Msg::Add_TO_Internal_Group_By_Account, request);
}

// Old and new group travel in one message, so the move is queued or dropped as a whole; a delete
// and an add in separate packets could be queued by halves.
bool COperatorApp::SendMoveContactToGroup(int oldGroupId, int newGroupId, int memId) {
    ContactPack::MoveContactToGroup request;
    request.set_memid(OwnMemId());
    request.set_oldgroupid(oldGroupId);
    request.set_newgroupid(newGroupId);
    request.set_movememid(memId);
    return Send(Msg::Move_Contact_To_Group, request);
}

bool COperatorApp::SendCreateCommunityRequest(const std::string& name, const std::string& note,
                                              const std::set<int>& inside, const std::set<int>& outside,
                                              int attr) {
    // Checked before anything is built, so a bad attribute costs neither a message nor a queue
    // buffer.
    if (!Msg::CommunityAttr_IsValid(attr)) {
        return false;
    }
    CommunityPack::CreateCommunityRequest request;
    request.set_memid(OwnMemId());
    request.set_communityname(name);
    if (!note.empty()) {
        request.set_note(note);
    }
    AddIds(inside, request.mutable_insideuser());
    AddIds(outside, request.mutable_outsideuser());
    request.set_attr(static_cast<Msg::CommunityAttr>(attr));
    // The community type is fixed; callers can choose the attribute but not the type.
    request.set_comtype(Msg::comm_type_200);
    request.set_realname(OwnFullName());
    // The company record's id, whereas SendInviteJoinCommunity below fills its compid from the
    // user record.
    request.set_compid(CompanyId());
    return Send(Msg::Create_Community_Request, request);
}

bool COperatorApp::SendInviteJoinCommunity(const std::set<int>& inside, const std::set<int>& outside,
                                           const std::string& communityName, int communityNo) {
    CommunityPack::InviteJoinCommunity_c2s request;
    request.set_memid(OwnMemId());
    request.set_realname(OwnFullName());
    request.set_communityname(communityName);
    request.set_communityno(communityNo);
    AddIds(inside, request.mutable_insideuserlst());
    AddIds(outside, request.mutable_outsideuserlst());
    request.set_compid(OwnCompId());
    return Send(Msg::Invite_Join_Community_c2s, request);
}

bool COperatorApp::SendInviteJoinCommunityResponse(int communityNo, int inviterId,
                                                   const std::string& communityName, int answer) {
    if (!Msg::ReqResult_IsValid(answer)) {
        return false;
    }
    CommunityPack::InviteJoinCommunityResponse_c2s request;
    // Here memid is the inviter, not the signed-in user, who goes into respid. Filling memid with
    // OwnMemId as the neighbouring builders do would address the answer to the wrong person.
    request.set_memid(inviterId);
    request.set_respid(OwnMemId());
    request.set_respaccount(OwnUserName());
    request.set_communityno(communityNo);
    request.set_communityname(communityName);
    request.set_inviteres(static_cast<Msg::ReqResult>(answer));
    return Send(Msg::Invite_Join_Community_Response_c2s, request);
}

bool COperatorApp::SendDismissCommunityNotify(int communityNo) {
    CommunityPack::DismissCommunityNotify_c2s request;
    request.set_memid(OwnMemId());
    request.set_communityno(communityNo);
    return Send(Msg::Dismiss_Community_Notify_c2s, request);
}

bool COperatorApp::SendLeaveCommunityNotify(int communityNo) {
    CommunityPack::LeaveCommunityNotify_c2s request;
    request.set_memid(OwnMemId());
    request.set_realname(OwnFullName());
    request.set_communityno(communityNo);
    return Send(Msg::Leave_Community_Notify_c2s, request);
}

// The message carries the removed person's name as well as the id, so the name is looked up here
// from what the session knows.
bool COperatorApp::SendKickCommunityNotify(int communityNo, int memId) {
    CommunityPack::KickCommunityNotify_c2s request;
    request.set_memid(OwnMemId());
    request.set_kickmemid(memId);
    std::string name;
    // The organisation's member record wins; the brief user data is consulted only when there is
    // none, as for a person from outside. If neither is found the name stays empty and the notice
    // is sent regardless.
    if (const COrgMemData* member = Session().FindMember(memId)) {
        name = ToUtf8(member->RealName);
    } else if (const CUserBriefData* person = Session().FindUserBrief(memId)) {
        name = ToUtf8(person->RealName);
    }
    request.set_kickrealname(name);
    request.set_communityno(communityNo);
    return Send(Msg::Kick_Community_Notify_c2s, request);
}

bool COperatorApp::SendSetCommunityAuthority(int memId, int communityNo, int auth) {
    if (!Msg::CommAuth_IsValid(auth)) {
        return false;
    }
    CommunityPack::SetCommunityAuthority_c2s request;
    request.set_memid(OwnMemId());
    // authid is the member whose authority changes, not the id of an authority; the level itself
    // goes into auth. The user making the change is memid.
    request.set_authid(memId);
    request.set_communityno(communityNo);
    request.set_auth(static_cast<Msg::CommAuth>(auth));
    return Send(Msg::Set_Community_Authority_c2s, request);
}

bool COperatorApp::SendAddCommunityRequest(int communityNo) {
    CommunityPack::AddCommunityRequest_c2s request;
    request.set_memid(OwnMemId());
    request.set_realname(OwnFullName());
    request.set_communityno(communityNo);
    // A new number for each call, so asking twice for the same community makes two distinct
    // requests. It is not returned to the caller.
    request.set_sequence(NextSequence());
    request.set_username(OwnUserName());
    return Send(Msg::Add_Community_Request_c2s, request);
}

bool COperatorApp::SendAddCommunityResponse(int communityNo, int sequence, int applicantId, int result) {
    if (!Msg::ReqResult_IsValid(result)) {
        return false;
    }
    CommunityPack::AddCommunityResponse_c2s request;
    // As in SendInviteJoinCommunityResponse, memid is the other person, here the applicant; the
    // signed-in user who decides is operid.
    request.set_memid(applicantId);
    request.set_communityno(communityNo);
    // Must be the number that came with the applicant's request. A fresh one from NextSequence
    // would match no request.
    request.set_sequence(sequence);
    request.set_ret(static_cast<Msg::ReqResult>(result));
    request.set_operid(OwnMemId());
    return Send(Msg::Add_Community_Response_c2s, request);
}

bool COperatorApp::SendSetCommunitySilenced(int communityNo, int state) {
    if (!Msg::SilencedState_IsValid(state)) {
        return false;
    }
    CommunityPack::Set_Community_Silenced_c2s request;
    request.set_memid(OwnMemId());
    request.set_communityno(communityNo);
    request.set_silstate(static_cast<Msg::SilencedState>(state));
    return Send(Msg::Set_Community_Silenced_c2s, request);
}

bool COperatorApp::SendModifyCommunityInfo(int commId, const std::string& name, const std::string& note,
                                           int attr) {
    if (!Msg::CommunityAttr_IsValid(attr)) {
        return false;
    }
    CommunityPack::ModifyCommunityInfo_c2s request;
    request.set_memid(OwnMemId());
    request.set_commid(commId);
    request.set_communityname(name);
    // The name is set even when empty, but an empty note is left out, so the two arguments behave
    // differently for the same empty text.
    if (!note.empty()) {
        request.set_note(note);
    }
    request.set_attr(static_cast<Msg::CommunityAttr>(attr));
    return Send(Msg::Modify_Community_Info_c2s, request);
}

bool COperatorApp::SendFindCommunityInfo(int commId) {
    CommunityPack::FindCommunityInfo request;
    request.set_commid(commId);
    request.set_memid(OwnMemId());
    request.set_mode(Msg::login_pc);
    return Send(Msg::Find_Community_Info, request);
}

// Only the ids given are listed. The own id is not added to them; it is sent separately as memid.
bool COperatorApp::SendCreateDiscGroupRequest(const std::string& name, const std::set<int>& ids) {
    DiscGroupPack::CreateDiscGroupRequest request;
    request.set_memid(OwnMemId());
    request.set_discgroupname(name);
    AddIds(ids, request.mutable_discgroupuser());
    return Send(Msg::Create_Disc_Group_Request, request);
}

bool COperatorApp::SendInviteJoinDiscGroup(const std::set<int>& ids, int discGroupNo) {
    DiscGroupPack::InviteJoinDiscGroup request;
    request.set_memid(OwnMemId());
    request.set_discgroupno(discGroupNo);
    AddIds(ids, request.mutable_discusers());
    return Send(Msg::Invite_Join_Disc_Group, request);
}

bool COperatorApp::SendLeaveDiscGroup(int discGroupNo) {
    DiscGroupPack::LeaveDiscGroup request;
    request.set_memid(OwnMemId());
    request.set_discgroupno(discGroupNo);
    return Send(Msg::Leave_Disc_Group, request);
}

// Unlike SendKickCommunityNotify, this notice has no name, so the session is asked for nothing but
// the own id.
bool COperatorApp::SendKickGroupNotify(int discGroupNo, int memId) {
    DiscGroupPack::KickGroupNotify_c2s request;
    request.set_memid(OwnMemId());
    request.set_kickmemid(memId);
    request.set_discgroupno(discGroupNo);
    return Send(Msg::Kick_Group_Notify_c2s, request);
}

bool COperatorApp::SendChatMessage(int chatType, int recvId, const char* content, size_t length) {
    // A null pointer is accepted only together with length 0, which makes an empty message. With
    // any other length there would be nothing to read from, so the call is refused.
    if (!Msg::ChatMsgType_IsValid(chatType) || (!content && length != 0)) {
        return false;
    }
    ChatMsgPack::ChatMessageInfo message;
    message.set_msgtype(static_cast<Msg::ChatMsgType>(chatType));
    message.set_sendid(OwnMemId());
    message.set_recvid(recvId);
    // Stamped when the message is built, not when the sender thread hands it over, so time spent
    // waiting in the queue does not shift it.
    message.set_msgtime(ServerNow());
    message.set_mode(Msg::login_pc);
    // Until the configuration hands over its font the message goes without one rather than with an
    // empty font whose required fields a peer would refuse.
    if (!m_chatFont.empty()) {
        // The partial parse does not fail on missing required fields. mutable_txtattr also marks
        // the font as present, which is why the check for an empty font has to come first.
        message.mutable_txtattr()->ParsePartialFromString(m_chatFont);
    }
    // Stores the text in the message and may refuse, in which case nothing is sent. The explicit
    // length keeps null bytes within the content, and the "" stands in so that the string is not
    // built from a null pointer.
    if (!SetPackedContent(&message, std::string(content ? content : "", length))) {
        return false;
    }
    return Send(Msg::Chat_Message_c2s, message);
}

bool COperatorApp::SendOfflineMessageRequest() {
    ChatMsgPack::OfflineMessageRequest request;
    request.set_memid(OwnMemId());
    request.set_mode(Msg::login_pc);
    return Send(Msg::Offline_Message_Request, request);
}

// The caller fills the message completely, own ids included; nothing from the session is added
// here. SendAddOrganizeMember works the same way.
bool COperatorApp::SendAddOrganizeDepartment(const OrganizePack::AddOrganizeDepartment& message) {
    return Send(Msg::Add_Organize_Department, message);
}

bool COperatorApp::SendAddOrganizeMember(const OrganizePack::AddOrganizeMember& message) {
    return Send(Msg::Add_Organize_Member, message);
}

namespace {

// Members and departments are moved with the same message type, so the id alone is ambiguous:
// member 15 and department 15 differ only in idtype. Being a free function it cannot call the
// private own-id getters and gets their values as arguments. The first three are all int, so the
// compiler will not notice a swap.
OrganizePack::MoveMemberDepartmentToOther MoveRequest(int ownMemId, int companyId, int id, Msg::IDTYPE type,
                                                      int newDepId, int sortId) {
    OrganizePack::MoveMemberDepartmentToOther request;
    request.set_memid(ownMemId);
    request.set_id(id);
    request.set_idtype(type);
    request.set_newdepid(newDepId);
    request.set_sortid(sortId);
    request.set_compid(companyId);
    return request;
}

// The same scheme for removal: delid is read together with idtype, and a wrong type would name a
// department instead of a member or the reverse.
OrganizePack::RemoveMemberDepartment RemoveRequest(int ownMemId, int companyId, int id, Msg::IDTYPE type) {
    OrganizePack::RemoveMemberDepartment request;
    request.set_memid(ownMemId);
    request.set_delid(id);
    request.set_idtype(type);
    request.set_compid(companyId);
    return request;
}

}  // namespace

bool COperatorApp::SendMoveMemberToOther(int memId, int newDepId, int sortId) {
    return Send(Msg::Move_Member_Department_To_Other,
                MoveRequest(OwnMemId(), CompanyId(), memId, Msg::ID_TYPE_MEM, newDepId, sortId));
}

// The new parent department goes into the same newdepid field that holds a member's new
// department.
bool COperatorApp::SendMoveDepartmentToOther(int depId, int newParentId, int sortId) {
    return Send(Msg::Move_Member_Department_To_Other,
                MoveRequest(OwnMemId(), CompanyId(), depId, Msg::ID_TYPE_DEPARTMENT, newParentId, sortId));
}

bool COperatorApp::SendRemoveMember(int memId) {
    return Send(Msg::Remove_Member_Department,
                RemoveRequest(OwnMemId(), CompanyId(), memId, Msg::ID_TYPE_MEM));
}

bool COperatorApp::SendRemoveDepartment(int depId) {
    return Send(Msg::Remove_Member_Department,
                RemoveRequest(OwnMemId(), CompanyId(), depId, Msg::ID_TYPE_DEPARTMENT));
}

// Own id and modifyid are separate: the first is the user who makes the change, the second the
// member changed. Real name, sex and authId are sent on every call, so the caller must pass the
// current values for those it does not want to alter.
bool COperatorApp::SendModifyMemberInfo(int modifyId, const std::string& realName, const std::string& job,
                                        const std::string& workTel, const std::string& birthday,
                                        const std::string& tel, const std::string& introduce,
                                        const std::string& email, int authId, int sex) {
    if (!Msg::SexAttr_IsValid(sex)) {
        return false;
    }
    OrganizePack::ModifyMemberInfo request;
    request.set_memid(OwnMemId());
    request.set_compid(CompanyId());
    request.set_modifyid(modifyId);
    request.set_realname(realName);
    request.set_sex(static_cast<Msg::SexAttr>(sex));
    request.set_authid(authId);
    // From here on an empty text means that the field is not sent at all, so job "" yields a
    // message without a job. To the receiver that differs from a field present with an empty text.
    if (!job.empty())
        request.set_job(job);
    if (!workTel.empty())
        request.set_worktel(workTel);
    if (!birthday.empty())
        request.set_birthday(birthday);
    if (!tel.empty())
        request.set_tel(tel);
    if (!introduce.empty())
        request.set_introduce(introduce);
    if (!email.empty())
        request.set_email(email);
    return Send(Msg::Modify_Member_Info, request);
}

bool COperatorApp::SendModifyDepartmentInfo(int depId, const std::string& name, const std::string& address,
                                            const std::string& tel, const std::string& webSite,
                                            const std::string& phone, const std::string& detail) {
    OrganizePack::ModifyDepartmentInfo request;
    request.set_memid(OwnMemId());
    request.set_depid(depId);
    request.set_compid(CompanyId());
    // The name is set unconditionally, so the caller must pass it even when only another detail
    // changes; the texts below are left out when empty.
    request.set_depname(name);
    if (!address.empty())
        request.set_depaddr(address);
    if (!tel.empty())
        request.set_deptel(tel);
    if (!webSite.empty())
        request.set_depwebsite(webSite);
    if (!phone.empty())
        request.set_depphone(phone);
    if (!detail.empty())
        request.set_depdetail(detail);
    return Send(Msg::Modify_Department_Info, request);
}

// The text is sent exactly as given. No digest is computed here, so the caller must have done that
// before the call.
bool COperatorApp::SendModifyMemberPassword(int memId, const std::string& passwordDigest) {
    OrganizePack::ModifyMemberPassword request;
    request.set_memid(OwnMemId());
    request.set_modifyid(memId);
    request.set_password(passwordDigest);
    return Send(Msg::Modify_Member_Password, request);
}

bool COperatorApp::SendGetAllMemberByAdmin() {
    OrganizePack::GetAllMemberByAdmin request;
    request.set_memid(OwnMemId());
    request.set_compid(CompanyId());
    return Send(Msg::Get_All_Member_By_Admin, request);
}

// No id is sent for the new entry. Changing or deleting it later takes an authId, which therefore
// has to come from elsewhere.
bool COperatorApp::SendAddOrganizeAuthInfo(const std::string& name, const std::string& rights) {
    OrganizePack::AddOrganizeAuthInfo request;
    request.set_memid(OwnMemId());
    request.set_authname(name);
    request.set_authstr(rights);
    request.set_compid(CompanyId());
    return Send(Msg::Add_Organize_Auth_Info, request);
}

bool COperatorApp::SendModifyOrganizeAuthInfo(int authId, const std::string& rights) {
    // The message needs the entry's name too, but the caller gives only id and rights, so the name
    // comes from the session's record. For an id the session does not know, nothing is queued and
    // the result is false.
    const CAuthRecord* record = Session().FindAuthRecord(authId);
    if (!record) {
        return false;
    }
    OrganizePack::ModifyOrganizeAuthInfo request;
    request.set_memid(OwnMemId());
    request.set_compid(CompanyId());
    Msg::AuthStrInfo* info = request.mutable_authinfo();
    info->set_authid(static_cast<uint32_t>(authId));
    info->set_authstr(rights);
    // The stored name is repeated unchanged; only the rights can be altered through this method.
    info->set_authname(ToUtf8(record->AuthName));
    return Send(Msg::Modify_Organize_Auth_Info, request);
}

bool COperatorApp::SendDeleteOrganizeAuthInfo(int authId) {
    OrganizePack::DeleteOrganizeAuthInfo request;
    request.set_memid(OwnMemId());
    request.set_authid(authId);
    request.set_compid(CompanyId());
    return Send(Msg::Delete_Organize_Auth_Info, request);
}

// Two separate lists go out, each as the caller ordered it; their lengths are not compared, and
// either may be empty.
bool COperatorApp::SendModifyDepartmentHideInfo(const std::vector<int>& ids,
                                                const std::vector<int>& hiddenDeps) {
    OrganizePack::ModifyDepartmentHideInfo request;
    request.set_memid(OwnMemId());
    request.set_compid(CompanyId());
    AddIds(ids, request.mutable_modifyid());
    AddIds(hiddenDeps, request.mutable_hidedep());
    return Send(Msg::Modify_Department_Hide_Info, request);
}

bool COperatorApp::SendGetAllContactLoginInfoRequest() {
    LoginMsgPack::GetALLContactLoginInfoRequest request;
    request.set_memid(OwnMemId());
    request.set_mode(Msg::login_pc);
    return Send(Msg::Get_ALL_Contact_LoginInfo_Request, request);
}

// Reads the own id and passes it on, so this form belongs on a thread that may read the session.
bool COperatorApp::SendMemberStateNotify(int userState) {
    return SendMemberStateNotify(OwnMemId(), userState);
}

// Works from its arguments and does not touch the session. Keep it so: a call to OwnMemId here
// would bring back the very access that the second overload exists to avoid.
bool COperatorApp::SendMemberStateNotify(int memId, int userState) {
    LoginMsgPack::MemberStateNotify request;
    request.set_memid(memId);
    // The first mutable_info call creates the nested record and the next returns the same one, so
    // both values end up together.
    request.mutable_info()->set_loginmode(Msg::login_pc);
    request.mutable_info()->set_userstate(userState);
    return Send(Msg::Member_State_Notify_c2s, request);
}

bool COperatorApp::SendShakeMsgNotify(int recvId) {
    ChatMsgPack::ShakeMsgNotify_c2s request;
    request.set_sendid(OwnMemId());
    request.set_recvid(recvId);
    return Send(Msg::Shake_Msg_Notify_c2s, request);
}

// The flags and the receipt text are taken as given and not compared with each other, so the
// caller has to keep hasReceipt and receiptStr in agreement.
bool COperatorApp::SendWebNotifyMsg(const std::string& recvNames, const std::string& content,
                                    const std::string& title, const std::set<int>& inside,
                                    const std::set<int>& outside, bool hasReceipt, bool hasSecret,
                                    const std::string& receiptStr, const ChatMsgPack::TxtFontAttr& font,
                                    int32_t sendTime) {
    ChatMsgPack::WebNotifyMsg_c2s message;
    message.set_sendid(OwnMemId());
    message.set_recvname(recvNames);
    // The caller's time is used, not ServerNow as in SendChatMessage; the cast only widens it to
    // the field's 64 bits.
    message.set_msgtime(static_cast<int64_t>(sendTime));
    message.set_notifytitle(title);
    *message.mutable_txtattr() = font;
    AddIds(inside, message.mutable_localrecvid());
    AddIds(outside, message.mutable_outsiterecvid());
    message.set_hasreceipt(hasReceipt);
    message.set_hassecret(hasSecret);
    if (!receiptStr.empty()) {
        message.set_receiptstr(receiptStr);
    }
    message.set_mode(Msg::login_pc);
    // Done after the other fields are filled; if the content cannot be stored, the message is
    // discarded and nothing has been queued.
    if (!SetPackedContent(&message, content)) {
        return false;
    }
    return Send(Msg::Web_Notify_Msg_c2s, message);
}

bool COperatorApp::SendGetNotifyReceipt(const std::string& receiptStr) {
    ChatMsgPack::GetNotifyReceipt request;
    request.set_memid(OwnMemId());
    request.set_receiptstr(receiptStr);
    request.set_mode(Msg::login_pc);
    return Send(Msg::Get_Notify_Receipt, request);
}

bool COperatorApp::SendNotifyReceipt(const std::string& receiptStr) {
    // The message class has the same name as its kind of method, so the namespace is needed:
    // inside the class the bare name would find a member function. Note also that SendReceipt is
    // something else, a bare header without a body.
    ChatMsgPack::SendNotifyReceipt request;
    request.set_memid(OwnMemId());
    request.set_receiptstr(receiptStr);
    request.set_mode(Msg::login_pc);
    return Send(Msg::Send_Notify_Receipt, request);
}

bool COperatorApp::SendDeleteNotifyReceipt(const std::string& receiptStr) {
    ChatMsgPack::DeleteNotifyReceipt request;
    request.set_memid(OwnMemId());
    request.set_receiptstr(receiptStr);
    return Send(Msg::Delete_Notify_Receipt, request);
}

bool COperatorApp::SendSetPushInfo(const std::string& memberStr, int allocRule, int terType, int modelType) {
    PushPack::SetPushInfo request;
    request.set_memid(OwnMemId());
    // The nested record belongs to the request and is released with it, so the pointer must not be
    // deleted or kept. The three rule and type numbers go in without a range check.
    Msg::PushSetInfo* info = request.mutable_pushinfo();
    info->set_compid(static_cast<uint32_t>(OwnCompId()));
    info->set_memberstr(memberStr);
    info->set_allocrule(allocRule);
    info->set_tertype(terType);
    info->set_modeltype(modelType);
    request.set_mode(Msg::login_pc);
    return Send(Msg::Set_Push_Info, request);
}

// Carries no user id, just the kind of terminal. It takes its place in the same queue as all other
// packets, so it goes out after those queued before it, and with all buffers taken the call can
// wait up to the free-buffer limit before it returns false.
bool COperatorApp::SendHeartBeat() {
    Msg::HeartBeatMsg beat;
    beat.set_type(Msg::Terminal_PC);
    return Send(Msg::C2S_S2S_HeartBeat, beat);
}

// Sent as the caller filled it, with no own id or mode added; the same holds for SendBaojiaInfo.
bool COperatorApp::SendXunjiaInfo(const PushPack::XunjiaInfo_c2s& message) {
    return Send(Msg::Xunjia_Info_c2s, message);
}

bool COperatorApp::SendBaojiaInfo(const PushPack::BaojiaInfo_c2s& message) {
    return Send(Msg::Baojia_Info_c2s, message);
}

bool COperatorApp::SendIcKuRefreshRequest() {
    PushPack::IcKuRefreshRequest request;
    request.set_memid(OwnMemId());
    request.set_compid(OwnCompId());
    request.set_mode(Msg::login_pc);
    return Send(Msg::IC_Ku_Refresh_Request, request);
}

bool COperatorApp::SendModifyCompanyInfo(const std::string& name, const std::string& shortName,
                                         const std::string& address, const std::string& tel,
                                         const std::string& webSite, const std::string& phone) {
    PushPack::ModifyCompanyInfo request;
    request.set_memid(OwnMemId());
    // The user record's company id, while the department and member changes above use the company
    // record's.
    request.set_compid(OwnCompId());
    request.set_mode(Msg::login_pc);
    // Full and short name are set even when empty; address, phone numbers and web site are left
    // out if empty.
    request.set_companyname(name);
    request.set_simpname(shortName);
    if (!address.empty())
        request.set_compaddr(address);
    if (!tel.empty())
        request.set_comptel(tel);
    if (!webSite.empty())
        request.set_compwebsite(webSite);
    if (!phone.empty())
        request.set_compphone(phone);
    return Send(Msg::Modify_Company_Info, request);
}

bool COperatorApp::SendUpdateCompLogoInfo(const std::string& logoUrl) {
    PushPack::UpdateCompLogoInfo request;
    request.set_memid(OwnMemId());
    request.set_compid(OwnCompId());
    // The logo travels in a field named memheadicon, the name that SendUpdateMyHeadIcon uses for
    // the user's own picture. With an empty address the field is left out and the request is still
    // sent.
    if (!logoUrl.empty()) {
        request.set_memheadicon(logoUrl);
    }
    return Send(Msg::Update_Comp_Logo_Info, request);
}

bool COperatorApp::SendGetOfflineQqBuyInfo() {
    PushPack::GetOfflineQqBuyInfo request;
    request.set_memid(OwnMemId());
    request.set_compid(OwnCompId());
    request.set_mode(Msg::login_pc);
    return Send(Msg::Get_Offline_Qq_Buy_Info, request);
}

bool COperatorApp::SendTempMessage(int recvTempId, const char* content, size_t length,
                                   const std::string& msgId) {
    // The same rule as in SendChatMessage: null is allowed for an empty message only.
    if (!content && length != 0) {
        return false;
    }
    WebserverMsgPack::TempMessageC2w message;
    message.set_msgid(msgId);
    message.set_sendcompid(OwnCompId());
    message.set_sendmemid(OwnMemId());
    message.set_recvtempid(recvTempId);
    // Visitors' web pages read the content as it stands: never compressed. Send refuses it when the
    // packet would be larger than the engine sends.
    message.set_msgctn(std::string(content ? content : "", length));
    // Server time in seconds since 1970, or local time as long as no server clock is set.
    message.set_msgtime(ServerNow());
    message.set_msgtype(0);
    return Send(Msg::Temp_Message_c2w, message);
}

bool COperatorApp::SendGetTempUserInfoRequest(const std::set<int>& tempIds) {
    WebserverMsgPack::GetTempUserInfoRequest request;
    request.set_compid(OwnCompId());
    request.set_memid(OwnMemId());
    // The ids are visitors' temporary ids, not member ids, and go out even as an empty list.
    AddIds(tempIds, request.mutable_reqtempid());
    return Send(Msg::Get_Temp_User_Info_Request, request);
}

bool COperatorApp::SendShieldTempUserMsgRequest(int tempId, int shieldType) {
    // This enum is declared with the web server messages and not in Msg like the others checked
    // here, so the check and the cast must both name WebserverMsgPack.
    if (!WebserverMsgPack::ShieldType_IsValid(shieldType)) {
        return false;
    }
    WebserverMsgPack::ShieldTempUserMsgRequest request;
    request.set_compid(OwnCompId());
    request.set_memid(OwnMemId());
    request.set_shieldtempid(tempId);
    request.set_type(static_cast<WebserverMsgPack::ShieldType>(shieldType));
    return Send(Msg::Shield_Temp_User_Msg_Request, request);
}
