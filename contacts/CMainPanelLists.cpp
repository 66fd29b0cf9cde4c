/*
 * Gives the main panel one entry point to lists of several classes, which it knows only as plain
 * controls. Each call finds out the real class by dynamic_cast and passes the work on, so a null
 * or a control of another class is passed over. Calls that start from a row first climb to the
 * list that owns it, then ask that list for the node or item behind the row. No list is remembered
 * between calls.
 */
#include "contacts/CMainPanelLists.h"

#include "contacts/CPinyinNameCache.h"
#include "core/session/CSessionData.h"

#include <cwctype>
#include <string>

#include "contacts/CCommunityGroupList.h"
#include "contacts/CContactList.h"
#include "contacts/CRowList.h"
#include "contacts/ListControlFactory.h"
#include "core/session/COrgDepData.h"
#include "core/session/COrgMemData.h"
#include "organisation/COrganizeList.h"

namespace {


// The panel list that holds the row as one of its own rows, or null.
DuiLib::CListUI* ListOfRow(DuiLib::CControlUI* row) {
    if (row == nullptr)
        return nullptr;
    for (DuiLib::CControlUI* up = row->GetParent(); up != nullptr; up = up->GetParent()) {
        // The nearest list decides and the climb ends there. A label inside a row finds the list
        // too, but its index is -1, so the answer is null: the caller must pass the row itself.
        if (auto* list = dynamic_cast<DuiLib::CListUI*>(up))
            return list->GetItemIndex(row) >= 0 ? list : nullptr;
    }
    return nullptr;
}

// Equal lengths are checked first, so one index can walk both strings. Neither pointer may be
// null.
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
        if (SameNameNoCase(className, known)) {
            // The factory gets the spelling from the table, not the caller's: "recentlist" in a
            // skin is passed on as "RecentList".
            DuiLib::CControlUI* list = CreateListControl(known, manager);
            // Each list's right click opens its menu in the main window.
            if (list != nullptr)
                list->SetContextMenuUsed(true);
            return list;
        }
    }
    return nullptr;
}

void CMainPanelLists::RebuildOrganizeList(DuiLib::CControlUI* list) {
    // Only the rebuild depends on the control; the name cache below is prepared even when the list
    // is null or of another class.
    if (auto* organize = dynamic_cast<COrganizeList*>(list))
        organize->Rebuild();
    // The organisation is known or has changed: its search forms are made before the first keystroke.
    CPinyinNameCache::Instance().PrepareOrganisation(CSessionData::Instance());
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
    // The current count as index appends the row: with three rows it becomes index 3. The list
    // thus shows the conversations in the order of the calls.
    return recent->AddRow(id, kind, name, recent->GetCount());
}

void CMainPanelLists::RefreshMember(DuiLib::CControlUI* organize, DuiLib::CControlUI* contacts,
                                    DuiLib::CControlUI* recent, int memId) {
    // The three lists are handled independently, so a panel that lacks one of them can pass null
    // for it and still have the others refreshed.
    if (auto* list = dynamic_cast<COrganizeList*>(organize))
        list->RefreshMember(memId);
    if (auto* list = dynamic_cast<CContactList*>(contacts))
        list->UpdateMemberRow(memId);
    if (auto* list = dynamic_cast<CRowList*>(recent))
        list->UpdateMemberRow(memId);
}

bool CMainPanelLists::DescribeRow(DuiLib::CControlUI* row, PanelRow* out) {
    DuiLib::CListUI* list = ListOfRow(row);
    if (list == nullptr || out == nullptr)
        return false;
    // Filled locally and copied at the end, so the caller's structure stays untouched whenever the
    // answer is false.
    PanelRow found;
    found.list = list;
    if (auto* organize = dynamic_cast<COrganizeList*>(list)) {
        CListTreeNode* node = organize->NodeOfRow(row);
        // Here kind 1 is a department and 0 a member; a node that is neither is not described.
        // Only departments can report that they expand.
        if (const COrgDepData* department = COrgTree::DepartmentOf(node)) {
            found.kind = 1;
            found.id = department->DepId;
            found.canExpand = node->HasChildren();
        } else if (const COrgMemData* member = COrgTree::MemberOf(node)) {
            found.kind = 0;
            found.id = member->MemId;
        } else {
            return false;
        }
    } else if (auto* contacts = dynamic_cast<CContactList*>(list)) {
        CListTreeNode* node = contacts->NodeOfRow(row);
        if (node == nullptr)
            return false;
        found.kind = contacts->KindOf(node);
        found.id = contacts->IdOf(node);
        found.canExpand = contacts->CanExpand(node);
    } else if (dynamic_cast<CCommunityGroupList*>(list) != nullptr) {
        found.kind = 0;
        // The tag is wider than an int on 64-bit builds. Going through unsigned keeps the low 32
        // bits, so 0xFFFFFFFB comes back as -5.
        found.id = static_cast<int>(static_cast<unsigned>(row->GetTag()));
    } else if (dynamic_cast<CRowList*>(list) != nullptr) {
        const CRowListItem* item = CRowList::ItemOf(row);
        if (item == nullptr)
            return false;
        found.kind = item->GetKind();
        found.id = item->GetId();
    } else {
        return false;
    }
    *out = found;
    return true;
}

