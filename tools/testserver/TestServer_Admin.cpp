// The server side of the management centre (1404 to 1426): departments and members added, moved,
// removed and changed, member passwords, the administrator's member list, authorities and hidden
// departments. The asker's own rights string decides, whatever the client shows: right 6 manages the
// whole company, right 5 only the asker's own department and the departments below it, no right
// nothing. An applied change is answered to every signed-in member, so every client's lists follow it
// at once; a refusal goes to the asker alone and changes nothing.
#include <algorithm>
#include <cstdio>
#include <future>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "Msg.pb.h"
#include "OrganizeMsg.pb.h"
#include "proto/OrganizeBody.h"
#include "tools/testserver/AdminWire.h"
#include "tools/testserver/TestServer.h"

namespace testserver {

namespace {

// Both constants are right numbers passed to Grants together with a rights string. They are tested
// separately, and either one alone is enough for the member list.
constexpr unsigned kRightManageOwnDepartment = 5;
constexpr unsigned kRightManageCompany = 6;
constexpr int kAdminAuthId = 10000;
constexpr int kDefaultAuthId = 10001;
// New authorities are numbered from here up, which keeps them clear of the two fixed ids above.
// Those two can be neither changed nor deleted, because deletion falls back on the default one.
constexpr int kFirstCustomAuthId = 10002;
// The longest department or member name the server keeps, in characters.
constexpr size_t kMaxNameChars = 50;
constexpr size_t kMaxDetailChars = 128;
constexpr size_t kMaxAccountChars = 29;
constexpr size_t kDigestChars = 32;
constexpr int kErrNoRight = 1;
constexpr int kErrBadRequest = 2;
// Sent for a rights string of the wrong length and also for one of the right length that holds a
// character other than 0 or 1.
constexpr int kErrRightsLength = 3;
constexpr int kErrUnknownDepartment = 4;
constexpr int kErrUnknownMember = 5;
constexpr int kErrOwnDepartment = 6;
// One character per right, as every client writes it.
constexpr size_t kRightsChars = 15;

bool ValidRights(const std::string& rights) {
    return rights.size() == kRightsChars &&
           std::all_of(rights.begin(), rights.end(), [](char ch) { return ch == '0' || ch == '1'; });
}

// The reason of a refusal, for the person watching the server: the answer itself carries only the code.
const char* RefusalText(int errCode) {
    switch (errCode) {
        case kErrNoRight:
            return "the asker lacks the right";
        case kErrRightsLength:
            return "a rights string is 15 characters of 0 and 1";
        case kErrUnknownDepartment:
            return "a department id is not the company's";
        case kErrUnknownMember:
            return "a member id is not the company's";
        case kErrOwnDepartment:
            return "a member's own department, or one above it, cannot be hidden from the member";
        default:
            return "the request is malformed or names nothing the server has";
    }
}

// The limit counts characters through Utf8Chars, not bytes, so a name in Chinese may take more
// than 50 bytes and still pass. An empty name fails.
bool ValidName(const std::string& name) {
    return !name.empty() && Utf8Chars(name) <= kMaxNameChars;
}

// The length is taken in bytes, which equals characters here because only ASCII is accepted. Upper
// case letters and '@' both fail, so an account must have lost its company suffix before it comes
// here.
bool ValidAccount(const std::string& account) {
    if (account.empty() || account.size() > kMaxAccountChars)
        return false;
    return std::all_of(account.begin(), account.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '_';
    });
}

// Only upper case hexadecimal passes; the same digest in lower case is refused rather than
// converted.
bool ValidDigest(const std::string& digest) {
    return digest.size() == kDigestChars && std::all_of(digest.begin(), digest.end(), [](char ch) {
               return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F');
           });
}

// The pointer leads into the fixture's own vector, so writing through it changes the fixture. It
// must not be used after departments are added or erased, since either can move the elements.
FixtureDepartment* FindDepartment(Fixture& fixture, int id) {
    for (auto& d : fixture.departments)
        if (d.id == id)
            return &d;
    return nullptr;
}

FixtureMember* FindMember(Fixture& fixture, int id) {
    for (auto& m : fixture.members)
        if (m.id == id)
            return &m;
    return nullptr;
}

// Whether `id` is `ancestor` or below it; a walk never visits more departments than there are.
bool InTree(Fixture& fixture, int id, int ancestor) {
    // Climbs from `id` through the parents. With 7 under 3 and 3 under 1, InTree(7, 3) compares 7,
    // steps to 3 and returns true, while InTree(3, 7) climbs to 1 and stops at parent 0. A
    // department counts as inside itself. The step limit ends the walk even if the parent links
    // form a ring.
    for (size_t steps = 0; steps <= fixture.departments.size(); ++steps) {
        if (id == ancestor)
            return true;
        const FixtureDepartment* d = FindDepartment(fixture, id);
        if (d == nullptr || d->parentId == 0)
            return false;
        id = d->parentId;
    }
    return false;
}

// Fills the authority list on first use and gives each member the id that matches its rights
// string. Later calls return at once, and the list cannot become empty again through deletion
// because the two fixed entries are protected.
void EnsureAuthorities(Fixture& fixture) {
    if (!fixture.authorities.empty())
        return;
    fixture.authorities.push_back({kAdminAuthId, "系统管理员", "111111111111111"});
    fixture.authorities.push_back({kDefaultAuthId, "普通员工", "110000000000000"});
    // Every other rights string the fixture gives a member becomes an authority of its own.
    int next = kFirstCustomAuthId;
    for (auto& m : fixture.members) {
        // Looks through the entries added so far, so members with equal strings share one
        // authority. If two members carry the same string that neither fixed entry has, the first
        // creates 10002 and the second finds it and takes 10002 as well. The iterator is not used
        // after the push_back below, which could invalidate it.
        auto same = std::find_if(fixture.authorities.begin(), fixture.authorities.end(),
                                 [&](const FixtureAuthority& a) { return a.rights == m.authString; });
        if (m.authString.empty()) {
            m.authId = kDefaultAuthId;
        } else if (same != fixture.authorities.end()) {
            m.authId = same->id;
        } else {
            // The new authority is named after the job of the first member found with this string;
            // later members with the same string do not rename it.
            fixture.authorities.push_back({next, m.job.empty() ? "自定义身份" : m.job, m.authString});
            m.authId = next++;
        }
    }
}

const FixtureAuthority* FindAuthority(const Fixture& fixture, int id) {
    for (const auto& a : fixture.authorities)
        if (a.id == id)
            return &a;
    return nullptr;
}

// Empty texts are left unset instead of being sent as empty strings. The department change handler
// relies on this when it asks the has_ methods which fields to copy into its answer.
void FillDepartInfo(const FixtureDepartment& d, Msg::DepartInfo* info) {
    info->set_depid(d.id);
    info->set_depname(d.name);
    info->set_parentid(d.parentId);
    info->set_sortid(d.sortId);
    if (!d.address.empty())
        info->set_depaddr(d.address);
    if (!d.tel.empty())
        info->set_deptel(d.tel);
    if (!d.website.empty())
        info->set_depwebsite(d.website);
    if (!d.phone.empty())
        info->set_depphone(d.phone);
    if (!d.detail.empty())
        info->set_depdetail(d.detail);
}

// One more than the largest id in use: 1, 4 and 7 give 8, and the gaps are not filled. An empty
// list gives 1, so 0 stays free to mean "no parent".
int NextDepartmentId(const Fixture& fixture) {
    int largest = 0;
    for (const auto& d : fixture.departments)
        largest = std::max(largest, d.id);
    return largest + 1;
}

// Outsiders are counted too, so a new member cannot receive an id that one of them already holds.
// With members up to 12 and an outsider 40, the next id is 41.
int NextMemberId(const Fixture& fixture) {
    int largest = 0;
    for (const auto& m : fixture.members)
        largest = std::max(largest, m.id);
    for (const auto& o : fixture.outsiders)
        largest = std::max(largest, o.id);
    return largest + 1;
}

// Removes the department, every department below it and all their members, in one pass over each list.
void RemoveDepartmentTree(Fixture& fixture, int depId) {
    // Indexes the departments by parent once, so the walk below need not search the whole list for
    // each level.
    std::unordered_map<int, std::vector<int>> children;
    for (const auto& d : fixture.departments)
        children[d.parentId].push_back(d.id);
    std::unordered_set<int> gone{depId};
    std::vector<int> walk{depId};
    while (!walk.empty()) {
        const int at = walk.back();
        walk.pop_back();
        // Only an id that was not yet in `gone` is walked, so each department is expanded once and
        // the loop ends even if the parent links form a ring. With 2 and 4 under 1, and 3 under 2,
        // removing 2 collects 2 and 3 and leaves 4.
        for (int child : children[at])
            if (gone.insert(child).second)
                walk.push_back(child);
    }
    auto& deps = fixture.departments;
    deps.erase(std::remove_if(deps.begin(), deps.end(),
                              [&](const FixtureDepartment& d) { return gone.count(d.id); }),
               deps.end());
    auto& members = fixture.members;
    // Members are matched by department id against the finished set, so this works although the
    // departments themselves have already been erased.
    members.erase(std::remove_if(members.begin(), members.end(),
                                 [&](const FixtureMember& m) { return gone.count(m.departmentId); }),
                  members.end());
}

}  // namespace

