// Receive handlers of the administrator's answers: departments and members added, moved, removed and
// changed, member passwords, authorities, hidden departments, the administrator's member list, push
// settings, company details and the company logo. Each applies the change to the session data first and
// then announces it (1 success, 0 failure) to the main window and every window registered with it. The
// server sends the successful answers to every signed-in client, so an answer may concern a department
// or member that is gone meanwhile: such an answer changes nothing and is announced as a failure where
// nothing could be applied.
#include "Msg.pb.h"
#include "OrganizeMsg.pb.h"
#include "PushMsg.pb.h"
#include "core/config/CLoginInfoDB.h"
#include "core/config/CSavedLoginList.h"
#include "core/session/CSessionData.h"
#include "core/wire/ReceiveFieldText.h"
#include "core/wire/ReceiveHandlers.h"
#include "foundation/ProgramMessages.h"
#include "proto/OrganizeBody.h"

namespace {

// Posted to the main window by OnModifyCompanyInfoResp after new company details are stored. It is
// an ordinary WM_SIZE, so it runs the window's normal size handling.
constexpr UINT kMainWindowRelayout = WM_SIZE;

// Success in the form the announcements carry it, as the wParam. The handlers compute one bool
// while applying an answer and pass it through here, so that a refused change and a failed answer
// look alike to the windows.
WPARAM Flag(bool success) {
    return success ? 1 : 0;
}

// The outcome of the conversion is dropped here, so a caller can't tell a field that failed to
// convert from an empty one. Use it only where a fresh value is filled in; where the old text must
// survive a bad field, call ReceivedFieldText directly and assign on success, as the name changes
// below do.
std::wstring TextOf(const std::string& utf8) {
    std::wstring text;
    ReceivedFieldText(utf8, text);
    return text;
}

// The signed-in user's own authority changed hands or rights: the own record follows, so that every
// rights check from now on reads the new string. The rights come with the authority's own answer when
// this client does not know the authority.
void AdoptOwnAuthority(CSessionData& session, int authId) {
    Msg::UserInfo& me = session.MutableMyUserInfo();
    me.set_authid(static_cast<uint32_t>(authId));
    // The string is copied into the user's own record, so later changes of the authority record
    // don't reach it by themselves. OnModifyOrganizeAuthInfoResp therefore writes both places. A
    // known authority without a string gives an empty one, which replaces the rights of the former
    // authority.
    if (const CAuthRecord* record = session.FindAuthRecord(authId))
        me.set_authstr(record->AuthStr ? *record->AuthStr : std::string());
}

bool IsOwnAuthority(const CSessionData& session, int authId) {
    // The has_authid test comes first because an unset protobuf number reads as 0: without it, a
    // user whose authority is not set would match an answer about authority 0.
    const Msg::UserInfo& me = session.GetMyUserInfo();
    return me.has_authid() && static_cast<int>(me.authid()) == authId;
}

// An optional field of a change answer: absent clears, present and converting replaces, present but
// converting to nothing leaves the old value.
void ApplyOptional(bool present, const std::string& utf8, std::optional<std::wstring>& field) {
    if (!present) {
        // The field becomes "no value" rather than an empty text, so the two stay distinguishable.
        // For example, a department with a phone number whose answer carries no depphone ends with
        // Phone unset.
        field.reset();
        return;
    }
    // The text is converted into a local first and moved only on success, which is what keeps the
    // old value when the conversion fails.
    std::wstring text;
    if (ReceivedFieldText(utf8, text))
        field = std::move(text);
}

// A department of an answer joins the tree only under a known parent and with an id of its own, so the
// tree never holds two nodes of one department nor one that no walk reaches.
bool AddAnsweredDepartment(CSessionData& session, const Msg::DepartInfo& info) {
    // Id 0 is refused because a ParentId of 0 marks the company at the top, as the move and remove
    // handlers test it. With departments 1 and 5 known, an answer for 12 under 5 is accepted,
    // while 5 under 1 (already there) and 12 under 9 (no such parent) are refused. The checks come
    // before the allocation, so a refusal leaves nothing to free.
    if (info.depid() == 0 || session.FindDepartment(info.depid()) != nullptr ||
        session.FindDepartment(info.parentid()) == nullptr)
        return false;
    auto* dep = new COrgDepData();
    dep->DepId = info.depid();
    dep->ParentId = info.parentid();
    dep->SortId = info.sortid();
    std::wstring text;
    if (ReceivedFieldText(info.depname(), text))
        dep->Name = text;
    // The two arrays run in parallel: entry i here says whether the answer has the field and where
    // its text is, and fields[i] is the place it goes to. A new optional field must be added at
    // the same position in both. The pointers refer into info and are used only within this call.
    const std::pair<bool, const std::string*> optional[] = {{info.has_depaddr(), &info.depaddr()},
                                                            {info.has_deptel(), &info.deptel()},
                                                            {info.has_depwebsite(), &info.depwebsite()},
                                                            {info.has_depphone(), &info.depphone()},
                                                            {info.has_depdetail(), &info.depdetail()}};
    std::optional<std::wstring>* fields[] = {&dep->Address, &dep->Tel, &dep->WebSite, &dep->Phone,
                                             &dep->Detail};
    for (size_t i = 0; i < sizeof fields / sizeof fields[0]; ++i) {
        // The buffer text is shared by all rounds, so it is stored only after a successful
        // conversion; otherwise the name or the previous field could end up in this one. A field
        // that is absent or doesn't convert stays unset.
        if (optional[i].first && ReceivedFieldText(*optional[i].second, text))
            *fields[i] = text;
    }
    // The session owns the department from here on. It is handed over after it is filled, so the
    // tree receives it with its id and parent already set.
    session.AddDepartment(dep);
    return true;
}

// Creates two records for one new member: the organisation's COrgMemData, which the tree shows,
// and the administrator's CUserInfoByAdmin with the authority and personal details. Both are keyed
// by the same member id, and OnModifyMemberInfoResp later updates them side by side. Returns
// false, with nothing created, when the id is missing or already known, or the department is
// unknown.
bool AddAnsweredMember(CSessionData& session, const OrganizePack::AddOrganizeMemberResp& answer) {
    if (!answer.has_memid() || session.FindMember(answer.memid()) != nullptr ||
        session.FindDepartment(answer.depid()) == nullptr)
        return false;
    auto* member = new COrgMemData();
    member->MemId = answer.memid();
    member->DepId = answer.depid();
    member->Sex = answer.sex();
    member->SortId = answer.sortid();
    std::wstring text;
    // RealName and UserName are set only when their text converts, so a field that fails stays as
    // the constructor left it.
    if (ReceivedFieldText(answer.memname(), text))
        member->RealName = text;
    if (ReceivedFieldText(answer.memaccount(), text))
        member->UserName = text;
    session.AddMember(member);

    // The optional details are copied only when the answer has them; the others keep the new
    // record's initial state. AddOrUpdateUserInfoByAdmin also copes with a record that already
    // exists for this id, so this half needs no duplicate check of its own.
    auto* view = new CUserInfoByAdmin(answer.memid());
    view->AuthId = answer.authid();
    view->SetUserName(TextOf(answer.memaccount()));
    if (answer.has_job())
        view->SetJob(TextOf(answer.job()));
    if (answer.has_email())
        view->SetEmail(TextOf(answer.email()));
    if (answer.has_introduce())
        view->SetIntroduce(TextOf(answer.introduce()));
    session.AddOrUpdateUserInfoByAdmin(view);
    return true;
}

// A department moved under itself or one of its own departments would cut its subtree off the company
// and make the parent links loop: such an answer is not applied.
bool MoveAnswered(CSessionData& session, const OrganizePack::MoveMemberDepartmentResp& answer) {
    // The target must exist for both kinds of move; otherwise the department or member would hang
    // under an id that the tree doesn't hold.
    if (session.FindDepartment(answer.newdepid()) == nullptr)
        return false;
    if (answer.idtype() == Msg::ID_TYPE_DEPARTMENT) {
        COrgDepData* dep = session.FindDepartment(answer.id());
        // The null test must stay first, since the next one reads the record. A ParentId of 0 is
        // the company itself, which can't be placed under anything. As an example of the last
        // test, if 7 lies under 5, moving 5 to 7 finds 7 inside the tree of 5 and is refused,
        // while moving 7 to another branch passes.
        if (dep == nullptr || dep->ParentId == 0 ||
            session.IsDepartmentInTree(answer.newdepid(), answer.id()))
            return false;
        return session.MoveDepartment(answer.id(), answer.newdepid());
    }
    // Any idtype other than a department is treated as a member. MoveMember's own result tells
    // whether the member was there to be moved.
    return session.MoveMember(answer.id(), answer.newdepid());
}

}  // namespace

