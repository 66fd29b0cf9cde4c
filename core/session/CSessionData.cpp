/*
 * Holds the signed-in user's data in one UI-thread singleton: the organisation in two indexed
 * COrgLists, the other records in owned lists that take over the raw pointers handed to them.
 * Lookups return borrowed pointers, which end with the removal of the record or the clearing of
 * its list. Departments and members refer to each other by id, so the tree walks carry their own
 * guard against cycles. Departments marked hidden are moved with their members into withheld
 * lists, and must be put back before the whole organisation is changed or the marks are replaced.
 */
#include "core/session/CSessionData.h"

#include <algorithm>
#include <cwctype>
#include <unordered_set>
#include <vector>

#include <win32/ui_thread.h>

#include "Msg.pb.h"

namespace {

// Walks from the front, so among several matches the earliest in the list is returned, and null
// when there is none.
template <typename Record, typename Key>
Record* FindBy(const COwnedList<Record>& list, Key key) {
    for (Record* record : list) {
        if (key(*record)) {
            return record;
        }
    }
    return nullptr;
}

template <typename Record>
Record* FindById(const COwnedList<Record>& list, int Record::*key, int id) {
    return FindBy(list, [key, id](const Record& record) { return record.*key == id; });
}

// Appends the record unless one with its id is listed already.
template <typename Record>
bool AddUnique(COwnedList<Record>& list, Record* record, int Record::*key) {
    // On false the list has taken nothing over: a new record refused because of its id is still
    // the caller's to free. On true the list owns it.
    if (!record || FindById(list, key, record->*key)) {
        return false;
    }
    list.push_back(std::unique_ptr<Record>(record));
    return true;
}

template <typename Record>
void DeleteAll(COwnedList<Record>& list) {
    list.clear();
}

// Removes and deletes the first record that matches.
template <typename Record>
void RemoveFirst(COwnedList<Record>& list, int Record::*key, int id) {
    list.EraseFirst([key, id](const Record& record) { return record.*key == id; });
}

// Orders a vector of pointers, so the owning list keeps its arrival order. Records A, B, C with
// SortId 2, 1, 2 come out as B, A, C.
template <typename Record>
std::vector<Record*> SortedBySortId(std::vector<Record*> records) {
    if (records.size() < 2) {
        return records;
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const Record* a, const Record* b) { return a->SortId < b->SortId; });
    return records;
}

template <typename Record>
void CopyRecord(const Record& from, Record& to) {
    // Clear drops fields that the source does not have, which MergeFrom alone would leave
    // standing. When both are the same record, Clear would wipe the source before it is read,
    // hence the test.
    if (&from != &to) {
        to.Clear();
        to.MergeFrom(from);
    }
}

// Lets callers pass null for a count they do not want.
void SetOut(int* out, int value) {
    if (out) {
        *out = value;
    }
}

}  // namespace

CSessionData& CSessionData::Instance() {
    KORVANE_DCHECK_UI_THREAD();
    // Built on the first call and kept until the process ends; signing out empties it through
    // ClearForLogout instead of replacing it.
    static CSessionData instance;
    return instance;
}

// The three protocol records exist from the start and are later overwritten in place, so methods
// such as HasRight dereference them without a null check.
CSessionData::CSessionData()
    : m_myUserInfo(std::make_unique<Msg::UserInfo>()),
      m_myCompanyInfo(std::make_unique<Msg::CompanyInfo>()),
      m_pushSetInfo(std::make_unique<Msg::PushSetInfo>()) {}

// Replaces the whole record, including the dephide text, but moves no departments: that text takes
// effect when WithholdHidden next runs.
void CSessionData::SetMyUserInfo(const Msg::UserInfo& info) {
    KORVANE_DCHECK_UI_THREAD();
    CopyRecord(info, *m_myUserInfo);
}
void CSessionData::SetMyCompanyInfo(const Msg::CompanyInfo& info) {
    KORVANE_DCHECK_UI_THREAD();
    CopyRecord(info, *m_myCompanyInfo);
}
void CSessionData::SetPushSetInfo(const Msg::PushSetInfo& info) {
    KORVANE_DCHECK_UI_THREAD();
    CopyRecord(info, *m_pushSetInfo);
}