// Changes a member's rights string on the server's loop and waits up to five seconds for it. The
// handlers read the string afresh for each request, so the next one is judged by the new value.
void TestServer::SetMemberRights(int memberId, const std::string& rights) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> applied = done->get_future();
    // The task takes copies of the id and the string and shares ownership of the promise, so it
    // can still finish correctly after the caller has stopped waiting and returned.
    RunOnLoop([this, memberId, rights, done] {
        if (FixtureMember* m = FindMember(fixture_, memberId))
            m->authString = rights;
        // Set whether or not the member exists, so an unknown id does not leave the caller waiting
        // for the full time.
        done->set_value();
    });
    applied.wait_for(std::chrono::seconds(5));
}

// Sends one member the full authority it now holds, using the same answer type as a change to an
// authority. It does nothing when the member is unknown, has no listed authority or is not
// connected. The handlers call it after their broadcast, which carries no rights string.
void TestServer::TellRights(int memberId) {
    const FixtureMember* m = FindMember(fixture_, memberId);
    const FixtureAuthority* authority = m != nullptr ? FindAuthority(fixture_, m->authId) : nullptr;
    Connection* c = MemberConnection(memberId);
    if (authority == nullptr || c == nullptr)
        return;
    OrganizePack::ModifyOrganizeAuthInfoResp answer;
    answer.set_result(true);
    Msg::AuthStrInfo* info = answer.mutable_authinfo();
    info->set_authid(static_cast<uint32_t>(authority->id));
    info->set_authname(authority->name);
    info->set_authstr(authority->rights);
    Send(*c, Msg::Modify_Organize_Auth_Info_Resp, Body(answer));
}