void OnAddOrganizeDepartmentResp(ReceiveContext& context, const std::string& body) {
    OrganizePack::AddOrganizeDepartmentResp answer;
    if (!ReceiveContext::Parse(body, answer))
        return;
    bool ok = false;
    // The lambda reports through ok, captured by reference, which is read right after the call.
    // The change is made through ChangeWholeOrganisation, as the removal is, so that departments
    // hidden from this user take part in it too.
    context.session.ChangeWholeOrganisation([&] {
        ok = answer.result() && answer.has_depinfo() &&
             AddAnsweredDepartment(context.session, answer.depinfo());
    });
    // The new id goes along only on success. On failure the lParam is 0, because the answer may
    // carry no department at all, so a window must check the wParam before it uses the id.
    context.PostAndBroadcast(ProgramMessage::kDepartmentAdded, Flag(ok),
                             ok ? static_cast<LPARAM>(answer.depinfo().depid()) : 0);
}

// Works like the handler for departments: the answer's own result is tested first, so a refusal by
// the server never reaches AddAnsweredMember, and a refusal there is announced in the same way.
void OnAddOrganizeMemberResp(ReceiveContext& context, const std::string& body) {
    OrganizePack::AddOrganizeMemberResp answer;
    if (!ReceiveContext::Parse(body, answer))
        return;
    bool ok = false;
    context.session.ChangeWholeOrganisation(
        [&] { ok = answer.result() && AddAnsweredMember(context.session, answer); });
    context.PostAndBroadcast(ProgramMessage::kMemberAdded, Flag(ok),
                             ok ? static_cast<LPARAM>(answer.memid()) : 0);
}

