// Small companies in the session data for the list tests, and the skin folder the rows come from.
#pragma once

#include <UIlib.h>

#include <set>
#include <string>
#include <vector>

#include "core/session/CSessionData.h"
#include "organisation/COrgRowTemplate.h"

namespace lists_test {

// These helpers fill the one CSessionData instance that the lists read, so whatever a test adds
// stays there for the next one until ClearSession runs. The Add functions hand a new record to the
// session and return the same pointer. SmallCompany clears first and then builds a fixed company,
// while PartText and VisibleNames read back what a list shows. Rows are built from the skin
// folder, so UseSourceSkins comes before a list is filled.
inline void UseSourceSkins() {
    // The leading L"" makes the whole joined literal wide, although the folder macro is a narrow
    // string.
    DuiLib::CPaintManagerUI::SetResourcePath(L"" KORVANE_SOURCE_DIR "/skin/");
}

// A parent of 0 marks the top department, as for company 1 below.
inline COrgDepData* AddDepartment(int id, int parent, int sort, const std::wstring& name) {
    auto* department = new COrgDepData();
    department->DepId = id;
    department->ParentId = parent;
    department->SortId = sort;
    department->SetName(name.c_str());
    CSessionData::Instance().AddDepartment(department);
    return department;
}

inline COrgMemData* AddMember(int id, int dep, int sort, const std::wstring& name, int sex = 0, int desk = 3,
                              int mobile = 3, const std::wstring& account = L"") {
    auto* member = new COrgMemData();
    member->MemId = id;
    member->DepId = dep;
    member->SortId = sort;
    member->SetRealName(name);
    // Without an account the user name stays as the constructor left it.
    if (!account.empty()) {
        member->SetUserName(account);
    }
    member->Sex = sex;
    member->DeskState = desk;
    member->MobileState = mobile;
    CSessionData::Instance().AddMember(member);
    return member;
}

inline void ClearSession() {
    CSessionData& session = CSessionData::Instance();
    // The own member can point into the organisation, so it is reset before the organisation is
    // cleared.
    session.SetMyMember(nullptr);
    session.ClearOrganization();
    session.ClearContactGroups();
    session.ClearCommunities();
    session.ClearDiscGroups();
    session.ClearUserBriefs();
    session.ClearTempUsers();
}

// Company 1 with 销售部 (2) holding 采购组 (4), 采购部 (3), and 空部门 (5) with nothing in it.
inline void SmallCompany() {
    ClearSession();
    AddDepartment(1, 0, 0, L"华芯电子");
    AddDepartment(2, 1, 1, L"销售部");
    AddDepartment(3, 1, 2, L"采购部");
    AddDepartment(4, 2, 1, L"采购组");
    AddDepartment(5, 1, 3, L"空部门");
    // Zhang San has state 0 on the desktop and Wang Wu (1003) on the mobile only; the other three
    // have 3 for both. Either device counts as on line, so the company row reads [2/5].
    AddMember(1001, 2, 1, L"张三", 0, 0, 3, L"zhangsan");
    AddMember(1002, 2, 2, L"李四", 1, 3, 3, L"lisi");
    AddMember(1003, 3, 1, L"王五", 0, 3, 0, L"wangwu");
    // This member belongs to the company itself; his sort value of 0 still leaves him below the
    // departments in the tree.
    AddMember(1004, 1, 0, L"赵六", 1, 3, 3, L"admin");
    AddMember(1005, 4, 1, L"钱七", 0, 3, 3, L"qianqi");
}

}  // namespace lists_test

namespace lists_test {

// An outsider is kept among the user briefs, not the members, so the department counts do not
// include him.
inline CUserBriefData* AddOutsider(int id, const std::wstring& name, int sex = 0, int desk = 3,
                                   int mobile = 3) {
    auto* person = new CUserBriefData(id);
    person->SetRealName(name);
    person->Sex = sex;
    person->DeskState = desk;
    person->MobileState = mobile;
    CSessionData::Instance().AddUserBrief(person);
    return person;
}

// Type 0 makes an internal group and type 1 an external one. The ids need not be known: the
// contact tree leaves out one without a person, such as 7999 in the picker test.
inline CContactGroupData* AddContactGroup(int id, int type, const std::wstring& name, std::set<int> members) {
    auto* group = new CContactGroupData();
    group->GroupId = id;
    group->GroupType = type;
    group->GroupName = name;
    group->MemberIds = std::move(members);
    CSessionData::Instance().AddContactGroup(group);
    return group;
}

}  // namespace lists_test

namespace lists_test {

// The text of a named part of a person-tree row.
inline std::wstring PartText(DuiLib::CControlUI* row, const wchar_t* name) {
    DuiLib::CControlUI* part = COrgRowTemplate::Part(row, name);
    // A missing part reads differently from a part with empty text, so a comparison tells the two
    // apart.
    return part ? std::wstring(part->GetText().GetData()) : L"<missing>";
}

// The names of a person tree's visible rows, in order.
inline std::vector<std::wstring> VisibleNames(DuiLib::CListUI& list) {
    std::vector<std::wstring> names;
    for (int i = 0; i < list.GetCount(); ++i) {
        // Rows under a closed department stay in the list but hidden, so GetCount alone would
        // overstate what is seen.
        if (list.GetItemAt(i)->IsVisible()) {
            names.push_back(PartText(list.GetItemAt(i), L"nickname"));
        }
    }
    return names;
}

}  // namespace lists_test