// Seeds the authorities first, because before that a member's id may not have been assigned. An
// unknown member gives 0, which is not an id the seeding hands out.
int TestServer::AuthorityOf(int memberId) {
    EnsureAuthorities(fixture_);
    const FixtureMember* m = FindMember(fixture_, memberId);
    return m != nullptr ? m->authId : 0;
}

// The asker is among the receivers, so an applied change needs no separate answer to it.
// Connections without a signed-in member, or already closing, are passed over.
void TestServer::ToEveryoneSignedIn(uint32_t type, const std::string& body) {
    for (auto& [id, other] : connections_)
        if (other.memberId != 0 && !other.closing)
            Send(other, type, body);
}

// Returns true when the request has been answered here, refusals included, and false when it
// belongs to another handler. The range test depends on the numeric order of the message types,
// with these two as its ends.
bool TestServer::HandleAdminRequest(Connection& c, uint32_t type, const std::string& body) {
    if (type < Msg::Add_Organize_Department || type > Msg::Modify_Department_Hide_Info)
        return false;
    EnsureAuthorities(fixture_);
    const FixtureMember* asker = FindMember(fixture_, c.memberId);
    // The rights and the department are taken out as values because the cases below may add or
    // erase members, after which `asker` could point at the wrong element or at none. An asker
    // without a member record gets an empty string and department 0.
    const std::string rights = asker != nullptr ? asker->authString : std::string();
    const bool wholeCompany = Grants(rights, kRightManageCompany);
    const bool ownDepartment = Grants(rights, kRightManageOwnDepartment);
    const int askerDep = asker != nullptr ? asker->departmentId : 0;
    // Whether the asker may change what lies in that department.
    auto mayManage = [&](int depId) {
        // An unknown department is unmanageable even for someone who manages the whole company, so
        // callers need no check of their own, and such an id is answered as a missing right. With
        // right 5 and the asker in 3, a department below 3 passes and the parent of 3 does not.
        if (FindDepartment(fixture_, depId) == nullptr)
            return false;
        return wholeCompany || (ownDepartment && InTree(fixture_, depId, askerDep));
    };
    // Takes any answer type that has a result and an error code. It returns true so that a case
    // can end with a single return statement, telling the caller that the request has been dealt
    // with.
    auto refuse = [&](auto& answer, uint32_t answerType, int errCode) {
        std::fprintf(stderr, "testserver: refused request %u of member %d: %s\n", type, c.memberId,
                     RefusalText(errCode));
        answer.set_result(false);
        answer.set_errcode(errCode);
        Send(c, answerType, Body(answer));
        return true;
    };

    // Every case finishes its checks before it writes to the fixture, so a refusal cannot leave a
    // change half made. Keep that order when adding a case: parse, fill the echoed fields, check,
    // change, answer.
    switch (type) {
        case Msg::Add_Organize_Department: {
            OrganizePack::AddOrganizeDepartment request;
            OrganizePack::AddOrganizeDepartmentResp answer;
            if (!request.ParseFromString(body))
                return refuse(answer, Msg::Add_Organize_Department_Resp, kErrBadRequest);
            // The parent must be an existing department, so a request cannot create a second
            // department at the top of the tree.
            if (!mayManage(request.parentdepid()))
                return refuse(answer, Msg::Add_Organize_Department_Resp, kErrNoRight);
            if (!ValidName(request.depname()) || Utf8Chars(request.depdetail()) > kMaxDetailChars)
                return refuse(answer, Msg::Add_Organize_Department_Resp, kErrBadRequest);
            FixtureDepartment d(NextDepartmentId(fixture_), request.parentdepid(), request.sortid(),
                                request.depname());
            d.address = request.depaddr();
            d.tel = request.deptel();
            d.website = request.depwebsite();
            d.phone = request.depphone();
            d.detail = request.depdetail();
            fixture_.departments.push_back(d);
            answer.set_result(true);
            // The answer is built from the stored values and carries the id chosen here, which the
            // clients could not know in advance.
            FillDepartInfo(d, answer.mutable_depinfo());
            ToEveryoneSignedIn(Msg::Add_Organize_Department_Resp, Body(answer));
            return true;
        }
        case Msg::Add_Organize_Member: {
            OrganizePack::AddOrganizeMember request;
            OrganizePack::AddOrganizeMemberResp answer;
            // Placeholders go in before parsing, so that even the refusal of an unreadable request
            // carries these fields. Once the request is read, the echoed ones are replaced and the
            // asker can tell which attempt failed.
            answer.set_compid(static_cast<int>(fixture_.companyId));
            answer.set_depid(0);
            answer.set_memaccount("");
            answer.set_memname("");
            answer.set_sex(Msg::male);
            answer.set_sortid(0);
            answer.set_authid(0);
            if (!request.ParseFromString(body))
                return refuse(answer, Msg::Add_Organize_Member_Resp, kErrBadRequest);
            answer.set_depid(request.depid());
            answer.set_memaccount(request.memaccount());
            answer.set_memname(request.memname());
            if (!mayManage(request.depid()))
                return refuse(answer, Msg::Add_Organize_Member_Resp, kErrNoRight);
            // Accounts travel as name@company; the company's members sign in with the name alone.
            const std::string suffix = "@" + std::to_string(fixture_.companyId);
            std::string account = request.memaccount();
            // For company 1000 the suffix is "@1000", so "anna@1000" becomes "anna". "anna@2000"
            // keeps its ending and then fails ValidAccount because of the '@'. A bare "@1000" is
            // not longer than the suffix, so it is left whole and fails in the same way.
            if (account.size() > suffix.size() &&
                account.compare(account.size() - suffix.size(), suffix.size(), suffix) == 0)
                account.resize(account.size() - suffix.size());
            const FixtureAuthority* authority = FindAuthority(fixture_, request.authid());
            // The account is compared after the suffix is gone, since that is the form stored. The
            // last condition keeps a department manager from creating a member whose authority
            // manages the whole company.
            if (!ValidAccount(account) || fixture_.FindMemberByAccount(account) != nullptr ||
                !ValidName(request.memname()) || !ValidDigest(request.mempwd()) || authority == nullptr ||
                (!wholeCompany && Grants(authority->rights, kRightManageCompany)))
                return refuse(answer, Msg::Add_Organize_Member_Resp, kErrBadRequest);
            FixtureMember m;
            m.id = NextMemberId(fixture_);
            m.departmentId = request.depid();
            m.sortId = request.sortid();
            m.sex = request.sex() == Msg::female ? 1 : 0;
            m.account = account;
            m.passwordDigest = request.mempwd();
            m.realName = request.memname();
            m.job = request.job();
            m.email = request.email();
            m.introduce = request.introduce();
            // The id and the string are set together and must stay in step: permission checks read
            // the string, while the member list and changes to an authority go by the id.
            m.authId = authority->id;
            m.authString = authority->rights;
            fixture_.members.push_back(m);
            answer.set_result(true);
            answer.set_memid(m.id);
            answer.set_sex(m.sex == 1 ? Msg::female : Msg::male);
            answer.set_sortid(m.sortId);
            answer.set_authid(m.authId);
            if (!m.job.empty())
                answer.set_job(m.job);
            if (!m.email.empty())
                answer.set_email(m.email);
            if (!m.introduce.empty())
                answer.set_introduce(m.introduce);
            ToEveryoneSignedIn(Msg::Add_Organize_Member_Resp, Body(answer));
            return true;
        }
        case Msg::Move_Member_Department_To_Other: {
            OrganizePack::MoveMemberDepartmentToOther request;
            OrganizePack::MoveMemberDepartmentResp answer;
            answer.set_id(0);
            answer.set_idtype(Msg::ID_TYPE_MEM);
            answer.set_newdepid(0);
            answer.set_sortid(0);
            if (!request.ParseFromString(body))
                return refuse(answer, Msg::Move_Member_Department_Resp, kErrBadRequest);
            answer.set_id(request.id());
            answer.set_idtype(request.idtype());
            answer.set_newdepid(request.newdepid());
            answer.set_sortid(request.sortid());
            // Covers only the destination. Each branch below also asks for the right over the
            // place the item comes from, so a department manager can neither push something out of
            // its own tree nor pull something in.
            if (!mayManage(request.newdepid()))
                return refuse(answer, Msg::Move_Member_Department_Resp, kErrNoRight);
            if (request.idtype() == Msg::ID_TYPE_DEPARTMENT) {
                FixtureDepartment* d = FindDepartment(fixture_, request.id());
                // The top department stays where it is, and no department may go into itself or
                // below itself. With 7 under 3, moving 3 into 7 would leave both in a ring cut off
                // from the top. This also stops a right 5 asker from moving its own department, as
                // every destination open to it lies inside that department.
                if (d == nullptr || d->parentId == 0 || InTree(fixture_, request.newdepid(), d->id))
                    return refuse(answer, Msg::Move_Member_Department_Resp, kErrBadRequest);
                if (!mayManage(d->id))
                    return refuse(answer, Msg::Move_Member_Department_Resp, kErrNoRight);
                d->parentId = request.newdepid();
                d->sortId = request.sortid();
            } else {
                // Any id type other than a department is treated as a member.
                FixtureMember* m = FindMember(fixture_, request.id());
                if (m == nullptr)
                    return refuse(answer, Msg::Move_Member_Department_Resp, kErrBadRequest);
                if (!mayManage(m->departmentId))
                    return refuse(answer, Msg::Move_Member_Department_Resp, kErrNoRight);
                m->departmentId = request.newdepid();
                m->sortId = request.sortid();
            }
            answer.set_result(true);
            ToEveryoneSignedIn(Msg::Move_Member_Department_Resp, Body(answer));
            return true;
        }
        case Msg::Remove_Member_Department: {
            OrganizePack::RemoveMemberDepartment request;
            OrganizePack::RemoveMemberDepartmentResp answer;
            answer.set_delid(0);
            answer.set_idtype(Msg::ID_TYPE_MEM);
            if (!request.ParseFromString(body))
                return refuse(answer, Msg::Remove_Member_Department_Resp, kErrBadRequest);
            answer.set_delid(request.delid());
            answer.set_idtype(request.idtype());
            if (request.idtype() == Msg::ID_TYPE_DEPARTMENT) {
                const FixtureDepartment* d = FindDepartment(fixture_, request.delid());
                // Refuses a tree that contains the asker's own department, which would delete the
                // asker too. A department manager can therefore remove only departments strictly
                // below its own.
                if (d == nullptr || d->parentId == 0 || InTree(fixture_, askerDep, d->id))
                    return refuse(answer, Msg::Remove_Member_Department_Resp, kErrBadRequest);
                if (!mayManage(d->id))
                    return refuse(answer, Msg::Remove_Member_Department_Resp, kErrNoRight);
                RemoveDepartmentTree(fixture_, d->id);
            } else {
                const FixtureMember* m = FindMember(fixture_, request.delid());
                // Members cannot remove themselves, which matches the rule for departments above.
                if (m == nullptr || m->id == c.memberId)
                    return refuse(answer, Msg::Remove_Member_Department_Resp, kErrBadRequest);
                if (!mayManage(m->departmentId))
                    return refuse(answer, Msg::Remove_Member_Department_Resp, kErrNoRight);
                // The id is copied first because remove_if shifts elements while it runs, and `m`
                // points into that same vector.
                const int gone = m->id;
                fixture_.members.erase(
                    std::remove_if(fixture_.members.begin(), fixture_.members.end(),
                                   [gone](const FixtureMember& x) { return x.id == gone; }),
                    fixture_.members.end());
            }
            answer.set_result(true);
            ToEveryoneSignedIn(Msg::Remove_Member_Department_Resp, Body(answer));
            return true;
        }
        case Msg::Modify_Member_Info: {
            OrganizePack::ModifyMemberInfo request;
            OrganizePack::ModifyMemberInfoResp answer;
            // This is the asker; the member being changed goes into the modify id.
            answer.set_memid(c.memberId);
            answer.set_modifyid(0);
            answer.set_realname("");
            answer.set_sex(Msg::male);
            answer.set_authid(0);
            if (!request.ParseFromString(body))
                return refuse(answer, Msg::Modify_Member_Info_Resp, kErrBadRequest);
            answer.set_modifyid(request.modifyid());
            FixtureMember* m = FindMember(fixture_, request.modifyid());
            const FixtureAuthority* authority = FindAuthority(fixture_, request.authid());
            if (m == nullptr || !ValidName(request.realname()) || authority == nullptr)
                return refuse(answer, Msg::Modify_Member_Info_Resp, kErrBadRequest);
            // A department manager may not give a member the right over the whole company, but may
            // send back the authority the member already has. Editing the phone number of a member
            // who holds 10000 passes when the request repeats 10000.
            if (!mayManage(m->departmentId) || (!wholeCompany && authority->id != m->authId &&
                                                Grants(authority->rights, kRightManageCompany)))
                return refuse(answer, Msg::Modify_Member_Info_Resp, kErrNoRight);
            m->realName = request.realname();
            m->sex = request.sex() == Msg::female ? 1 : 0;
            // A member does not change its own authority.
            const bool newAuthority = m->id != c.memberId && m->authId != authority->id;
            // The flag had to be worked out before this block, because the assignment makes both
            // ids equal. For the asker's own record the requested authority is ignored without a
            // refusal, and the answer reports the one kept.
            if (m->id != c.memberId) {
                m->authId = authority->id;
                m->authString = authority->rights;
            }
            // The record is replaced as a whole: a text left out of the request reads as empty and
            // clears the stored one.
            m->job = request.job();
            m->email = request.email();
            m->workTel = request.worktel();
            m->tel = request.tel();
            m->birthday = request.birthday();
            m->introduce = request.introduce();
            answer.set_result(true);
            answer.set_realname(m->realName);
            answer.set_sex(m->sex == 1 ? Msg::female : Msg::male);
            answer.set_authid(m->authId);
            // Pairs each stored text with its setter, so one loop can leave out the empty ones.
            // The declared type of the pair also picks the setter overload that takes a const
            // string reference.
            const std::pair<const std::string*,
                            void (OrganizePack::ModifyMemberInfoResp::*)(const std::string&)>
                texts[] = {{&m->job, &OrganizePack::ModifyMemberInfoResp::set_job},
                           {&m->email, &OrganizePack::ModifyMemberInfoResp::set_email},
                           {&m->workTel, &OrganizePack::ModifyMemberInfoResp::set_worktel},
                           {&m->tel, &OrganizePack::ModifyMemberInfoResp::set_tel},
                           {&m->birthday, &OrganizePack::ModifyMemberInfoResp::set_birthday},
                           {&m->introduce, &OrganizePack::ModifyMemberInfoResp::set_introduce}};
            for (const auto& text : texts)
                if (!text.first->empty())
                    (answer.*text.second)(*text.first);
            ToEveryoneSignedIn(Msg::Modify_Member_Info_Resp, Body(answer));
            // The broadcast names the new authority only by id, so the member concerned is sent
            // the rights string separately.
            if (newAuthority)
                TellRights(m->id);
            return true;
        }
        case Msg::Modify_Department_Info: {
            OrganizePack::ModifyDepartmentInfo request;
            OrganizePack::ModifyDepartmentInfoResp answer;
            answer.set_memid(c.memberId);
            answer.set_depid(0);
            answer.set_depname("");
            if (!request.ParseFromString(body))
                return refuse(answer, Msg::Modify_Department_Info_Resp, kErrBadRequest);
            answer.set_depid(request.depid());
            answer.set_depname(request.depname());
            FixtureDepartment* d = FindDepartment(fixture_, request.depid());
            // An unknown department is caught here, so the refusal after this one can only mean a
            // missing right.
            if (d == nullptr || !ValidName(request.depname()) ||
                Utf8Chars(request.depdetail()) > kMaxDetailChars)
                return refuse(answer, Msg::Modify_Department_Info_Resp, kErrBadRequest);
            if (!mayManage(d->id))
                return refuse(answer, Msg::Modify_Department_Info_Resp, kErrNoRight);
            // All texts are replaced, and one left out of the request is cleared. The parent and
            // the sort position are not touched; those change through the move request.
            d->name = request.depname();
            d->address = request.depaddr();
            d->tel = request.deptel();
            d->website = request.depwebsite();
            d->phone = request.depphone();
            d->detail = request.depdetail();
            answer.set_result(true);
            answer.clear_errcode();
            // Goes through DepartInfo so that the rule for leaving out empty texts stays in one
            // place, then copies over what is set.
            Msg::DepartInfo info;
            FillDepartInfo(*d, &info);
            if (info.has_depaddr())
                answer.set_depaddr(info.depaddr());
            if (info.has_deptel())
                answer.set_deptel(info.deptel());
            if (info.has_depwebsite())
                answer.set_depwebsite(info.depwebsite());
            if (info.has_depphone())
                answer.set_depphone(info.depphone());
            if (info.has_depdetail())
                answer.set_depdetail(info.depdetail());
            ToEveryoneSignedIn(Msg::Modify_Department_Info_Resp, Body(answer));
            return true;
        }
        case Msg::Modify_Member_Password: {
            OrganizePack::ModifyMemberPassword request;
            OrganizePack::ModifyMemberPassword_Resp answer;
            answer.set_modifyid(0);
            if (!request.ParseFromString(body))
                return refuse(answer, Msg::Modify_Member_Password_Resp, kErrBadRequest);
            answer.set_modifyid(request.modifyid());
            FixtureMember* m = FindMember(fixture_, request.modifyid());
            if (m == nullptr || !ValidDigest(request.password()))
                return refuse(answer, Msg::Modify_Member_Password_Resp, kErrBadRequest);
            // This holds for the asker's own password too: without a managing right over its own
            // department, the request is refused.
            if (!mayManage(m->departmentId))
                return refuse(answer, Msg::Modify_Member_Password_Resp, kErrNoRight);
            m->passwordDigest = request.password();
            // Only the asker learns of it: nothing the other clients show changes.
            answer.set_result(true);
            Send(c, Msg::Modify_Member_Password_Resp, Body(answer));
            return true;
        }
        case Msg::Get_All_Member_By_Admin: {
            OrganizePack::GetAllMemberByAdminResp answer;
            // The request body is not read, as the answer depends only on who asks.
            if (!wholeCompany && !ownDepartment)
                return refuse(answer, Msg::Get_All_Member_By_Admin_Resp, kErrNoRight);
            // Authorities and members are gathered in one message, which is serialized and
            // compressed into a single field of the answer. Authorities go along so the client can
            // resolve each member's authority id.
            Msg::RepeatUserInfoByAdmin list;
            for (const auto& a : fixture_.authorities) {
                Msg::AuthStrInfo* info = list.add_allauth();
                info->set_authid(static_cast<uint32_t>(a.id));
                info->set_authname(a.name);
                info->set_authstr(a.rights);
            }
            for (const auto& m : fixture_.members) {
                Msg::UserInfoByAdmin* info = list.add_allmeminfo();
                info->set_memid(m.id);
                // The company suffix is put back on here, the reverse of what adding a member
                // strips off.
                info->set_username(m.account + "@" + std::to_string(fixture_.companyId));
                info->set_authid(m.authId);
                const std::pair<const std::string*, void (Msg::UserInfoByAdmin::*)(const std::string&)>
                    texts[] = {{&m.job, &Msg::UserInfoByAdmin::set_job},
                               {&m.workTel, &Msg::UserInfoByAdmin::set_worktel},
                               {&m.introduce, &Msg::UserInfoByAdmin::set_introduce},
                               {&m.email, &Msg::UserInfoByAdmin::set_eamil},
                               {&m.tel, &Msg::UserInfoByAdmin::set_tel},
                               {&m.birthday, &Msg::UserInfoByAdmin::set_birthday},
                               {&m.depHide, &Msg::UserInfoByAdmin::set_dephide}};
                for (const auto& text : texts)
                    if (!text.first->empty())
                        (info->*text.second)(*text.first);
            }
            answer.set_result(true);
            answer.set_reldata(OrganizeBody::Deflate(Body(list)));
            if (HasPushSettings())
                FillPushSettings(answer.mutable_pushinfo());
            Send(c, Msg::Get_All_Member_By_Admin_Resp, Body(answer));
            return true;
        }
        case Msg::Add_Organize_Auth_Info: {
            OrganizePack::AddOrganizeAuthInfo request;
            OrganizePack::AddOrganizeAuthInfoResp answer;
            if (!request.ParseFromString(body))
                return refuse(answer, Msg::Add_Organize_Auth_Info_Resp, kErrBadRequest);
            if (!wholeCompany)
                return refuse(answer, Msg::Add_Organize_Auth_Info_Resp, kErrNoRight);
            if (!ValidName(request.authname()))
                return refuse(answer, Msg::Add_Organize_Auth_Info_Resp, kErrBadRequest);
            if (!ValidRights(request.authstr()))
                return refuse(answer, Msg::Add_Organize_Auth_Info_Resp, kErrRightsLength);
            // The first custom id is the floor, so a list with only the two fixed entries gives
            // 10002. If the largest id is 10004 the new one is 10005.
            int next = kFirstCustomAuthId;
            for (const auto& a : fixture_.authorities)
                next = std::max(next, a.id + 1);
            fixture_.authorities.push_back({next, request.authname(), request.authstr()});
            answer.set_result(true);
            Msg::AuthStrInfo* info = answer.mutable_authinfo();
            info->set_authid(static_cast<uint32_t>(next));
            info->set_authname(request.authname());
            info->set_authstr(request.authstr());
            ToEveryoneSignedIn(Msg::Add_Organize_Auth_Info_Resp, Body(answer));
            return true;
        }
        case Msg::Modify_Organize_Auth_Info: {
            OrganizePack::ModifyOrganizeAuthInfo request;
            OrganizePack::ModifyOrganizeAuthInfoResp answer;
            // `echo` points into the answer, so whatever is written through it shows up in
            // refusals as well as in the final answer. After parsing, a refusal returns the
            // asker's own values.
            Msg::AuthStrInfo* echo = answer.mutable_authinfo();
            echo->set_authid(0);
            echo->set_authstr("");
            echo->set_authname("");
            if (!request.ParseFromString(body))
                return refuse(answer, Msg::Modify_Organize_Auth_Info_Resp, kErrBadRequest);
            *echo = request.authinfo();
            const int id = static_cast<int>(request.authinfo().authid());
            auto found = std::find_if(fixture_.authorities.begin(), fixture_.authorities.end(),
                                      [id](const FixtureAuthority& a) { return a.id == id; });
            if (!wholeCompany)
                return refuse(answer, Msg::Modify_Organize_Auth_Info_Resp, kErrNoRight);
            // The two fixed authorities cannot be changed. An unknown id is caught by the same
            // test, before the iterator is dereferenced.
            if (found == fixture_.authorities.end() || id == kAdminAuthId || id == kDefaultAuthId)
                return refuse(answer, Msg::Modify_Organize_Auth_Info_Resp, kErrBadRequest);
            if (!ValidRights(request.authinfo().authstr()))
                return refuse(answer, Msg::Modify_Organize_Auth_Info_Resp, kErrRightsLength);
            found->rights = request.authinfo().authstr();
            // The name stays the server's: the answer says which authority changed and how.
            echo->set_authname(found->name);
            // Each member carries its own copy of the rights, and the checks read that copy, so
            // changing the authority alone would have no effect on what its holders may do.
            for (auto& m : fixture_.members)
                if (m.authId == id)
                    m.authString = found->rights;
            answer.set_result(true);
            // This broadcast already contains the new rights string, so the holders need no
            // message of their own.
            ToEveryoneSignedIn(Msg::Modify_Organize_Auth_Info_Resp, Body(answer));
            return true;
        }
        case Msg::Delete_Organize_Auth_Info: {
            OrganizePack::DeleteOrganizeAuthInfo request;
            OrganizePack::DeleteOrganizeAuthInfoResp answer;
            answer.set_authid(0);
            if (!request.ParseFromString(body))
                return refuse(answer, Msg::Delete_Organize_Auth_Info_Resp, kErrBadRequest);
            answer.set_authid(request.authid());
            const int id = request.authid();
            if (!wholeCompany)
                return refuse(answer, Msg::Delete_Organize_Auth_Info_Resp, kErrNoRight);
            if (FindAuthority(fixture_, id) == nullptr || id == kAdminAuthId || id == kDefaultAuthId)
                return refuse(answer, Msg::Delete_Organize_Auth_Info_Resp, kErrBadRequest);
            auto& all = fixture_.authorities;
            all.erase(std::remove_if(all.begin(), all.end(),
                                     [id](const FixtureAuthority& a) { return a.id == id; }),
                      all.end());
            // Looked up after the erase, because erasing shifts the later elements and a pointer
            // taken earlier could refer to a different authority.
            const FixtureAuthority* fallback = FindAuthority(fixture_, kDefaultAuthId);
            std::vector<int> moved;
            for (auto& m : fixture_.members) {
                if (m.authId == id) {
                    m.authId = kDefaultAuthId;
                    m.authString = fallback != nullptr ? fallback->rights : std::string();
                    // The ids are collected so that the personal messages can follow the
                    // broadcast: clients first hear that the authority is gone, then which one
                    // they hold now.
                    moved.push_back(m.id);
                }
            }
            answer.set_result(true);
            ToEveryoneSignedIn(Msg::Delete_Organize_Auth_Info_Resp, Body(answer));
            // The moved members' clients learn the rights of the authority they hold now.
            for (int memberId : moved)
                TellRights(memberId);
            return true;
        }
        case Msg::Modify_Department_Hide_Info: {
            OrganizePack::ModifyDepartmentHideInfo request;
            OrganizePack::ModifyDepartmentHideInfoResp answer;
            if (!request.ParseFromString(body))
                return refuse(answer, Msg::Modify_Department_Hide_Info_Resp, kErrBadRequest);
            if (!wholeCompany)
                return refuse(answer, Msg::Modify_Department_Hide_Info_Resp, kErrNoRight);
            // Each id once; a list longer than the company is a list of repeats and is refused whole.
            if (static_cast<size_t>(request.hidedep_size()) > fixture_.departments.size() ||
                static_cast<size_t>(request.modifyid_size()) > fixture_.members.size())
                return refuse(answer, Msg::Modify_Department_Hide_Info_Resp, kErrBadRequest);
            std::unordered_set<int> hiddenIds;
            for (int id : request.hidedep()) {
                const FixtureDepartment* d = FindDepartment(fixture_, id);
                // An id listed twice is refused with the same code as an unknown one, because the
                // second insert fails.
                if (d == nullptr || !hiddenIds.insert(id).second)
                    return refuse(answer, Msg::Modify_Department_Hide_Info_Resp, kErrUnknownDepartment);
                // The top department contains all those below it, so it cannot be put on a hidden
                // list.
                if (d->parentId == 0)
                    return refuse(answer, Msg::Modify_Department_Hide_Info_Resp, kErrBadRequest);
            }
            for (int id : request.modifyid()) {
                const FixtureMember* m = FindMember(fixture_, id);
                if (m == nullptr)
                    return refuse(answer, Msg::Modify_Department_Hide_Info_Resp, kErrUnknownMember);
                // Climbs from the member's department towards the top. If 3 is to be hidden and
                // the member sits in 7 below 3, the whole request is refused, including for the
                // other members it names.
                for (int hiddenId : hiddenIds)
                    if (InTree(fixture_, m->departmentId, hiddenId))
                        return refuse(answer, Msg::Modify_Department_Hide_Info_Resp, kErrOwnDepartment);
            }
            // Ids are joined in the order of the request with a comma after each, so 4 and 9 give
            // "4,9,". An empty list gives an empty string, which lifts the hiding for the named
            // members.
            std::string hidden;
            for (int id : request.hidedep())
                hidden += std::to_string(id) + ",";
            // Runs only after every department and member has passed. The new string replaces the
            // old one and is not merged with it, so a request must list everything that is to stay
            // hidden.
            for (int id : request.modifyid())
                if (FixtureMember* m = FindMember(fixture_, id))
                    m->depHide = hidden;
            answer.set_result(true);
            *answer.mutable_modifyid() = request.modifyid();
            *answer.mutable_hidedep() = request.hidedep();
            ToEveryoneSignedIn(Msg::Modify_Department_Hide_Info_Resp, Body(answer));
            return true;
        }
        default:
            // 1401 to 1403 are chat traffic and answered elsewhere.
            return false;
    }
}

}  // namespace testserver