void OnMoveMemberDepartmentResp(ReceiveContext& context, const std::string& body) {
    OrganizePack::MoveMemberDepartmentResp answer;
    if (!ReceiveContext::Parse(body, answer))
        return;
    bool ok = false;
    context.session.ChangeWholeOrganisation(
        [&] { ok = answer.result() && MoveAnswered(context.session, answer); });
    // The message depends on what the answer is about and not on its outcome, so a failed
    // department move is still announced as a department message. Unlike the add handlers, the id
    // is sent along on failure too, since it names something that was meant to exist.
    const UINT message = answer.idtype() == Msg::ID_TYPE_DEPARTMENT ? ProgramMessage::kDepartmentMoved
                                                                    : ProgramMessage::kMemberMoved;
    context.PostAndBroadcast(message, Flag(ok), static_cast<LPARAM>(answer.id()));
}

// Removes either a department with everything under it or a single member. The variable ok starts
// as the server's result and can only turn false from there, when the thing to remove is not found
// or is the company itself.
void OnRemoveMemberDepartmentResp(ReceiveContext& context, const std::string& body) {
    OrganizePack::RemoveMemberDepartmentResp answer;
    if (!ReceiveContext::Parse(body, answer))
        return;
    CSessionData& session = context.session;
    const bool department = answer.idtype() == Msg::ID_TYPE_DEPARTMENT;
    bool ok = answer.result();
    // Also what is hidden from the user goes: it must not come back when it is shown again.
    session.ChangeWholeOrganisation([&] {
        if (ok && department) {
            // The company itself is never removed: every list hangs under it.
            const COrgDepData* dep = session.FindDepartment(answer.delid());
            ok = dep != nullptr && dep->ParentId != 0;
            if (ok) {
                session.RemoveDepartmentTree(answer.delid());
            }
        } else if (ok) {
            // The lookup has to come before the removal: afterwards the member would be missing in
            // both cases and ok would always be false.
            ok = session.FindMember(answer.delid()) != nullptr;
            session.RemoveMember(answer.delid());
        }
    });
    // The own record may be among the removed ones: the pointer must not dangle.
    if (session.GetMyMember() != nullptr && session.FindMember(session.GetMyUserInfo().memid()) == nullptr)
        session.SetMyMember(nullptr);
    context.PostAndBroadcast(department ? ProgramMessage::kDepartmentRemoved : ProgramMessage::kMemberRemoved,
                             Flag(ok), static_cast<LPARAM>(answer.delid()));
}