void CSessionData::ApplySignIn(const Msg::UserInfo& user, const Msg::CompanyInfo& company) {
    KORVANE_DCHECK_UI_THREAD();
    SetMyUserInfo(user);
    SetMyCompanyInfo(company);
}

CSessionData::~CSessionData() {
    ClearAuthRecords();
    ClearUserInfosByAdmin();
    ClearOrganization();
    ClearCommunities();
    ClearDiscGroups();
    ClearContactGroups();
    ClearUserBriefs();
    ClearTempUsers();
}

bool CSessionData::HasRight(unsigned index) const {
    KORVANE_DCHECK_UI_THREAD();
    // An absent rights string is passed as null, not as empty text, so that RightsStringGrants can
    // tell the two cases apart.
    return RightsStringGrants(m_myUserInfo->has_authstr() ? &m_myUserInfo->authstr() : nullptr, index);
}

// Takes ownership without looking for a duplicate AuthId. If two records share an id, finding,
// changing and removing all act on the earlier one, and one removal leaves the other listed.
void CSessionData::AddAuthRecord(CAuthRecord* record) {
    KORVANE_DCHECK_UI_THREAD();
    if (record) {
        m_authRecords.push_back(std::unique_ptr<CAuthRecord>(record));
    }
}

CAuthRecord* CSessionData::FindAuthRecord(int authId) const {
    KORVANE_DCHECK_UI_THREAD();
    return FindById(m_authRecords, &CAuthRecord::AuthId, authId);
}

void CSessionData::SetAuthRecordString(int authId, const std::string& rights) {
    KORVANE_DCHECK_UI_THREAD();
    if (CAuthRecord* record = FindAuthRecord(authId)) {
        record->SetAuthString(rights);
    }
}

void CSessionData::RemoveAuthRecord(int authId) {
    KORVANE_DCHECK_UI_THREAD();
    RemoveFirst(m_authRecords, &CAuthRecord::AuthId, authId);
}

void CSessionData::ClearAuthRecords() {
    KORVANE_DCHECK_UI_THREAD();
    DeleteAll(m_authRecords);
}

CUserInfoByAdmin* CSessionData::FindUserInfoByAdmin(int memId) const {
    KORVANE_DCHECK_UI_THREAD();
    const auto it = m_userInfoByAdminOfId.find(memId);
    return it == m_userInfoByAdminOfId.end() ? nullptr : it->second;
}

// Takes ownership in either case. When the MemId is already listed, the listed record receives the
// new contents, the argument is deleted and the caller's pointer is redirected to the listed
// record, so pointers handed out earlier stay valid. The caller must not free the record
// afterwards, and any other copy it kept of the old pointer is dead.
void CSessionData::AddOrUpdateUserInfoByAdmin(CUserInfoByAdmin*& record) {
    KORVANE_DCHECK_UI_THREAD();
    if (!record) {
        return;
    }
    if (CUserInfoByAdmin* listed = FindUserInfoByAdmin(record->MemId)) {
        // Passing in the listed record itself must do nothing: deleting it would free an object
        // the list still owns.
        if (listed != record) {
            listed->Assign(*record);
            delete record;
            record = listed;
        }
        return;
    }
    m_userInfosByAdmin.push_back(std::unique_ptr<CUserInfoByAdmin>(record));
    // The index key is read from MemId here, once. A listed record whose MemId changed later would
    // still be found only under its old id.
    m_userInfoByAdminOfId.emplace(record->MemId, record);
}

bool CSessionData::HasAdminUserName(const std::wstring& account) const {
    KORVANE_DCHECK_UI_THREAD();
    auto lower = [](std::wstring text) {
        for (wchar_t& c : text) {
            c = static_cast<wchar_t>(towlower(static_cast<wint_t>(c)));
        }
        return text;
    };
    // Both sides are lowered one character at a time with towlower, so "Anna" matches "ANNA". A
    // record without a UserName never matches, not even an empty account.
    const std::wstring wanted = lower(account);
    return FindBy(m_userInfosByAdmin, [&](const CUserInfoByAdmin& record) {
               return record.UserName && lower(*record.UserName) == wanted;
           }) != nullptr;
}

