// Receive handlers of the loading chain after a sign-in: organisation, contact groups, communities and
// discussion groups, names of outside persons, everyone's presence, and the workspace's app list. Each
// stores what it brings and sends the next request, so the chain needs no other driver.
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "CommunityMsg.pb.h"
#include "ContactMsg.pb.h"
#include "LoginMsg.pb.h"
#include "Msg.pb.h"
#include "OrganizeMsg.pb.h"
#include "core/config/CLoginInfoDB.h"
#include "core/workers/CLoginInfoWriter.h"
#include "core/wire/COperatorApp.h"
#include "core/session/CSessionData.h"
#include "core/interfaces/MainWindowCalls.h"
#include "core/wire/ReceiveHandlers.h"
#include "core/wire/ReceiveFieldText.h"
#include "foundation/TextConvert.h"
#include "proto/OrganizeBody.h"
#include "foundation/ProgramMessages.h"

namespace {

// A UTF-8 field as the records keep it; false (field left as it is) when it yields no characters.
// The top department (parent 0) stands for the company: it is named after the company record of the
// sign-in, not after the department name the answer gives it.
COrgDepData* NewDepartment(const Msg::DepartInfo& info, const CSessionData& session) {
    auto* dep = new COrgDepData();
    dep->DepId = info.depid();
    dep->ParentId = info.parentid();
    dep->SortId = info.sortid();
    std::wstring text;
    const std::string& name =
        info.parentid() == 0 ? session.GetMyCompanyInfo().companyname() : info.depname();
    if (Utf8ToWide(name.c_str(), text)) {
        dep->Name = std::move(text);
    }
    auto optional = [&text](bool has, const std::string& utf8, std::optional<std::wstring>& field) {
        if (has && Utf8ToWide(utf8.c_str(), text)) {
            field = text;
        }
    };
    optional(info.has_depaddr(), info.depaddr(), dep->Address);
    optional(info.has_deptel(), info.deptel(), dep->Tel);
    optional(info.has_depwebsite(), info.depwebsite(), dep->WebSite);
    optional(info.has_depphone(), info.depphone(), dep->Phone);
    optional(info.has_depdetail(), info.depdetail(), dep->Detail);
    return dep;
}

COrgMemData* NewMember(const Msg::MemberInfo& info, int depId) {
    auto* member = new COrgMemData();
    member->MemId = info.memid();
    member->DepId = depId;
    member->SortId = info.sortid();
    member->Sex = info.sex();
    std::wstring text;
    // Moved, not copied: a company's worth of names passes here.
    if (Utf8ToWide(info.realname().c_str(), text)) {
        member->RealName = std::move(text);
    }
    if (Utf8ToWide(info.username().c_str(), text)) {
        member->UserName = std::move(text);
    }
    return member;
}

// Departments whose parent is missing, or whose parents loop without reaching the top, hang under the
// top department, so every department stays reachable from the company and no walk runs forever. A
// walk stops at the first department already settled, so each department is visited once however
// deep the chain: a loop is cut at the department that closes it, a missing parent at the department
// that names it.
void ReattachStrayDepartments(const OrganizePack::OrganizeResponse& answer, int rootId,
                              std::unordered_map<int, int>& parentOf) {
    enum class Mark : char { kOnWalk, kReaches };
    std::unordered_map<int, Mark> mark;
    mark.reserve(parentOf.size());
    mark.emplace(rootId, Mark::kReaches);
    std::vector<int> walk;
    for (const Msg::DepartInfo& info : answer.depinfo()) {
        walk.clear();
        int at = info.depid();
        while (true) {
            auto settled = mark.find(at);
            if (settled != mark.end()) {
                if (settled->second == Mark::kOnWalk) {
                    parentOf[walk.back()] = rootId;
                }
                break;
            }
            auto parent = parentOf.find(at);
            if (parent == parentOf.end()) {
                parentOf[walk.back()] = rootId;
                break;
            }
            mark.emplace(at, Mark::kOnWalk);
            walk.push_back(at);
            at = parent->second;
        }
        for (int id : walk) {
            mark[id] = Mark::kReaches;
        }
    }
}

void StoreOrganisation(ReceiveContext& context, const OrganizePack::OrganizeResponse& answer) {
    CSessionData& session = context.session;
    session.ClearOrganization();
    session.SetMyMember(nullptr);

    // The top department: the first one without a parent.
    int rootId = 0;
    bool haveRoot = false;
    std::unordered_map<int, int> parentOf;
    parentOf.reserve(static_cast<size_t>(answer.depinfo_size()));
    for (const Msg::DepartInfo& info : answer.depinfo()) {
        parentOf.emplace(info.depid(), info.parentid());
        if (!haveRoot && info.parentid() == 0) {
            rootId = info.depid();
            haveRoot = true;
        }
    }
    if (haveRoot) {
        ReattachStrayDepartments(answer, rootId, parentOf);
    }
    std::unordered_set<int> added;
    for (const Msg::DepartInfo& info : answer.depinfo()) {
        // A repeated id would make a second node of the same department; the first one holds.
        if (!added.insert(info.depid()).second) {
            continue;
        }
        COrgDepData* dep = NewDepartment(info, session);
        if (haveRoot && dep->DepId != rootId) {
            dep->ParentId = parentOf[dep->DepId];
        }
        session.AddDepartment(dep);
    }

    const int myId = session.GetMyUserInfo().memid();
    for (const Msg::MemberInfo& info : answer.meminfo()) {
        // A member of no known department shows under the top department.
        const int depId = added.count(info.depid()) != 0 || !haveRoot ? info.depid() : rootId;
        COrgMemData* member = NewMember(info, depId);
        session.AddMember(member);
        if (member->MemId == myId && session.GetMyMember() == nullptr) {
            session.SetMyMember(member);
            // Written by the worker: the loading goes on while the file is written.
            CLoginInfoWriter::Instance().SetRealName(CLoginInfoDB::Instance().FilePath(), myId,
                                                     info.realname());
        }
    }
    // What the company hides from the user is held back here, before any list is built.
    session.SetHiddenDepartments(session.GetMyUserInfo().dephide());
}

// Outside persons without a name yet: the given ids minus every organisation member.
std::set<int> UnknownPersons(const CSessionData& session, const std::set<int>& ids) {
    // Looked up one by one: the company can be far larger than the contact lists.
    std::set<int> unknown;
    for (int id : ids) {
        if (!session.IsMember(id)) {
            unknown.insert(id);
        }
    }
    return unknown;
}

void ExternalContactIds(const CSessionData& session, std::set<int>& ids) {
    for (const CContactGroupData* group : session.GetContactGroups()) {
        if (group->GroupType == CContactGroupData::kExternal) {
            ids.insert(group->MemberIds.begin(), group->MemberIds.end());
        }
    }
}

// The contacts are complete: the contact tab shows them and the presence request closes the chain.
void FinishContacts(ReceiveContext& context) {
    if (MainWindowCalls* window = context.window) {
        window->RebuildContactList();
    }
    context.PostToMain(ProgramMessage::kContactsLoading, 1, 0);
    context.sender.SendGetAllContactLoginInfoRequest();
}

}  // namespace