// Updates up to two records of the member, whichever this client holds: the organisation record
// and the administrator's view. One of them is enough for success, so a client that never loaded
// the administrator's list still reports the change.
void OnModifyMemberInfoResp(ReceiveContext& context, const std::string& body) {
    OrganizePack::ModifyMemberInfoResp answer;
    if (!ReceiveContext::Parse(body, answer))
        return;
    bool ok = answer.result();
    if (ok) {
        COrgMemData* member = context.session.FindMember(answer.modifyid());
        CUserInfoByAdmin* view = context.session.FindUserInfoByAdmin(answer.modifyid());
        ok = member != nullptr || view != nullptr;
        if (member != nullptr) {
            member->Sex = answer.sex();
            // A name that doesn't convert leaves the old one standing. The optional details of the
            // view below behave differently: there, an absent field is set to an empty text, so
            // the answer replaces them as a whole.
            std::wstring name;
            if (ReceivedFieldText(answer.realname(), name))
                member->RealName = name;
        }
        if (view != nullptr) {
            view->AuthId = answer.authid();
            auto text = [](bool has, const std::string& utf8) { return has ? TextOf(utf8) : std::wstring(); };
            view->SetJob(text(answer.has_job(), answer.job()));
            view->SetEmail(text(answer.has_email(), answer.email()));
            view->SetWorkTel(text(answer.has_worktel(), answer.worktel()));
            view->SetTel(text(answer.has_tel(), answer.tel()));
            view->SetBirthday(text(answer.has_birthday(), answer.birthday()));
            view->SetIntroduce(text(answer.has_introduce(), answer.introduce()));
        }
        // When the changed member is the signed-in user, the rights must follow at once. If the
        // user has authority 2 and the answer says 4, the own record takes id 4 and, if known, its
        // string. With an equal id nothing is done, which leaves the present rights string alone.
        // This doesn't depend on either record having been found.
        if (answer.modifyid() == context.session.GetMyUserInfo().memid() &&
            !IsOwnAuthority(context.session, answer.authid()))
            AdoptOwnAuthority(context.session, answer.authid());
    }
    context.PostAndBroadcast(ProgramMessage::kMemberModified, Flag(ok),
                             static_cast<LPARAM>(answer.modifyid()));
}