void CSessionData::ReplaceUserAuthId(int oldAuthId, int newAuthId) {
    KORVANE_DCHECK_UI_THREAD();
    // Goes on after the first match, because several users can hold the same AuthId: with 3, 5, 3
    // a change from 3 to 7 gives 7, 5, 7.
    for (CUserInfoByAdmin* record : m_userInfosByAdmin) {
        if (record->AuthId == oldAuthId) {
            record->AuthId = newAuthId;
        }
    }
}

void CSessionData::ClearUserInfosByAdmin() {
    KORVANE_DCHECK_UI_THREAD();
    // The index holds plain pointers into the list, so it is emptied before the records are freed.
    m_userInfoByAdminOfId.clear();
    DeleteAll(m_userInfosByAdmin);
}

// Drops the listed records but keeps the user, company and push-set records, which stay readable
// until the next setter call overwrites them.
void CSessionData::ClearForLogout() {
    KORVANE_DCHECK_UI_THREAD();
    ClearAuthRecords();
    ClearOrganization();
    ClearUserBriefs();
    ClearCommunities();
    ClearDiscGroups();
    ClearUserInfosByAdmin();
    ClearContactGroups();
    ClearTempUsers();
}

void CSessionData::SetEveryoneOffline() {
    KORVANE_DCHECK_UI_THREAD();
    SetAllMembersOffline();
    SetAllUserBriefsOffline();
    SetAllTempUsersOffline();
}

void CSessionData::ClearOrganization() {
    KORVANE_DCHECK_UI_THREAD();
    m_departments.Clear();
    m_members.Clear();
    // Withheld records belong to the same organisation; if they stayed, the next RestoreWithheld
    // would append them to whatever organisation is loaded afterwards.
    m_withheldDepartments.clear();
    m_withheldMembers.clear();
    // The pointer is borrowed from the member list just freed, so it must be reset along with it.
    m_myMember = nullptr;
}

COrgDepData* CSessionData::GetRootDepartment() const {
    KORVANE_DCHECK_UI_THREAD();
    // The root is the first department in list order filed under parent 0; null while no such
    // department is loaded.
    return m_departments.FirstInGroup(0);
}

COrgDepData* CSessionData::FindDepartment(int depId) const {
    KORVANE_DCHECK_UI_THREAD();
    return m_departments.First(depId);
}

COrgMemData* CSessionData::FindMember(int memId) const {
    KORVANE_DCHECK_UI_THREAD();
    return m_members.First(memId);
}

void CSessionData::GetDepartmentName(int depId, std::wstring& out) const {
    KORVANE_DCHECK_UI_THREAD();
    const COrgDepData* department = FindDepartment(depId);
    // An unknown or nameless department leaves the output text as it was, so the caller can put a
    // default there beforehand.
    if (department && department->Name) {
        out = *department->Name;
    }
}

int CSessionData::GetMemberDepId(int memId) const {
    KORVANE_DCHECK_UI_THREAD();
    const COrgMemData* member = FindMember(memId);
    // A result of 0 can mean an unknown member as well as a member whose DepId is 0.
    return member ? member->DepId : 0;
}

int CSessionData::GetMaxChildDepartmentSortId(int parentId) const {
    KORVANE_DCHECK_UI_THREAD();
    // The search starts at 1, so a parent without children, or one whose children all have smaller
    // values, yields 1. Children with SortId 4, 9, 2 yield 9.
    int largest = 1;
    m_departments.ForEachInGroup(
        parentId, [&](const COrgDepData* child) { largest = std::max(largest, child->SortId); });
    return largest;
}

int CSessionData::GetMaxMemberSortId(int depId) const {
    KORVANE_DCHECK_UI_THREAD();
    // Has the same floor of 1 as the departments; only members filed directly under the department
    // count.
    int largest = 1;
    m_members.ForEachInGroup(depId,
                             [&](const COrgMemData* member) { largest = std::max(largest, member->SortId); });
    return largest;
}

// Children in list order, then stably by SortId: ties keep the list's order.
std::vector<COrgDepData*> CSessionData::SortedChildren(int parentId) const {
    std::vector<COrgDepData*> children;
    m_departments.ForEachInGroup(parentId, [&](COrgDepData* child) { children.push_back(child); });
    return SortedBySortId(std::move(children));
}

