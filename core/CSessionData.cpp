/*
 * Holds the records of the signed-in session: departments, members, communities, discussion
 * groups, contact groups, outside people and temporary visitors, with one list of owned pointers
 * for each. An Add call that succeeds hands the record over, and the Remove and Clear calls delete
 * it, so a pointer from a Find or Get call is good only until then. Lookups are linear scans by
 * id. The count methods match the id sets of groups against members and outside people, and the
 * walks down the department tree follow ParentId with a visited set.
 */
#include "core/CSessionData.h"

#include <algorithm>
#include <vector>

namespace {

template <typename Record, typename Key>
Record* FindBy(const std::list<Record*>& list, Key key) {
    for (Record* record : list) {
        if (key(*record)) {
            return record;
        }
    }
    return nullptr;
}

// The key is a pointer to the record's int id field, so one search serves several record types:
// &COrgDepData::DepId compares DepId, &CCommunityData::CId compares CId.
template <typename Record>
Record* FindById(const std::list<Record*>& list, int Record::*key, int id) {
    return FindBy(list, [key, id](const Record& record) { return record.*key == id; });
}

// Appends the record unless one with its id is listed already.
template <typename Record>
bool AddUnique(std::list<Record*>& list, Record* record, int Record::*key) {
    // Null is tested first because the id is read through the record. On false the list has not
    // taken the record, so the caller still owns it.
    if (!record || FindById(list, key, record->*key)) {
        return false;
    }
    list.push_back(record);
    return true;
}

template <typename Record>
void DeleteAll(std::list<Record*>& list) {
    for (Record* record : list) {
        delete record;
    }
    // Without this the list would keep pointers to deleted records.
    list.clear();
}

// Removes and deletes the first record that matches.
template <typename Record>
void RemoveFirst(std::list<Record*>& list, int Record::*key, int id) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->*key == id) {
            delete *it;
            list.erase(it);
            // Returning at once matters, because erase has invalidated the iterator the loop would
            // advance.
            return;
        }
    }
}

// Sorts a copy passed by value, so the stored list keeps its order; records with equal SortId stay
// in the order they came.
template <typename Record>
std::vector<Record*> SortedBySortId(std::vector<Record*> records) {
    std::stable_sort(records.begin(), records.end(),
                     [](const Record* a, const Record* b) { return a->SortId < b->SortId; });
    return records;
}

void SetOut(int* out, int value) {
    if (out) {
        *out = value;
    }
}

}  // namespace

CSessionData& CSessionData::Instance() {
    static CSessionData instance;
    return instance;
}

CSessionData::~CSessionData() {
    ClearOrganization();
    ClearCommunities();
    ClearDiscGroups();
    ClearContactGroups();
    ClearUserBriefs();
    ClearTempUsers();
}

void CSessionData::ClearOrganization() {
    DeleteAll(m_departments);
    DeleteAll(m_members);
    // m_myMember may point at one of the members just deleted.
    m_myMember = nullptr;
}

COrgDepData* CSessionData::GetRootDepartment() const {
    return FindBy(m_departments, [](const COrgDepData& d) { return d.ParentId == 0; });
}

COrgDepData* CSessionData::FindDepartment(int depId) const {
    return FindById(m_departments, &COrgDepData::DepId, depId);
}

COrgMemData* CSessionData::FindMember(int memId) const {
    return FindById(m_members, &COrgMemData::MemId, memId);
}

// Leaves out unchanged when the department is unknown or has no name, so the caller's initial
// value serves as the default.
void CSessionData::GetDepartmentName(int depId, std::wstring& out) const {
    const COrgDepData* department = FindDepartment(depId);
    if (department && department->Name) {
        out = *department->Name;
    }
}

int CSessionData::GetMemberDepId(int memId) const {
    const COrgMemData* member = FindMember(memId);
    return member ? member->DepId : 0;
}

int CSessionData::GetMaxChildDepartmentSortId(int parentId) const {
    // The search starts at 1, so a parent without children gives 1, as does one whose children all
    // have lower values; SortIds 3 and 7 give 7.
    int largest = 1;
    for (const COrgDepData* department : m_departments) {
        if (department->ParentId == parentId) {
            largest = std::max(largest, department->SortId);
        }
    }
    return largest;
}