void OnModifyDepartmentInfoResp(ReceiveContext& context, const std::string& body) {
    OrganizePack::ModifyDepartmentInfoResp answer;
    if (!ReceiveContext::Parse(body, answer))
        return;
    // The pointer doubles as the outcome: it is null both when the server refused and when the
    // department is gone, and either way the announcement says failure.
    COrgDepData* dep = answer.result() ? context.session.FindDepartment(answer.depid()) : nullptr;
    if (dep != nullptr) {
        std::wstring name;
        if (ReceivedFieldText(answer.depname(), name))
            dep->Name = name;
        // The optional details go through ApplyOptional because the answer describes the complete
        // new state: a detail left out of it has been emptied. The name above has no such meaning
        // of absence and is only ever replaced.
        ApplyOptional(answer.has_depaddr(), answer.depaddr(), dep->Address);
        ApplyOptional(answer.has_deptel(), answer.deptel(), dep->Tel);
        ApplyOptional(answer.has_depwebsite(), answer.depwebsite(), dep->WebSite);
        ApplyOptional(answer.has_depphone(), answer.depphone(), dep->Phone);
        ApplyOptional(answer.has_depdetail(), answer.depdetail(), dep->Detail);
    }
    context.PostAndBroadcast(ProgramMessage::kDepartmentModified, Flag(dep != nullptr),
                             static_cast<LPARAM>(answer.depid()));
}

// Only passes on the outcome and the member's id. No password is stored or changed on this client,
// so there is no session data to update.
void OnModifyMemberPasswordResp(ReceiveContext& context, const std::string& body) {
    OrganizePack::ModifyMemberPassword_Resp answer;
    if (!ReceiveContext::Parse(body, answer))
        return;
    context.PostAndBroadcast(ProgramMessage::kMemberPasswordModified, Flag(answer.result()),
                             static_cast<LPARAM>(answer.modifyid()));
}

// Loads the administrator's view of the company: authorities, members' details and push settings.
// The packed list is unpacked into a local message first, and the session is touched only when
// that succeeded, so a bad answer leaves the earlier authorities and members in place.
void OnGetAllMemberByAdminResp(ReceiveContext& context, const std::string& body) {
    OrganizePack::GetAllMemberByAdminResp answer;
    if (!ReceiveContext::Parse(body, answer))
        return;
    CSessionData& session = context.session;
    // The list grows as it inflates, up to the organisation answers' cap; a larger stream is refused.
    Msg::RepeatUserInfoByAdmin list;
    const bool loaded = OrganizeBody::ParseAdminMemberList(answer, &list) == OrganizeBody::Status::Ok;
    if (loaded) {
        // The authorities are replaced as a whole, so one missing from the new list disappears.
        // Members are not cleared: each listed one is added or updated, and records of members not
        // in the list remain.
        session.ClearAuthRecords();
        for (const Msg::AuthStrInfo& info : list.allauth()) {
            auto* record = new CAuthRecord();
            // The record is created without an id and gets it from FromProto, so it must be filled
            // before the session receives it. The members below follow the same order.
            record->FromProto(info);
            session.AddAuthRecord(record);
        }
        for (const Msg::UserInfoByAdmin& info : list.allmeminfo()) {
            auto* record = new CUserInfoByAdmin();
            record->FromProto(info);
            session.AddOrUpdateUserInfoByAdmin(record);
        }
    }
    // The push settings travel beside the packed list, not inside it, so they are taken over even
    // when the list could not be read. The announcement below reports on the list alone.
    if (answer.has_pushinfo())
        session.SetPushSetInfo(answer.pushinfo());
    context.PostAndBroadcast(ProgramMessage::kAdminMembersLoaded, Flag(loaded), 0);
}

void OnAddOrganizeAuthInfoResp(ReceiveContext& context, const std::string& body) {
    OrganizePack::AddOrganizeAuthInfoResp answer;
    if (!ReceiveContext::Parse(body, answer))
        return;
    // An authority id that is already known counts as a failure, so an answer arriving twice can't
    // create a second record. has_authinfo is tested before the id is read, because an absent
    // message would read as one with default values. The id is unsigned in the message and int in
    // the session, hence the cast.
    const bool ok = answer.result() && answer.has_authinfo() &&
                    context.session.FindAuthRecord(static_cast<int>(answer.authinfo().authid())) == nullptr;
    if (ok) {
        auto* record = new CAuthRecord();
        record->FromProto(answer.authinfo());
        context.session.AddAuthRecord(record);
    }
    context.PostAndBroadcast(ProgramMessage::kAuthorityAdded, Flag(ok),
                             ok ? static_cast<LPARAM>(answer.authinfo().authid()) : 0);
}