// Appends the direct children to the output in SortId order without clearing what it already
// holds.
void CSessionData::GetChildDepartments(int parentId, std::list<COrgDepData*>& out) const {
    KORVANE_DCHECK_UI_THREAD();
    for (COrgDepData* child : SortedChildren(parentId)) {
        out.push_back(child);
    }
}

// Appends only the members filed directly under the department, in ascending SortId;
// GetSubtreeMembers covers the departments below as well.
void CSessionData::GetDepartmentMembers(int depId, std::list<COrgMemData*>& out) const {
    KORVANE_DCHECK_UI_THREAD();
    std::vector<COrgMemData*> members;
    m_members.ForEachInGroup(depId, [&](COrgMemData* member) { members.push_back(member); });
    for (COrgMemData* member : SortedBySortId(std::move(members))) {
        out.push_back(member);
    }
}

// Depth first from the department, children in ascending SortId: enter(depId) before a department's
// children are read, leave(depId) after its last child is done. Each department id is visited once,
// so parent links that form a cycle cannot make a walk run forever or count a member twice; the walk
// keeps its own stack, so a very deep organisation cannot exhaust the thread's.
template <typename Enter, typename Leave>
void CSessionData::WalkTree(int depId, Enter enter, Leave leave) const {
    // Children are kept by id: a walk that removes records must not hold pointers to them.
    struct Frame {
        int depId;
        std::vector<int> children;
        size_t next;
    };
    std::unordered_set<int> visited;
    std::vector<Frame> stack;
    auto open = [&](int id) {
        // An id is marked before anything else happens to it, so a second arrival, through a cycle
        // or a duplicate record, triggers neither enter nor leave.
        if (!visited.insert(id).second) {
            return;
        }
        enter(id);
        Frame frame{id, {}, 0};
        // The child ids are copied when the department is opened, so leave may take departments
        // out of the index while frames further down the stack are still unfinished.
        for (const COrgDepData* child : SortedChildren(id)) {
            frame.children.push_back(child->DepId);
        }
        stack.push_back(std::move(frame));
    };
    // The starting id is entered and left even when no department with it is listed. With 1 above
    // 2 and 3, and 2 above 4, the calls are enter 1, 2, 4, leave 4, 2, enter 3, leave 3, leave 1.
    open(depId);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.children.size()) {
            const int child = top.children[top.next++];
            open(child);  // may grow the stack: top is not used after this
        } else {
            // The id is copied out first because pop_back destroys the frame that top refers to.
            const int done = top.depId;
            stack.pop_back();
            leave(done);
        }
    }
}

// Departments come in walk order, but the members within each one stay in list order and are not
// sorted by SortId as in GetDepartmentMembers. The output is appended to, not cleared.
void CSessionData::GetSubtreeMembers(int depId, std::list<COrgMemData*>& out) const {
    KORVANE_DCHECK_UI_THREAD();
    WalkTree(
        depId,
        [&](int id) { m_members.ForEachInGroup(id, [&](COrgMemData* member) { out.push_back(member); }); },
        [](int) {});
}

size_t CSessionData::CountOwnMembers(int depId) const {
    KORVANE_DCHECK_UI_THREAD();
    // Read from the group's item count less its holes, without a walk; members of lower
    // departments are not included.
    return m_members.GroupSize(depId);
}

int CSessionData::CountDepartmentMembers(int depId, int* online) const {
    KORVANE_DCHECK_UI_THREAD();
    // A count does not depend on the order of the walk, so it skips the sorting.
    int total = 0;
    int onlineCount = 0;
    std::unordered_set<int> visited;
    std::vector<int> pending{depId};
    while (!pending.empty()) {
        const int id = pending.back();
        pending.pop_back();
        // An id can be pushed more than once through duplicate records or a parent cycle; testing
        // it when popped makes its members count once.
        if (!visited.insert(id).second) {
            continue;
        }
        total += static_cast<int>(m_members.GroupSize(id));
        m_members.ForEachInGroup(id, [&](const COrgMemData* member) {
            if (member->IsOnline()) {
                ++onlineCount;
            }
        });
        m_departments.ForEachInGroup(id, [&](const COrgDepData* child) { pending.push_back(child->DepId); });
    }
    SetOut(online, onlineCount);
    return total;
}

