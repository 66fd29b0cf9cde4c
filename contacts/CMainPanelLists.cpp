#include "contacts/CMainPanelLists.h"

#include <cwctype>
#include <string>

#include "contacts/CCommunityGroupList.h"
#include "contacts/CContactList.h"
#include "contacts/CRowList.h"
#include "contacts/ListControlFactory.h"
#include "organisation/COrganizeList.h"

namespace {

bool SameNameNoCase(LPCTSTR a, const wchar_t* b) {
    const std::wstring left(a), right(b);
    if (left.size() != right.size())
        return false;
    for (size_t i = 0; i < left.size(); ++i) {
        if (std::towlower(wint_t(left[i])) != std::towlower(wint_t(right[i])))
            return false;
    }
    return true;
}

}  // namespace

CMainPanelLists& CMainPanelLists::Instance() {
    static CMainPanelLists lists;
    return lists;
}

// Only the main panel's five classes: the factory also knows the pickers' and search lists.
DuiLib::CControlUI* CMainPanelLists::CreateList(LPCTSTR className, DuiLib::CPaintManagerUI* manager) {
    if (className == nullptr)
        return nullptr;
    static const wchar_t* const kPanelClasses[] = {L"OrganizeList", L"ContactList", L"CommunityList",
                                                   L"GroupList", L"RecentList"};
    for (const wchar_t* known : kPanelClasses) {
        if (SameNameNoCase(className, known))
            return CreateListControl(known, manager);
    }
    return nullptr;
}

void CMainPanelLists::RebuildOrganizeList(DuiLib::CControlUI* list) {
    if (auto* organize = dynamic_cast<COrganizeList*>(list))
        organize->Rebuild();
}

void CMainPanelLists::RebuildContactList(DuiLib::CControlUI* list) {
    if (auto* contacts = dynamic_cast<CContactList*>(list))
        contacts->Rebuild();
}

void CMainPanelLists::RebuildCommunityList(DuiLib::CControlUI* list, bool communities) {
    if (auto* groups = dynamic_cast<CCommunityGroupList*>(list))
        groups->Rebuild(communities);
}

void CMainPanelLists::ClearRecentList(DuiLib::CControlUI* list) {
    if (auto* recent = dynamic_cast<CRowList*>(list))
        recent->RemoveAll();
}

bool CMainPanelLists::AddRecentRow(DuiLib::CControlUI* list, int id, int conversationType,
                                   const std::wstring& name) {
    auto* recent = dynamic_cast<CRowList*>(list);
    const int kind = CRowList::KindOfConversationType(conversationType);
    // Only the four stored kinds of conversation come back from the store as rows.
    if (recent == nullptr || kind < 0 || conversationType > 4)
        return false;
    return recent->AddRow(id, kind, name, recent->GetCount());
}

void CMainPanelLists::RefreshMember(DuiLib::CControlUI* organize, DuiLib::CControlUI* contacts,
                                    DuiLib::CControlUI* recent, int memId) {
    if (auto* list = dynamic_cast<COrganizeList*>(organize))
        list->RefreshMember(memId);
    if (auto* list = dynamic_cast<CContactList*>(contacts))
        list->UpdateMemberRow(memId);
    if (auto* list = dynamic_cast<CRowList*>(recent))
        list->UpdateMemberRow(memId);
}