void OnModifyOrganizeAuthInfoResp(ReceiveContext& context, const std::string& body) {
    OrganizePack::ModifyOrganizeAuthInfoResp answer;
    if (!ReceiveContext::Parse(body, answer))
        return;
    const int authId = static_cast<int>(answer.authinfo().authid());
    if (answer.result()) {
        // The rights string is needed in two places: in the authority's record and, when it is the
        // user's own authority, in the user's record. The second is written from the answer and
        // not from the record, so it also works when this client holds no record of the authority.
        context.session.SetAuthRecordString(authId, answer.authinfo().authstr());
        if (IsOwnAuthority(context.session, authId))
            context.session.MutableMyUserInfo().set_authstr(answer.authinfo().authstr());
    }
    context.PostAndBroadcast(ProgramMessage::kAuthorityModified, Flag(answer.result()),
                             answer.result() ? static_cast<LPARAM>(authId) : 0);
}

void OnDeleteOrganizeAuthInfoResp(ReceiveContext& context, const std::string& body) {
    OrganizePack::DeleteOrganizeAuthInfoResp answer;
    if (!ReceiveContext::Parse(body, answer))
        return;
    if (answer.result()) {
        context.session.RemoveAuthRecord(answer.authid());
        // Members who had the deleted authority fall back to the default one, so that no
        // administrator's view keeps an id without a record.
        context.session.ReplaceUserAuthId(answer.authid(), CAuthRecord::kDefaultAuthId);
        // The user's own record is handled separately, as it holds a copy of the rights string as
        // well as the id. AdoptOwnAuthority replaces both, provided the default authority is known
        // here.
        if (IsOwnAuthority(context.session, answer.authid()))
            AdoptOwnAuthority(context.session, CAuthRecord::kDefaultAuthId);
    }
    context.PostAndBroadcast(ProgramMessage::kAuthorityDeleted, Flag(answer.result()),
                             answer.result() ? static_cast<LPARAM>(answer.authid()) : 0);
}

// One answer can cover several members, and all of them get the same list of hidden departments.
// Members without an administrator's view on this client are skipped, but the user's own lists are
// still updated when the user is among them.
void OnModifyDepartmentHideInfoResp(ReceiveContext& context, const std::string& body) {
    OrganizePack::ModifyDepartmentHideInfoResp answer;
    if (!ReceiveContext::Parse(body, answer))
        return;
    if (answer.result()) {
        // The ids are joined into one text with a comma after each, the last included: departments
        // 3 and 7 give "3,7,". The text is built once, before the loop over the members.
        std::string hidden;
        for (int id : answer.hidedep())
            hidden += std::to_string(id) + ",";
        for (int memId : answer.modifyid()) {
            if (CUserInfoByAdmin* view = context.session.FindUserInfoByAdmin(memId))
                view->SetDepHide(hidden);
            // The user's own lists lose (or get back) the departments at once; the main window
            // rebuilds its tree on the announcement.
            if (memId == context.session.GetMyUserInfo().memid())
                context.session.SetHiddenDepartments(hidden);
        }
    }
    context.PostAndBroadcast(ProgramMessage::kHiddenDepartmentsSaved, Flag(answer.result()), 0);
}

void OnSetPushInfoResp(ReceiveContext& context, const std::string& body) {
    PushPack::SetPushInfo_resp answer;
    if (!ReceiveContext::Parse(body, answer))
        return;
    context.PostAndBroadcast(ProgramMessage::kPushSettingsResult, Flag(answer.result()), 0);
    // Only a successful answer replaces the stored push settings; after a refusal the session
    // keeps those it had.
    if (answer.result())
        context.session.SetPushSetInfo(answer.pushinfo());
}