bool CMainPanelLists::DescribeRowAt(DuiLib::CControlUI* list, POINT point, PanelRow* out) {
    auto* panelList = dynamic_cast<DuiLib::CListUI*>(list);
    if (panelList == nullptr)
        return false;
    for (int i = 0; i < panelList->GetCount(); ++i) {
        DuiLib::CControlUI* row = panelList->GetItemAt(i);
        // Hidden rows are skipped because they can still hold a rectangle. PtInRect leaves out the
        // right and bottom edges, so a point on the border shared by two rows belongs to the lower
        // one.
        if (row != nullptr && row->IsVisible() && ::PtInRect(&row->GetPos(), point))
            return DescribeRow(row, out);
    }
    return false;
}

void CMainPanelLists::ToggleRow(DuiLib::CControlUI* row) {
    DuiLib::CListUI* list = ListOfRow(row);
    // Without an owning list both casts give null and nothing happens. Rows that cannot expand are
    // ignored as well.
    if (auto* organize = dynamic_cast<COrganizeList*>(list)) {
        CListTreeNode* node = organize->NodeOfRow(row);
        if (organize->IsDepartmentNode(node))
            organize->ExpandNode(node, !node->IsExpanded());
    } else if (auto* contacts = dynamic_cast<CContactList*>(list)) {
        CListTreeNode* node = contacts->NodeOfRow(row);
        if (contacts->CanExpand(node))
            contacts->ExpandNode(node, !node->IsExpanded());
    }
}

bool CMainPanelLists::IsOnExpander(DuiLib::CControlUI* row, int x) {
    DuiLib::CListUI* list = ListOfRow(row);
    std::pair<int, int> range{0, 0};
    if (auto* organize = dynamic_cast<COrganizeList*>(list)) {
        range = organize->GetExpanderXRange(organize->NodeOfRow(row));
    } else if (auto* contacts = dynamic_cast<CContactList*>(list)) {
        range = contacts->GetExpanderXRange(contacts->NodeOfRow(row));
    } else {
        return false;
    }
    // The ranges are measured from the row's left edge and exclude their end. With the row at 10
    // and a range of 16 to 32, x = 30 gives 20 and hits, while x = 42 gives 32 and misses. An
    // empty range, such as the initial 0 to 0, never hits.
    const int inRow = x - row->GetPos().left;
    return range.first < range.second && inRow >= range.first && inRow < range.second;
}

void CMainPanelLists::Locate(DuiLib::CControlUI* list, int id, bool department) {
    if (auto* organize = dynamic_cast<COrganizeList*>(list)) {
        // The flag matters only in the organisation tree, where departments and members are looked
        // up separately; the other lists go by the id alone.
        if (department) {
            organize->LocateDepartment(id);
        } else {
            organize->LocateMember(id);
        }
    } else if (auto* contacts = dynamic_cast<CContactList*>(list)) {
        contacts->LocateNode(id);
    } else if (auto* groups = dynamic_cast<CCommunityGroupList*>(list)) {
        // Scrolling depends on a successful selection, since the current selection could otherwise
        // be an older row.
        if (groups->SelectById(id))
            groups->ScrollRowIntoView(groups->GetCurSel());
    }
}

void CMainPanelLists::MoveRecentToTop(DuiLib::CControlUI* list, int id, int rowKind,
                                      const std::wstring& name) {
    // Unlike AddRecentRow, this and RemoveRecentRow take the list's own row kind, not a
    // conversation type, so nothing is translated here.
    if (auto* recent = dynamic_cast<CRowList*>(list))
        recent->MoveToTop(id, rowKind, name);
}

void CMainPanelLists::RemoveRecentRow(DuiLib::CControlUI* list, int id, int rowKind) {
    if (auto* recent = dynamic_cast<CRowList*>(list))
        recent->RemoveRow(id, rowKind);
}

void CMainPanelLists::RefreshVisitor(DuiLib::CControlUI* recent, int visitorId) {
    if (auto* list = dynamic_cast<CRowList*>(recent))
        list->UpdateVisitorRow(visitorId);
}

void CMainPanelLists::RefreshCompanyName(DuiLib::CControlUI* organize) {
    if (auto* list = dynamic_cast<COrganizeList*>(organize))
        list->UpdateCompanyName();
}