bool CSessionData::IsDepartmentInTree(int depId, int ancestorId) const {
    KORVANE_DCHECK_UI_THREAD();
    const COrgDepData* department = FindDepartment(depId);
    // Climbs from the department towards the root, so a listed department counts as being in its
    // own tree. A chain without a cycle cannot be longer than the number of listed departments, so
    // the step limit ends only a climb that goes round in a circle. Otherwise the climb stops at
    // the first parent id that is not listed.
    for (size_t steps = 0; department && steps <= m_departments.Size(); ++steps) {
        if (department->DepId == ancestorId) {
            return true;
        }
        department = FindDepartment(department->ParentId);
    }
    return false;
}

bool CSessionData::IsMemberInDepartmentTree(int depId, int memId) const {
    KORVANE_DCHECK_UI_THREAD();
    const COrgMemData* member = FindMember(memId);
    // The direct comparison also covers a member whose department is not listed, where the climb
    // would find no starting point and answer false.
    return member && (member->DepId == depId || IsDepartmentInTree(member->DepId, depId));
}

void CSessionData::RemoveMember(int memId) {
    KORVANE_DCHECK_UI_THREAD();
    // The record stays alive in this local until the method returns. If several members share the
    // id, only the first is removed, and the own-member pointer is reset only when it was that
    // very record.
    std::unique_ptr<COrgMemData> member = m_members.TakeFirst(memId);
    if (member != nullptr && member.get() == m_myMember) {
        m_myMember = nullptr;
    }
}

void CSessionData::RemoveDepartmentTree(int depId) {
    KORVANE_DCHECK_UI_THREAD();
    // These locals become the last owners of everything taken, so the departments and members are
    // freed on return.
    std::vector<std::unique_ptr<COrgDepData>> departments;
    std::vector<std::unique_ptr<COrgMemData>> members;
    TakeDepartmentTree(depId, departments, members);
}

void CSessionData::TakeDepartmentTree(int depId, std::vector<std::unique_ptr<COrgDepData>>& departments,
                                      std::vector<std::unique_ptr<COrgMemData>>& members) {
    // The departments go as one walk, each after its children. Members come off the member list
    // independently of departments, so they are taken after the walk: at once when no id among them
    // repeats, else one by one per department in walk order, as RemoveMember would at each visit.
    std::vector<int> visited;
    // Ids are noted on the way down and departments taken on the way up: for 1 above 2, visited
    // holds 1, 2 while the departments are appended as 2, 1.
    WalkTree(
        depId, [&](int id) { visited.push_back(id); },
        [&](int id) {
            if (std::unique_ptr<COrgDepData> taken = m_departments.TakeFirst(id))
                departments.push_back(std::move(taken));
        });
    // The vector may already hold members from earlier calls, since WithholdHidden passes the same
    // one for each hidden department; only those added from here on are compared below.
    const size_t first = members.size();
    // A false answer means nothing was moved, so the slower path below starts from an untouched
    // member list.
    if (!m_members.TakeGroups(visited, members)) {
        std::vector<int> memberIds;
        for (int id : visited) {
            memberIds.clear();
            // The ids are collected before any member is taken, because TakeFirst may compact or
            // erase the very group being iterated.
            m_members.ForEachInGroup(id,
                                     [&](const COrgMemData* member) { memberIds.push_back(member->MemId); });
            for (int memId : memberIds)
                if (std::unique_ptr<COrgMemData> taken = m_members.TakeFirst(memId))
                    members.push_back(std::move(taken));
        }
    }
    // Whichever path was used, the own member may be among those taken. The pointer is reset
    // because the record is no longer listed and RemoveDepartmentTree frees it right afterwards.
    for (size_t i = first; i < members.size(); ++i)
        if (members[i].get() == m_myMember)
            m_myMember = nullptr;
}