void OnOrganizeResponse(ReceiveContext& context, const std::string& body) {
    OrganizePack::OrganizeResponse answer;
    if (OrganizeBody::ParseOrganizeResponse(body, &answer) != OrganizeBody::Status::Ok) {
        // The chain cannot go on; the main window says so instead of showing its loading marks forever.
        if (MainWindowCalls* window = context.window) {
            window->OnLoadingFailed();
        }
        return;
    }
    if (!answer.result()) {
        return;
    }
    context.sender.SendContactRequest();
    context.PostToMain(ProgramMessage::kContactsLoading, 0, 0);
    StoreOrganisation(context, answer);
    if (MainWindowCalls* window = context.window) {
        window->RebuildOrganizeList();
        window->EnterMainPanel();
    }
}

void OnContactResponse(ReceiveContext& context, const std::string& body) {
    ContactPack::ContactResponse answer;
    if (!ReceiveContext::Parse(body, answer)) {
        return;
    }
    CSessionData& session = context.session;
    if (answer.result() && answer.has_groups()) {
        for (const Msg::ContactGroup& info : answer.groups().contarray()) {
            auto* group = new CContactGroupData();
            group->SetFromInfo(info);
            if (!session.AddContactGroup(group)) {
                delete group;
            }
        }
    }
    const Msg::UserInfo& me = session.GetMyUserInfo();
    if (me.has_memcommunity() || me.has_memgroup()) {
        context.sender.SendCommunityGroupRequest();
        context.PostToMain(ProgramMessage::kGroupsLoading, 0, 0);
        return;
    }
    std::set<int> ids;
    ExternalContactIds(session, ids);
    const std::set<int> unknown = UnknownPersons(session, ids);
    if (!unknown.empty()) {
        context.sender.SendGetUserNameSexRequest(unknown);
        return;
    }
    FinishContacts(context);
}

