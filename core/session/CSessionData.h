// What the client knows about the signed-in user's organisation, contacts and groups: owned records
// in lists kept in arrival order. One instance; only the UI thread touches it, so it has no lock (the
// functions check it). A worker is handed a copy of the values it needs.
//
// Indexes. The organisation is a company's worth of records (60,000 members and 5,000 departments
// must stay instant), so its two lists are COrgList: the list in arrival order plus
//   - members and departments by id (FindMember, FindDepartment: the first record with the id),
//   - members by DepId and departments by ParentId, each in list order (every department walk).
// The adds, removes, moves and clears below keep them in step; results are those of walking the
// lists (first record wins, list order, children and members by SortId with ties in list order).
// Rule for callers: MemId, DepId (of a member or of a department) and ParentId of a listed record
// are index keys. Move a member with MoveMember and a department with MoveDepartment, never by
// writing the field; SortId, names and presence may change in place (sorting happens per call).
// The other lists are short (the user's own groups and contacts) and are searched linearly.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/session/CAuthRecord.h"
#include "core/session/CCommunityData.h"
#include "core/session/CContactGroupData.h"
#include "core/session/CDiscGroupData.h"
#include "core/session/COrgDepData.h"
#include "core/session/COrgList.h"
#include "core/session/COrgMemData.h"
#include "core/session/COwnedList.h"
#include "core/session/CTempUserData.h"
#include "core/session/CUserBriefData.h"
#include "core/session/CUserInfoByAdmin.h"

namespace Msg {
class UserInfo;
class CompanyInfo;
class PushSetInfo;
}  // namespace Msg

class CSessionData {
public:
    static CSessionData& Instance();

    CSessionData();
    ~CSessionData();
    CSessionData(const CSessionData&) = delete;
    CSessionData& operator=(const CSessionData&) = delete;

    // Own protocol records: each replaced by a copy of the given one. The sign-in worker hands its
    // records to the UI thread with its result and they are applied there (ApplySignIn), so no reader
    // ever sees them half-written.
    void SetMyUserInfo(const Msg::UserInfo& info);
    void SetMyCompanyInfo(const Msg::CompanyInfo& info);
    void SetPushSetInfo(const Msg::PushSetInfo& info);
    void ApplySignIn(const Msg::UserInfo& user, const Msg::CompanyInfo& company);
    const Msg::UserInfo& GetMyUserInfo() const { return *m_myUserInfo; }
    Msg::UserInfo& MutableMyUserInfo() { return *m_myUserInfo; }
    const Msg::CompanyInfo& GetMyCompanyInfo() const { return *m_myCompanyInfo; }
    Msg::CompanyInfo& MutableMyCompanyInfo() { return *m_myCompanyInfo; }
    const Msg::PushSetInfo& GetPushSetInfo() const { return *m_pushSetInfo; }
    // True only when the own rights string is present, reaches the index and holds '1' there.
    bool HasRight(unsigned index) const;

    // The own member record lives in the member list; null until the organisation answer names it.
    void SetMyMember(COrgMemData* member) { m_myMember = member; }
    COrgMemData* GetMyMember() const { return m_myMember; }

    // Organisation. The lists take what they are given (null is ignored); finders return the first
    // record with the key.
    const COwnedList<COrgDepData>& GetDepartments() const { return m_departments.List(); }
    const COwnedList<COrgMemData>& GetMembers() const { return m_members.List(); }
    // Changes whenever a member joins or leaves the list (a move or a new name leaves it as it is).
    uint64_t GetMemberListRevision() const { return m_members.Revision(); }
    void AddDepartment(COrgDepData* department) { m_departments.Append(department); }
    void AddMember(COrgMemData* member) { m_members.Append(member); }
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
    // The members filed directly under the department, without a walk or a sort.
    size_t CountOwnMembers(int depId) const;
    bool IsDepartmentInTree(int depId, int ancestorId) const;
    bool IsMemberInDepartmentTree(int depId, int memId) const;
    void RemoveMember(int memId);
    void RemoveDepartmentTree(int depId);
    // The departments hidden from the signed-in user (decimal ids separated by ","; empty parts and
    // anything else are skipped), kept in the own record. Each named department leaves the lists with
    // everything below it and its members, so every tree, picker and search built from the lists goes
    // without them; a later set brings back what it no longer names.
    void SetHiddenDepartments(const std::string& depHide);
    // Runs a change of the organisation answers on the whole organisation, the hidden part included
    // (a member moved out of a hidden department shows, one moved into it goes), then holds back again.
    void ChangeWholeOrganisation(const std::function<void()>& change);
    // The first member with the id takes the department; the first department with the id takes the
    // parent. False, nothing changed, when there is none.
    bool MoveMember(int memId, int newDepId);
    bool MoveDepartment(int depId, int newParentId);
    void GetAllMemberIds(std::set<int>& ids) const;
    void SetAllMembersOffline();