void CSessionData::SetHiddenDepartments(const std::string& depHide) {
    KORVANE_DCHECK_UI_THREAD();
    // Stored before the two steps below because WithholdHidden reads the marks from this record,
    // not from the argument.
    m_myUserInfo->set_dephide(depHide);
    // What an earlier set held back comes back first, so that a department no longer named shows again.
    RestoreWithheld();
    WithholdHidden();
}

// The callback sees the full organisation, with hidden departments included, and the marks are
// then applied to whatever it leaves behind. It must not call this method or SetHiddenDepartments
// itself: the inner call would withhold departments again while the outer change is still running.
void CSessionData::ChangeWholeOrganisation(const std::function<void()>& change) {
    KORVANE_DCHECK_UI_THREAD();
    RestoreWithheld();
    change();
    WithholdHidden();
}

void CSessionData::RestoreWithheld() {
    // Append takes over each released pointer, which leaves null owners for the clear below.
    // Restored records join the end of the list with new arrival numbers, so among equal SortIds
    // they now follow the records that were never withheld.
    for (std::unique_ptr<COrgDepData>& department : m_withheldDepartments)
        m_departments.Append(department.release());
    for (std::unique_ptr<COrgMemData>& member : m_withheldMembers)
        m_members.Append(member.release());
    m_withheldDepartments.clear();
    m_withheldMembers.clear();
}

void CSessionData::WithholdHidden() {
    // Never the company itself, nor the user's own department or one above it: the server refuses
    // such marks, and a client that hid them would hide its own user. That chain is read once, so a
    // long list of ids over a deep company stays linear.
    std::unordered_set<int> kept;
    // If the own member is not listed, there is no chain to protect and only the root department
    // is kept.
    const COrgMemData* me = FindMember(m_myUserInfo->memid());
    // The work is done in the loop's condition: insert records each department on the way up, and
    // ends the climb when an id turns up a second time, so a parent cycle cannot hold it.
    for (const COrgDepData* at = me != nullptr ? FindDepartment(me->DepId) : nullptr;
         at != nullptr && kept.insert(at->DepId).second; at = FindDepartment(at->ParentId)) {
    }
    if (const COrgDepData* root = GetRootDepartment())
        kept.insert(root->DepId);
    // Testing the marked id alone is enough, because kept holds the chain above the user's own
    // department. The lookup also skips ids that went with an earlier tree: with 7 below 5 and
    // both marked, taking 5 takes 7 along, and 7 is then no longer found.
    for (int id : CUserInfoByAdmin::HiddenDepartmentIds(m_myUserInfo->dephide()))
        if (kept.count(id) == 0 && FindDepartment(id) != nullptr)
            TakeDepartmentTree(id, m_withheldDepartments, m_withheldMembers);
}

bool CSessionData::MoveMember(int memId, int newDepId) {
    KORVANE_DCHECK_UI_THREAD();
    // Writes DepId and refiles the member in one step; setting DepId directly would leave the
    // member listed under the old department. False means the member is unknown; whether the new
    // department exists is not checked.
    return m_members.RegroupFirst(memId, newDepId) != nullptr;
}

bool CSessionData::MoveDepartment(int depId, int newParentId) {
    KORVANE_DCHECK_UI_THREAD();
    // The departments and members below move along without being touched, since they refer to this
    // department by its id, which does not change.
    return m_departments.RegroupFirst(depId, newParentId) != nullptr;
}

void CSessionData::GetAllMemberIds(std::set<int>& ids) const {
    KORVANE_DCHECK_UI_THREAD();
    // Adds to the ids already in the set. Members currently withheld are not in this list and so
    // are left out.
    for (const COrgMemData* member : m_members.List()) {
        ids.insert(member->MemId);
    }
}

void CSessionData::SetAllMembersOffline() {
    KORVANE_DCHECK_UI_THREAD();
    for (COrgMemData* member : m_members.List()) {
        member->DeskState = kStateOffline;
        member->MobileState = kStateOffline;
    }
}

bool CSessionData::AddCommunity(CCommunityData* community) {
    KORVANE_DCHECK_UI_THREAD();
    return AddUnique(m_communities, community, &CCommunityData::CId);
}

bool CSessionData::AddDiscGroup(CDiscGroupData* group) {
    KORVANE_DCHECK_UI_THREAD();
    return AddUnique(m_discGroups, group, &CDiscGroupData::DId);
}