void OnCommunityGroupResponse(ReceiveContext& context, const std::string& body) {
    CommunityPack::CommunityGroupResponse answer;
    if (!ReceiveContext::Parse(body, answer) || !answer.result()) {
        return;
    }
    CSessionData& session = context.session;
    for (const Msg::CommunityInfo& info : answer.cominfos()) {
        auto* community = new CCommunityData();
        community->SetFromInfo(info);
        if (!session.AddCommunity(community)) {
            delete community;
        }
    }
    for (const Msg::DiscGroup& info : answer.groupinfos()) {
        auto* group = new CDiscGroupData();
        group->SetFromInfo(info);
        if (!session.AddDiscGroup(group)) {
            delete group;
        }
    }
    if (MainWindowCalls* window = context.window) {
        window->RebuildCommunityList();
        window->RebuildDiscGroupList();
    }
    context.PostToMain(ProgramMessage::kGroupsLoading, 1, 0);

    std::set<int> ids;
    ExternalContactIds(session, ids);
    for (const CCommunityData* community : session.GetCommunities()) {
        ids.insert(community->MemberIds.begin(), community->MemberIds.end());
    }
    for (const CDiscGroupData* group : session.GetDiscGroups()) {
        ids.insert(group->MemberIds.begin(), group->MemberIds.end());
    }
    const std::set<int> unknown = UnknownPersons(session, ids);
    if (!unknown.empty()) {
        context.sender.SendGetUserNameSexRequest(unknown);
        return;
    }
    FinishContacts(context);
}

void OnGetUserNameSexResponse(ReceiveContext& context, const std::string& body) {
    LoginMsgPack::GetUserNameSexResponse answer;
    if (!ReceiveContext::Parse(body, answer)) {
        return;
    }
    if (!answer.result()) {
        context.sender.SendGetAllContactLoginInfoRequest();
        return;
    }
    for (const Msg::UserBrief& info : answer.userinfo()) {
        auto* person = new CUserBriefData(info.memid());
        person->Sex = info.sex();
        std::wstring text;
        if (ReceivedFieldText(info.realname(), text)) {
            person->RealName = text;
        }
        if (ReceivedFieldText(info.username(), text)) {
            person->UserName = text;
        }
        if (!context.session.AddUserBrief(person)) {
            delete person;
        }
    }
    FinishContacts(context);
}

void OnGetAllContactLoginInfoResp(ReceiveContext& context, const std::string& body) {
    LoginMsgPack::GetALLContactLoginInfoResp answer;
    if (!ReceiveContext::Parse(body, answer)) {
        return;
    }
    CSessionData& session = context.session;
    for (const Msg::UserLoginInfo& info : answer.userlogin()) {
        if (COrgMemData* member = session.FindMember(info.memid())) {
            for (const Msg::LoginInfo& login : info.loginarr()) {
                member->UpdateState(login.loginmode(), login.userstate());
            }
        } else if (CUserBriefData* person = session.FindUserBrief(info.memid())) {
            for (const Msg::LoginInfo& login : info.loginarr()) {
                person->SetLoginState(login);
            }
        }
    }
    context.PostAndBroadcast(ProgramMessage::kListsLoaded, 0, 0);
    if (MainWindowCalls* window = context.window) {
        window->StartOfflineRequestTimer();
    }
}

void OnGetAppInfoResponse(ReceiveContext& context, const std::string& body) {
    LoginMsgPack::GetAppInfoResponse answer;
    if (!ReceiveContext::Parse(body, answer)) {
        return;
    }
    if (MainWindowCalls* window = context.window) {
        window->OnGetAppInfoResponse(answer);
    }
}