int CSessionData::GetMaxMemberSortId(int depId) const {
    int largest = 1;
    for (const COrgMemData* member : m_members) {
        if (member->DepId == depId) {
            largest = std::max(largest, member->SortId);
        }
    }
    return largest;
}

// Appends direct children only, in SortId order, to whatever out already holds.
void CSessionData::GetChildDepartments(int parentId, std::list<COrgDepData*>& out) const {
    std::vector<COrgDepData*> children;
    for (COrgDepData* department : m_departments) {
        if (department->ParentId == parentId) {
            children.push_back(department);
        }
    }
    for (COrgDepData* child : SortedBySortId(children)) {
        out.push_back(child);
    }
}

void CSessionData::GetDepartmentMembers(int depId, std::list<COrgMemData*>& out) const {
    std::vector<COrgMemData*> members;
    for (COrgMemData* member : m_members) {
        if (member->DepId == depId) {
            members.push_back(member);
        }
    }
    for (COrgMemData* member : SortedBySortId(members)) {
        out.push_back(member);
    }
}

// The department walks visit each department once, so parent links that form a cycle cannot make
// them run forever or count a member twice.
void CSessionData::CollectSubtree(int depId, std::list<COrgMemData*>& out, std::set<int>& visited) const {
    if (!visited.insert(depId).second) {
        return;
    }
    // The department's own members come first, in list order, then those of its child departments,
    // which are visited in SortId order.
    for (COrgMemData* member : m_members) {
        if (member->DepId == depId) {
            out.push_back(member);
        }
    }
    std::list<COrgDepData*> children;
    GetChildDepartments(depId, children);
    for (const COrgDepData* child : children) {
        CollectSubtree(child->DepId, out, visited);
    }
}

void CSessionData::GetSubtreeMembers(int depId, std::list<COrgMemData*>& out) const {
    std::set<int> visited;
    CollectSubtree(depId, out, visited);
}

// online is raised in place through the recursion and must not be null, while the totals are
// returned and summed. A department with 2 members, 1 online, and a child with 3 members, 2
// online, returns 5 and adds 3 to online.
int CSessionData::CountSubtree(int depId, int* online, std::set<int>& visited) const {
    if (!visited.insert(depId).second) {
        return 0;
    }
    int total = 0;
    for (const COrgMemData* member : m_members) {
        if (member->DepId == depId) {
            ++total;
            if (member->IsOnline()) {
                ++*online;
            }
        }
    }
    std::list<COrgDepData*> children;
    GetChildDepartments(depId, children);
    for (const COrgDepData* child : children) {
        total += CountSubtree(child->DepId, online, visited);
    }
    return total;
}

int CSessionData::CountDepartmentMembers(int depId, int* online) const {
    // A local counter lets the walk write its count even when the caller passes null for online.
    int onlineCount = 0;
    std::set<int> visited;
    int total = CountSubtree(depId, &onlineCount, visited);
    SetOut(online, onlineCount);
    return total;
}

bool CSessionData::IsDepartmentInTree(int depId, int ancestorId) const {
    const COrgDepData* department = FindDepartment(depId);
    // The climb ends at a missing parent, or after one round more than there are departments, so a
    // cycle in the parent links cannot trap it. With 3 departments it makes at most 4 rounds. A
    // department counts as inside its own tree.
    for (size_t steps = 0; department && steps <= m_departments.size(); ++steps) {
        if (department->DepId == ancestorId) {
            return true;
        }
        department = FindDepartment(department->ParentId);
    }
    return false;
}

bool CSessionData::IsMemberInDepartmentTree(int depId, int memId) const {
    const COrgMemData* member = FindMember(memId);
    // The direct comparison also accepts a department id that has no record of its own.
    return member && (member->DepId == depId || IsDepartmentInTree(member->DepId, depId));
}