    // Authorities (the list takes what it is given; finders return the first with the id).
    const COwnedList<CAuthRecord>& GetAuthRecords() const { return m_authRecords; }
    void AddAuthRecord(CAuthRecord* record);
    CAuthRecord* FindAuthRecord(int authId) const;
    bool HasAuthRecords() const { return !m_authRecords.empty(); }
    void SetAuthRecordString(int authId, const std::string& rights);
    void RemoveAuthRecord(int authId);
    void ClearAuthRecords();

    // The administrator's view of members: one record per member id, found by id through an index (the
    // administrator's list holds the whole company). MemId of a listed record is its key: never write it.
    const COwnedList<CUserInfoByAdmin>& GetUserInfosByAdmin() const { return m_userInfosByAdmin; }
    CUserInfoByAdmin* FindUserInfoByAdmin(int memId) const;
    // A record of a listed member is assigned into the listed one and deleted (record becomes that
    // one); otherwise it is appended.
    void AddOrUpdateUserInfoByAdmin(CUserInfoByAdmin*& record);
    // Account names compare after lower-casing each character.
    bool HasAdminUserName(const std::wstring& account) const;
    void ReplaceUserAuthId(int oldAuthId, int newAuthId);
    void ClearUserInfosByAdmin();

    // Everything a logout forgets; the saved logins and the own records stay for the next sign-in.
    void ClearForLogout();
    // A lost connection changes only presence: everyone shows off line until the next presence answer.
    void SetEveryoneOffline();

    // Communities and discussion groups: one record per id; a refused record stays the caller's.
    const COwnedList<CCommunityData>& GetCommunities() const { return m_communities; }
    const COwnedList<CDiscGroupData>& GetDiscGroups() const { return m_discGroups; }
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
    const COwnedList<CContactGroupData>& GetContactGroups() const { return m_contactGroups; }
    bool AddContactGroup(CContactGroupData* group);
    CContactGroupData* FindContactGroup(int groupId) const;
    void RemoveContactGroup(int groupId);
    void ClearContactGroups();
    int GetMaxContactGroupId() const;
    void CountInternalContacts(int* total, int* online) const;
    void CountExternalContacts(int* total, int* online) const;
    void CountContactGroupMembers(int groupId, int* total, int* online) const;

    // Outside persons and web visitors.
    const COwnedList<CUserBriefData>& GetUserBriefs() const { return m_userBriefs; }
    const COwnedList<CTempUserData>& GetTempUsers() const { return m_tempUsers; }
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
    std::vector<COrgDepData*> SortedChildren(int parentId) const;
    void RestoreWithheld();
    void WithholdHidden();
    void TakeDepartmentTree(int depId, std::vector<std::unique_ptr<COrgDepData>>& departments,
                            std::vector<std::unique_ptr<COrgMemData>>& members);
    template <typename Enter, typename Leave>
    void WalkTree(int depId, Enter enter, Leave leave) const;

    COrgMemData* m_myMember = nullptr;
    // The generated classes stay out of this header, which the foundation's matchers include too.
    std::unique_ptr<Msg::UserInfo> m_myUserInfo;
    std::unique_ptr<Msg::CompanyInfo> m_myCompanyInfo;
    std::unique_ptr<Msg::PushSetInfo> m_pushSetInfo;
    COrgList<COrgDepData, &COrgDepData::DepId, &COrgDepData::ParentId> m_departments;
    COrgList<COrgMemData, &COrgMemData::MemId, &COrgMemData::DepId> m_members;
    // The records hidden from the user, held until the hidden set changes or the organisation goes.
    std::vector<std::unique_ptr<COrgDepData>> m_withheldDepartments;
    std::vector<std::unique_ptr<COrgMemData>> m_withheldMembers;
    COwnedList<CAuthRecord> m_authRecords;
    COwnedList<CUserInfoByAdmin> m_userInfosByAdmin;
    std::unordered_map<int, CUserInfoByAdmin*> m_userInfoByAdminOfId;
    COwnedList<CCommunityData> m_communities;
    COwnedList<CDiscGroupData> m_discGroups;
    COwnedList<CContactGroupData> m_contactGroups;
    COwnedList<CUserBriefData> m_userBriefs;
    COwnedList<CTempUserData> m_tempUsers;
};