CCommunityData* CSessionData::FindCommunity(int cid) const {
    KORVANE_DCHECK_UI_THREAD();
    return FindById(m_communities, &CCommunityData::CId, cid);
}

CDiscGroupData* CSessionData::FindDiscGroup(int did) const {
    KORVANE_DCHECK_UI_THREAD();
    return FindById(m_discGroups, &CDiscGroupData::DId, did);
}

void CSessionData::RemoveCommunity(int cid) {
    KORVANE_DCHECK_UI_THREAD();
    RemoveFirst(m_communities, &CCommunityData::CId, cid);
}

void CSessionData::RemoveDiscGroup(int did) {
    KORVANE_DCHECK_UI_THREAD();
    RemoveFirst(m_discGroups, &CDiscGroupData::DId, did);
}

void CSessionData::ClearCommunities() {
    KORVANE_DCHECK_UI_THREAD();
    DeleteAll(m_communities);
}

void CSessionData::ClearDiscGroups() {
    KORVANE_DCHECK_UI_THREAD();
    DeleteAll(m_discGroups);
}

// Counts the ids that name a known person: a colleague (when asked for) first, else an outside person
// (when asked for); unknown ids are not counted.
void CSessionData::CountIds(const std::set<int>& ids, bool colleagues, bool outsiders, int* total,
                            int* online) const {
    // The counters are added to, not reset, which lets the contact totals sum over several groups;
    // both pointers must be valid here, unlike in the public methods.
    for (int id : ids) {
        bool isOnline = false;
        // A colleague's record settles the id, so somebody who also has an outside record is
        // counted once, with the colleague's presence.
        if (const COrgMemData* member = colleagues ? FindMember(id) : nullptr) {
            isOnline = member->IsOnline();
        } else if (const CUserBriefData* person = outsiders ? FindUserBrief(id) : nullptr) {
            isOnline = person->IsOnline();
        } else {
            continue;
        }
        ++*total;
        if (isOnline) {
            ++*online;
        }
    }
}

int CSessionData::CountCommunityMembers(int cid, int* total, int* online) const {
    KORVANE_DCHECK_UI_THREAD();
    int count = 0;
    int onlineCount = 0;
    if (const CCommunityData* community = FindCommunity(cid)) {
        // With ids 1, 2 and 9, where 1 is online, 2 is offline and 9 is unknown, the total is 2
        // and the online count 1; the total can therefore be smaller than the size of MemberIds.
        CountIds(community->MemberIds, true, true, &count, &onlineCount);
    }
    SetOut(total, count);
    SetOut(online, onlineCount);
    return count;
}

int CSessionData::CountDiscGroupMembers(int did, int* total, int* online) const {
    KORVANE_DCHECK_UI_THREAD();
    int count = 0;
    int onlineCount = 0;
    // An unknown group is no error: both outputs and the result are then 0.
    if (const CDiscGroupData* group = FindDiscGroup(did)) {
        CountIds(group->MemberIds, true, true, &count, &onlineCount);
    }
    SetOut(total, count);
    SetOut(online, onlineCount);
    return count;
}

bool CSessionData::AddContactGroup(CContactGroupData* group) {
    KORVANE_DCHECK_UI_THREAD();
    return AddUnique(m_contactGroups, group, &CContactGroupData::GroupId);
}

CContactGroupData* CSessionData::FindContactGroup(int groupId) const {
    KORVANE_DCHECK_UI_THREAD();
    return FindById(m_contactGroups, &CContactGroupData::GroupId, groupId);
}

void CSessionData::RemoveContactGroup(int groupId) {
    KORVANE_DCHECK_UI_THREAD();
    RemoveFirst(m_contactGroups, &CContactGroupData::GroupId, groupId);
}

void CSessionData::ClearContactGroups() {
    KORVANE_DCHECK_UI_THREAD();
    DeleteAll(m_contactGroups);
}

int CSessionData::GetMaxContactGroupId() const {
    KORVANE_DCHECK_UI_THREAD();
    constexpr int kLowestGroupCeiling = 100;
    // Acts as a floor: groups 3 and 40, or no groups at all, give 100, while a group 120 gives
    // 120.
    int largest = kLowestGroupCeiling;
    for (const CContactGroupData* group : m_contactGroups) {
        largest = std::max(largest, group->GroupId);
    }
    return largest;
}