void CSessionData::RemoveMember(int memId) {
    // The pointer is dropped before the delete, and only when it names the very record about to
    // go: RemoveFirst deletes the first match, which is the one FindMember returns.
    if (m_myMember && m_myMember->MemId == memId && FindMember(memId) == m_myMember) {
        m_myMember = nullptr;
    }
    RemoveFirst(m_members, &COrgMemData::MemId, memId);
}

void CSessionData::RemoveTree(int depId, std::set<int>& visited) {
    if (!visited.insert(depId).second) {
        return;
    }
    // Ids are gathered first because RemoveMember erases from the list being walked.
    std::vector<int> memberIds;
    for (const COrgMemData* member : m_members) {
        if (member->DepId == depId) {
            memberIds.push_back(member->MemId);
        }
    }
    for (int memId : memberIds) {
        RemoveMember(memId);
    }
    std::list<COrgDepData*> children;
    GetChildDepartments(depId, children);
    // The recursive calls delete the child records, so their ids are copied before the first one
    // goes.
    std::vector<int> childIds;
    for (const COrgDepData* child : children) {
        childIds.push_back(child->DepId);
    }
    for (int childId : childIds) {
        RemoveTree(childId, visited);
    }
    // The department goes after its members and subtrees. If 1 and 2 are each other's parent,
    // removing 1 goes down to 2, stops on meeting 1 again, deletes 2 and then 1.
    RemoveFirst(m_departments, &COrgDepData::DepId, depId);
}

void CSessionData::RemoveDepartmentTree(int depId) {
    std::set<int> visited;
    RemoveTree(depId, visited);
}

void CSessionData::GetAllMemberIds(std::set<int>& ids) const {
    for (const COrgMemData* member : m_members) {
        ids.insert(member->MemId);
    }
}

void CSessionData::SetAllMembersOffline() {
    for (COrgMemData* member : m_members) {
        member->DeskState = kStateOffline;
        member->MobileState = kStateOffline;
    }
}

bool CSessionData::AddCommunity(CCommunityData* community) {
    return AddUnique(m_communities, community, &CCommunityData::CId);
}

bool CSessionData::AddDiscGroup(CDiscGroupData* group) {
    return AddUnique(m_discGroups, group, &CDiscGroupData::DId);
}

CCommunityData* CSessionData::FindCommunity(int cid) const {
    return FindById(m_communities, &CCommunityData::CId, cid);
}

CDiscGroupData* CSessionData::FindDiscGroup(int did) const {
    return FindById(m_discGroups, &CDiscGroupData::DId, did);
}

void CSessionData::RemoveCommunity(int cid) {
    RemoveFirst(m_communities, &CCommunityData::CId, cid);
}

void CSessionData::RemoveDiscGroup(int did) {
    RemoveFirst(m_discGroups, &CDiscGroupData::DId, did);
}

void CSessionData::ClearCommunities() {
    DeleteAll(m_communities);
}

void CSessionData::ClearDiscGroups() {
    DeleteAll(m_discGroups);
}

