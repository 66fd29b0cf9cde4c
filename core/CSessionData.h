// What the client knows about the signed-in user's organisation, contacts and groups: owned records
// in lists kept in arrival order. One instance; only the UI thread touches it, so it has no lock.
#pragma once

#include <list>
#include <set>
#include <string>

#include "core/CCommunityData.h"
#include "core/CContactGroupData.h"
#include "core/CDiscGroupData.h"
#include "core/COrgDepData.h"
#include "core/COrgMemData.h"
#include "core/CTempUserData.h"
#include "core/CUserBriefData.h"

class CSessionData {
public:
    static CSessionData& Instance();

    CSessionData() = default;
    ~CSessionData();
    CSessionData(const CSessionData&) = delete;
    CSessionData& operator=(const CSessionData&) = delete;

    // The own member record lives in the member list; null until the organisation answer names it.
    void SetMyMember(COrgMemData* member) { m_myMember = member; }
    COrgMemData* GetMyMember() const { return m_myMember; }

    // Organisation. The lists take what they are given; finders return the first record with the key.
    const std::list<COrgDepData*>& GetDepartments() const { return m_departments; }
    const std::list<COrgMemData*>& GetMembers() const { return m_members; }
    void AddDepartment(COrgDepData* department) { m_departments.push_back(department); }
    void AddMember(COrgMemData* member) { m_members.push_back(member); }
    void ClearOrganization();
    COrgDepData* GetRootDepartment() const;
    COrgDepData* FindDepartment(int depId) const;
    COrgMemData* FindMember(int memId) const;
    bool IsMember(int memId) const { return FindMember(memId) != nullptr; }
    void GetDepartmentName(int depId, std::wstring& out) const;
    int GetMemberDepId(int memId) const;
    int GetMaxChildDepartmentSortId(int parentId) const;
    int GetMaxMemberSortId(int depId) const;
    void GetChildDepartments(int parentId, std::list<COrgDepData*>& out) const;
    void GetDepartmentMembers(int depId, std::list<COrgMemData*>& out) const;
    void GetSubtreeMembers(int depId, std::list<COrgMemData*>& out) const;
    int CountDepartmentMembers(int depId, int* online) const;
    bool IsDepartmentInTree(int depId, int ancestorId) const;
    bool IsMemberInDepartmentTree(int depId, int memId) const;
    void RemoveMember(int memId);
    void RemoveDepartmentTree(int depId);
    void GetAllMemberIds(std::set<int>& ids) const;
    void SetAllMembersOffline();

    // Communities and discussion groups: one record per id; a refused record stays the caller's.
    const std::list<CCommunityData*>& GetCommunities() const { return m_communities; }
    const std::list<CDiscGroupData*>& GetDiscGroups() const { return m_discGroups; }
    bool AddCommunity(CCommunityData* community);
    bool AddDiscGroup(CDiscGroupData* group);
    CCommunityData* FindCommunity(int cid) const;
    CDiscGroupData* FindDiscGroup(int did) const;
    void RemoveCommunity(int cid);
    void RemoveDiscGroup(int did);
    void ClearCommunities();
    void ClearDiscGroups();
    int CountCommunityMembers(int cid, int* total, int* online) const;
    int CountDiscGroupMembers(int did, int* total, int* online) const;

    // Contact groups.
    const std::list<CContactGroupData*>& GetContactGroups() const { return m_contactGroups; }
    bool AddContactGroup(CContactGroupData* group);
    CContactGroupData* FindContactGroup(int groupId) const;
    void RemoveContactGroup(int groupId);
    void ClearContactGroups();
    int GetMaxContactGroupId() const;
    void CountInternalContacts(int* total, int* online) const;
    void CountExternalContacts(int* total, int* online) const;
    void CountContactGroupMembers(int groupId, int* total, int* online) const;

    // Outside persons and web visitors.
    const std::list<CUserBriefData*>& GetUserBriefs() const { return m_userBriefs; }
    const std::list<CTempUserData*>& GetTempUsers() const { return m_tempUsers; }
    bool AddUserBrief(CUserBriefData* person);
    bool AddTempUser(CTempUserData* visitor);
    CUserBriefData* FindUserBrief(int memId) const;
    CTempUserData* FindTempUser(int tempId) const;
    void ClearUserBriefs();
    void ClearTempUsers();
    void SetAllUserBriefsOffline();
    void SetAllTempUsersOffline();

    // The person behind an id, colleague first: the name the contact and member searches show.
    const std::wstring* FindPersonName(int memId) const;

private:
    void CountIds(const std::set<int>& ids, bool colleagues, bool outsiders, int* total, int* online) const;
    void CollectSubtree(int depId, std::list<COrgMemData*>& out, std::set<int>& visited) const;
    int CountSubtree(int depId, int* online, std::set<int>& visited) const;
    void RemoveTree(int depId, std::set<int>& visited);

    COrgMemData* m_myMember = nullptr;
    std::list<COrgDepData*> m_departments;
    std::list<COrgMemData*> m_members;
    std::list<CCommunityData*> m_communities;
    std::list<CDiscGroupData*> m_discGroups;
    std::list<CContactGroupData*> m_contactGroups;
    std::list<CUserBriefData*> m_userBriefs;
    std::list<CTempUserData*> m_tempUsers;
};