void CSessionData::CountInternalContacts(int* total, int* online) const {
    KORVANE_DCHECK_UI_THREAD();
    int count = 0;
    int onlineCount = 0;
    for (const CContactGroupData* group : m_contactGroups) {
        if (group->GroupType == CContactGroupData::kInternal) {
            // Each group is counted by itself, so a colleague who is in two internal groups adds 2
            // to the total.
            CountIds(group->MemberIds, true, false, &count, &onlineCount);
        }
    }
    SetOut(total, count);
    SetOut(online, onlineCount);
}

void CSessionData::CountExternalContacts(int* total, int* online) const {
    KORVANE_DCHECK_UI_THREAD();
    int count = 0;
    int onlineCount = 0;
    for (const CContactGroupData* group : m_contactGroups) {
        if (group->GroupType == CContactGroupData::kExternal) {
            // Only outside records are consulted here; an id known solely as a colleague adds
            // nothing.
            CountIds(group->MemberIds, false, true, &count, &onlineCount);
        }
    }
    SetOut(total, count);
    SetOut(online, onlineCount);
}

void CSessionData::CountContactGroupMembers(int groupId, int* total, int* online) const {
    KORVANE_DCHECK_UI_THREAD();
    int count = 0;
    int onlineCount = 0;
    if (const CContactGroupData* group = FindContactGroup(groupId)) {
        // A type that is neither constant is treated as internal here, whereas the two totals
        // above leave such a group out.
        bool external = group->GroupType == CContactGroupData::kExternal;
        CountIds(group->MemberIds, !external, external, &count, &onlineCount);
    }
    SetOut(total, count);
    SetOut(online, onlineCount);
}

bool CSessionData::AddUserBrief(CUserBriefData* person) {
    KORVANE_DCHECK_UI_THREAD();
    return AddUnique(m_userBriefs, person, &CUserBriefData::MemId);
}

bool CSessionData::AddTempUser(CTempUserData* visitor) {
    KORVANE_DCHECK_UI_THREAD();
    return AddUnique(m_tempUsers, visitor, &CTempUserData::TempId);
}

CUserBriefData* CSessionData::FindUserBrief(int memId) const {
    KORVANE_DCHECK_UI_THREAD();
    return FindById(m_userBriefs, &CUserBriefData::MemId, memId);
}

CTempUserData* CSessionData::FindTempUser(int tempId) const {
    KORVANE_DCHECK_UI_THREAD();
    return FindById(m_tempUsers, &CTempUserData::TempId, tempId);
}

void CSessionData::ClearUserBriefs() {
    KORVANE_DCHECK_UI_THREAD();
    DeleteAll(m_userBriefs);
}

void CSessionData::ClearTempUsers() {
    KORVANE_DCHECK_UI_THREAD();
    DeleteAll(m_tempUsers);
}

void CSessionData::SetAllUserBriefsOffline() {
    KORVANE_DCHECK_UI_THREAD();
    for (CUserBriefData* person : m_userBriefs) {
        person->DeskState = kStateOffline;
        person->MobileState = kStateOffline;
    }
}

// A visitor has a single State instead of the separate desktop and mobile states of members and
// outside persons.
void CSessionData::SetAllTempUsersOffline() {
    KORVANE_DCHECK_UI_THREAD();
    for (CTempUserData* visitor : m_tempUsers) {
        visitor->State = kStateOffline;
    }
}

// The result points into the record itself: it must be used or copied before the name is changed
// or the record removed. Null means that the person is unknown or has no name.
const std::wstring* CSessionData::FindPersonName(int memId) const {
    KORVANE_DCHECK_UI_THREAD();
    if (const COrgMemData* member = FindMember(memId)) {
        // A colleague without a name ends the search; an outside record with the same id is not
        // asked for one.
        return member->RealName ? &*member->RealName : nullptr;
    }
    if (const CUserBriefData* person = FindUserBrief(memId)) {
        return person->RealName ? &*person->RealName : nullptr;
    }
    return nullptr;
}