// Counts the ids that name a known person: a colleague (when asked for) first, else an outside person
// (when asked for); unknown ids are not counted.
void CSessionData::CountIds(const std::set<int>& ids, bool colleagues, bool outsiders, int* total,
                            int* online) const {
    for (int id : ids) {
        bool isOnline = false;
        // When both kinds are asked for, an id in both lists counts once, and the colleague record
        // decides whether it is online.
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
    int count = 0;
    int onlineCount = 0;
    // An unknown community gives zeros, which are also written to total and online where those are
    // not null.
    if (const CCommunityData* community = FindCommunity(cid)) {
        CountIds(community->MemberIds, true, true, &count, &onlineCount);
    }
    SetOut(total, count);
    SetOut(online, onlineCount);
    return count;
}

int CSessionData::CountDiscGroupMembers(int did, int* total, int* online) const {
    int count = 0;
    int onlineCount = 0;
    if (const CDiscGroupData* group = FindDiscGroup(did)) {
        CountIds(group->MemberIds, true, true, &count, &onlineCount);
    }
    SetOut(total, count);
    SetOut(online, onlineCount);
    return count;
}

bool CSessionData::AddContactGroup(CContactGroupData* group) {
    return AddUnique(m_contactGroups, group, &CContactGroupData::GroupId);
}

CContactGroupData* CSessionData::FindContactGroup(int groupId) const {
    return FindById(m_contactGroups, &CContactGroupData::GroupId, groupId);
}

void CSessionData::RemoveContactGroup(int groupId) {
    RemoveFirst(m_contactGroups, &CContactGroupData::GroupId, groupId);
}

void CSessionData::ClearContactGroups() {
    DeleteAll(m_contactGroups);
}

int CSessionData::GetMaxContactGroupId() const {
    constexpr int kLowestGroupCeiling = 100;
    // The result is never below 100: group ids 3 and 57 give 100, while 57 and 104 give 104.
    int largest = kLowestGroupCeiling;
    for (const CContactGroupData* group : m_contactGroups) {
        largest = std::max(largest, group->GroupId);
    }
    return largest;
}

void CSessionData::CountInternalContacts(int* total, int* online) const {
    int count = 0;
    int onlineCount = 0;
    for (const CContactGroupData* group : m_contactGroups) {
        if (group->GroupType == CContactGroupData::kInternal) {
            // Counts add up over the groups, so a colleague listed in two internal groups counts
            // twice; ids found only among outside people are skipped.
            CountIds(group->MemberIds, true, false, &count, &onlineCount);
        }
    }
    SetOut(total, count);
    SetOut(online, onlineCount);
}

void CSessionData::CountExternalContacts(int* total, int* online) const {
    int count = 0;
    int onlineCount = 0;
    for (const CContactGroupData* group : m_contactGroups) {
        if (group->GroupType == CContactGroupData::kExternal) {
            CountIds(group->MemberIds, false, true, &count, &onlineCount);
        }
    }
    SetOut(total, count);
    SetOut(online, onlineCount);
}

void CSessionData::CountContactGroupMembers(int groupId, int* total, int* online) const {
    int count = 0;
    int onlineCount = 0;
    if (const CContactGroupData* group = FindContactGroup(groupId)) {
        // The group type picks the one list to search: outside people for an external group,
        // members for any other type.
        bool external = group->GroupType == CContactGroupData::kExternal;
        CountIds(group->MemberIds, !external, external, &count, &onlineCount);
    }
    SetOut(total, count);
    SetOut(online, onlineCount);
}

bool CSessionData::AddUserBrief(CUserBriefData* person) {
    return AddUnique(m_userBriefs, person, &CUserBriefData::MemId);
}

bool CSessionData::AddTempUser(CTempUserData* visitor) {
    return AddUnique(m_tempUsers, visitor, &CTempUserData::TempId);
}

CUserBriefData* CSessionData::FindUserBrief(int memId) const {
    return FindById(m_userBriefs, &CUserBriefData::MemId, memId);
}

CTempUserData* CSessionData::FindTempUser(int tempId) const {
    return FindById(m_tempUsers, &CTempUserData::TempId, tempId);
}

void CSessionData::ClearUserBriefs() {
    DeleteAll(m_userBriefs);
}

void CSessionData::ClearTempUsers() {
    DeleteAll(m_tempUsers);
}

void CSessionData::SetAllUserBriefsOffline() {
    for (CUserBriefData* person : m_userBriefs) {
        person->DeskState = kStateOffline;
        person->MobileState = kStateOffline;
    }
}

void CSessionData::SetAllTempUsersOffline() {
    for (CTempUserData* visitor : m_tempUsers) {
        visitor->State = kStateOffline;
    }
}

// Returns a pointer into the record, good only while the record and its name remain. A member
// without a name gives null at once, without a look at the outside people.
const std::wstring* CSessionData::FindPersonName(int memId) const {
    if (const COrgMemData* member = FindMember(memId)) {
        return member->RealName ? &*member->RealName : nullptr;
    }
    if (const CUserBriefData* person = FindUserBrief(memId)) {
        return person->RealName ? &*person->RealName : nullptr;
    }
    return nullptr;
}