// Takes over the company's details in two places: the company record, which keeps the texts as
// UTF-8, and the name of the top department, which is the same company as the tree shows it. A
// refused answer changes neither and is only announced.
void OnModifyCompanyInfoResp(ReceiveContext& context, const std::string& body) {
    PushPack::ModifyCompanyInfo_Resp answer;
    if (!ReceiveContext::Parse(body, answer))
        return;
    if (!answer.result()) {
        context.PostAndBroadcast(ProgramMessage::kCompanyInfoChanged, 0, 0);
        return;
    }
    Msg::CompanyInfo& company = context.session.MutableMyCompanyInfo();
    company.set_companyname(answer.companyname());
    company.set_simpname(answer.simpname());
    // The generated protobuf setters can't be passed around by field, so each call brings its own
    // set and clear. Clearing rather than setting an empty text keeps has_ false for a detail the
    // company doesn't have. For example, an answer without comptel removes the stored number.
    auto optional = [](bool has, const std::string& value, auto set, auto clear) {
        if (has)
            set(value);
        else
            clear();
    };
    optional(
        answer.has_compaddr(), answer.compaddr(), [&](const std::string& v) { company.set_compaddr(v); },
        [&] { company.clear_compaddr(); });
    optional(
        answer.has_comptel(), answer.comptel(), [&](const std::string& v) { company.set_comptel(v); },
        [&] { company.clear_comptel(); });
    optional(
        answer.has_compwebsite(), answer.compwebsite(),
        [&](const std::string& v) { company.set_compwebsite(v); }, [&] { company.clear_compwebsite(); });
    optional(
        answer.has_compphone(), answer.compphone(), [&](const std::string& v) { company.set_compphone(v); },
        [&] { company.clear_compphone(); });
    // The top department is missing while no organisation is loaded; then only the company record
    // changes. A name that doesn't convert leaves the tree's old name standing.
    if (COrgDepData* root = context.session.GetRootDepartment()) {
        std::wstring name;
        if (ReceivedFieldText(answer.companyname(), name))
            root->Name = name;
    }
    context.PostAndBroadcast(ProgramMessage::kCompanyInfoChanged, 1, 0);
    // Sent to the main window alone, after the announcement. Both parameters are 0, so the message
    // carries no real width or height.
    context.PostToMain(kMainWindowRelayout, 0, 0);
}

// A refused or unreadable answer ends here without an announcement, unlike in most handlers above.
// The zeros sent at the end are therefore no failure flag: receiving the message at all means that
// the logo changed.
void OnUpdateCompLogoInfoResp(ReceiveContext& context, const std::string& body) {
    PushPack::UpdateCompLogoInfoResp answer;
    if (!ReceiveContext::Parse(body, answer) || !answer.result())
        return;
    Msg::CompanyInfo& company = context.session.MutableMyCompanyInfo();
    // An answer without an icon means that the company has no logo now. The session's field is
    // cleared for it, while the two stores of saved logins get an empty text, so an old logo can't
    // linger there.
    const std::string logo = answer.has_memheadicon() ? answer.memheadicon() : std::string();
    if (answer.has_memheadicon())
        company.set_logourl(logo);
    else
        company.clear_logourl();
    // The saved logins are kept by member id, so the logo is written under the signed-in user's
    // own id in both stores.
    const int myId = context.session.GetMyUserInfo().memid();
    CLoginInfoDB::Instance().SetLogoUrl(myId, logo);
    CSavedLoginList::Instance().SetSavedLoginLogoUrl(myId, logo);
    // Every signed-in client hears of a new logo: the main panel and an open centre show it at once.
    context.PostAndBroadcast(ProgramMessage::kCompanyLogoChanged, 0, 0);
}
