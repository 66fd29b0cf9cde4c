/*
 * Shows the company tree as list rows and keeps the two in step. Rebuild fills the tree and makes
 * the first rows. Opening and folding go through OpenOrFold, which either makes the children's
 * rows with MakeChildRows and FillRow or changes the visibility of rows already made. A node
 * points to its row and the row's tag points back to the node, so removing one means dealing with
 * the other. Row positions rest on two facts: a node's descendants follow its own row, and a
 * department's members come after its subdepartments.
 */
#include "organisation/COrganizeList.h"

#include <algorithm>
#include <cwchar>

#include "core/session/CSessionData.h"
#include "foundation/CommonHelper.h"

using namespace DuiLib;

namespace {

// Mark-up without a picture, for rows that have nothing to open.
const wchar_t kNoExpander[] = L"<x 11>";

}  // namespace

COrganizeList::COrganizeList(CPaintManagerUI* manager) : CPersonTreeList(manager) {}

COrganizeList::~COrganizeList() = default;

bool COrganizeList::IsDepartmentNode(CListTreeNode* node) const {
    return node && node != m_tree.Root() && COrgTree::DepartmentOf(node) != nullptr;
}

// Compares ids, not record addresses. False for a department, and while the session has no own
// member.
bool COrganizeList::IsOwnMember(CListTreeNode* node) const {
    const COrgMemData* member = COrgTree::MemberOf(node);
    const COrgMemData* own = CSessionData::Instance().GetMyMember();
    return member && own && member->MemId == own->MemId;
}

std::pair<int, int> COrganizeList::GetExpanderXRange(CListTreeNode* node) const {
    if (!node || !node->GetRowControl()) {
        return {0, 0};
    }
    return COrgRowTemplate::ExpanderRange(node->GetRowControl());
}

void COrganizeList::WriteExpander(CListTreeNode* node) {
    CControlUI* row = node->GetRowControl();
    if (!row) {
        return;
    }
    const COrgDepData* department = COrgTree::DepartmentOf(node);
    // ChildCount is added so that a department whose subdepartments hold nobody can still be
    // opened: a total of 0 and a ChildCount of 2 give 2. Member rows take the same branch as empty
    // departments.
    if (!department || m_tree.CountsOf(node).total + department->ChildCount < 1) {
        COrgRowTemplate::SetExpander(row, kNoExpander);
    } else {
        COrgRowTemplate::SetExpander(row, node->IsExpanded() ? kExpandedIcon : kCollapsedIcon);
    }
}

void COrganizeList::WriteCount(CListTreeNode* node) {
    if (!node->GetRowControl() || !COrgTree::DepartmentOf(node)) {
        return;
    }
    // The on-line number comes first: 3 of 12 reads [3/12]. Two ints of at most 11 characters each
    // and 23 characters of mark-up stay well below the 96 of the buffer.
    const COrgTree::Counts counts = m_tree.CountsOf(node);
    wchar_t text[96];
    std::swprintf(text, 96, L"<x 1><c #808080>[%d/%d]</c>", counts.online, counts.total);
    COrgRowTemplate::SetCount(node->GetRowControl(), text);
}

void COrganizeList::FillRow(CListTreeNode* node) {
    CControlUI* row = node->GetRowControl();
    // A node at level 2 is indented by 1 + 15 * 2 = 31.
    COrgRowTemplate::SetIndent(row, kIndentBase + kIndentStep * node->GetLevel());
    WriteExpander(node);
    if (const COrgDepData* department = COrgTree::DepartmentOf(node)) {
        WriteCount(node);
        COrgRowTemplate::SetLogo(row, node->GetParent() == m_tree.Root() ? L"Corp.png" : L"Department.png");
        COrgRowTemplate::SetName(row, department->GetName());
    } else if (const COrgMemData* member = COrgTree::MemberOf(node)) {
        COrgRowTemplate::SetCount(row, L"");
        COrgRowTemplate::SetLogo(
            row, GetStateIconName(unsigned(member->DeskState), member->MobileState, member->Sex));
        COrgRowTemplate::SetButtonsTag(row, member->MemId);
        COrgRowTemplate::SetName(row, member->GetName());
    }
    // NodeOfRow casts this tag back to the node, so the row must not outlive the node while
    // anything still asks for it.
    row->SetTag(UINT_PTR(node));
}

bool COrganizeList::MakeChildRows(CListTreeNode* node, int nodeIndex, bool ancestorsOpen) {
    // The first child stands for its siblings, because one call to InsertChildRows goes through
    // them all.
    if (!node->HasChildren() || node->GetChild(0)->GetRowControl()) {
        return true;
    }
    if (node != m_tree.Root() && nodeIndex < 0) {
        nodeIndex = GetItemIndex(node->GetRowControl());
    }
    // The root has no row, so its children start at the top of the list. For any other node at row
    // 4 the first child goes to row 5.
    int index = node == m_tree.Root() ? 0 : nodeIndex + 1;
    // The walk up is skipped when the caller vouches for the ancestors. Rows made under a folded
    // ancestor start hidden.
    const bool visible = node->IsExpanded() && (ancestorsOpen || AncestorsExpanded(node));
    return InsertChildRows(node, index, visible, [this](CListTreeNode* child) { FillRow(child); });
}

void COrganizeList::Rebuild() {
    // The old rows go before Build replaces the tree, since their tags point into the old nodes.
    if (GetCount() > 0) {
        RemoveAll();
    }
    m_tree.Build(CSessionData::Instance());
    CListTreeNode* top = m_tree.Top();
    if (!top) {
        return;
    }
    // The company needs its row before it is opened: ExpandNode looks up that row's index to place
    // the departments below it.
    MakeChildRows(m_tree.Root());
    ExpandNode(top, true);
}

// Tests only the nodes strictly between this one and the root; neither the node's own state nor
// the root's counts.
bool COrganizeList::AncestorsExpanded(CListTreeNode* node) const {
    for (CListTreeNode* n = node->GetParent(); n && n != m_tree.Root(); n = n->GetParent()) {
        if (!n->IsExpanded()) {
            return false;
        }
    }
    return true;
}

void COrganizeList::ExpandNode(CListTreeNode* node, bool expand) {
    // Nothing is known beforehand here, so the index is looked up when needed and the ancestors
    // are walked.
    int nodeIndex = -1;
    OpenOrFold(node, expand, nodeIndex, false);
}

bool COrganizeList::OpenOrFold(CListTreeNode* node, bool expand, int& nodeIndex, bool ancestorsOpen) {
    if (!node || node == m_tree.Root() || node->IsExpanded() == expand) {
        return false;
    }
    // The state is set before any rows are made or shown, because WriteExpander and MakeChildRows
    // both read it.
    node->SetExpanded(expand);
    WriteExpander(node);
    if (!node->HasChildren()) {
        return false;
    }
    if (expand && !node->GetChild(0)->GetRowControl()) {
        // Rows made now take the node's visibility and have no rows below them: nothing to walk.
        if (nodeIndex < 0) {
            nodeIndex = GetItemIndex(node->GetRowControl());
        }
        return MakeChildRows(node, nodeIndex, ancestorsOpen);
    }
    if (!node->GetChild(0)->GetRowControl()) {
        return false;  // never opened: its children have no rows to hide
    }
    // Every row below the node shows when all departments above it are open.
    ShowRowsBelow(node, expand && AncestorsExpanded(node));
    return false;
}

// Sorts the nodes first, then moves the member rows to match. Department rows stay where they are.
void COrganizeList::SortChildren(CListTreeNode* node) {
    if (!node) {
        return;
    }
    COrgTree::SortMembers(node);
    // The lowest index among the member rows is where their block starts; it stays -1 when no
    // member has a row yet.
    int low = -1;
    for (CListTreeNode* child : node->Children()) {
        if (COrgTree::MemberOf(child) && child->GetRowControl()) {
            const int index = GetItemIndex(child->GetRowControl());
            low = low < 0 ? index : std::min(low, index);
        }
    }
    if (low < 0) {
        return;
    }
    int k = 0;
    for (CListTreeNode* child : node->Children()) {
        if (COrgTree::MemberOf(child) && child->GetRowControl()) {
            // Filling the block from its start leaves the rows already placed alone, since each
            // later row comes from further down. With low 12 the members land on 12, 13, 14 and so
            // on.
            SetItemIndex(child->GetRowControl(), low + k++);
        }
    }
}

void COrganizeList::RefreshMember(int memId) {
    CListTreeNode* node = m_tree.FindMember(memId);
    if (!node) {
        return;
    }
    if (CControlUI* row = node->GetRowControl()) {
        const COrgMemData* member = COrgTree::MemberOf(node);
        COrgRowTemplate::SetLogo(
            row, GetStateIconName(unsigned(member->DeskState), member->MobileState, member->Sex));
        COrgRowTemplate::SetName(row, member->GetName());
    }
    CListTreeNode* parent = node->GetParent();
    // The counts must be renewed before WriteCount reads them for each department up to the
    // company.
    m_tree.RecountUpward(parent);
    for (CListTreeNode* n = parent; n && n != m_tree.Root(); n = n->GetParent()) {
        WriteCount(n);
    }
    // Only this member's key changed: after the stable sort the others keep their order, so moving
    // its one row is the whole re-sort (a department of tens of thousands stays one move).
    CListTreeNode* firstMember = nullptr;
    for (CListTreeNode* child : parent->Children()) {
        if (COrgTree::MemberOf(child)) {
            firstMember = child;
            break;
        }
    }
    // Read before the sort: afterwards another member may be first in the node order while its row
    // still lies elsewhere. If this member itself was first, its old row still marks the start of
    // the block.
    const int low =
        firstMember && firstMember->GetRowControl() ? GetItemIndex(firstMember->GetRowControl()) : -1;
    COrgTree::SortMembers(parent);
    if (low < 0 || !node->GetRowControl()) {
        return;
    }
    int k = 0;
    for (CListTreeNode* child : parent->Children()) {
        if (child == node) {
            break;
        }
        // Subdepartments are not counted, because low already lies below them and their rows.
        k += COrgTree::MemberOf(child) ? 1 : 0;
    }
    // With low 12 and two members sorted before this one, the row moves to 14.
    SetItemIndex(node->GetRowControl(), low + k);
}

void COrganizeList::UpdateCompanyName() {
    CListTreeNode* top = m_tree.Top();
    const COrgDepData* company = COrgTree::DepartmentOf(top);
    if (company && top->GetRowControl()) {
        COrgRowTemplate::SetName(top->GetRowControl(), company->GetName());
    }
}

void COrganizeList::Reveal(CListTreeNode* node) {
    // Opened from the top down, so that every department on the path has its rows. Where a department's
    // rows were made just now, the next one's row index follows from its place among them, so a path
    // thousands of departments deep is opened without looking each row up in the list.
    std::vector<CListTreeNode*> path;
    // The walk starts at the node itself, so locating a department also opens it.
    for (CListTreeNode* n = node; n && n != m_tree.Root(); n = n->GetParent()) {
        if (COrgTree::DepartmentOf(n)) {
            path.push_back(n);
        }
    }
    int index = -1;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        CListTreeNode* department = *it;
        int departmentIndex = index;
        const bool made = OpenOrFold(department, true, departmentIndex, true);
        index = -1;
        auto next = std::next(it);
        // Only rows made by this very call are known to lie directly below the department without
        // deeper rows between them. Otherwise the index stays -1 and OpenOrFold looks it up if it
        // needs it.
        if (made && departmentIndex >= 0 && next != path.rend()) {
            const std::vector<CListTreeNode*>& children = department->Children();
            auto at = std::find(children.begin(), children.end(), *next);
            if (at != children.end()) {
                // A department at row 4 whose next path node is its third child gives 4 + 1 + 2 =
                // 7.
                index = departmentIndex + 1 + static_cast<int>(at - children.begin());
            }
        }
    }
    CControlUI* row = node->GetRowControl();
    if (!row) {
        return;
    }
    // Looked up only now, because opening the path may have inserted rows above this one.
    const int rowIndex = GetItemIndex(row);
    SelectItem(rowIndex, false);
    ScrollRowIntoView(rowIndex);
}

// The two outputs are written only when the result is true.
bool COrganizeList::GetSelectedItem(int* id, bool* department) const {
    CListTreeNode* node = m_iCurSel >= 0 ? NodeAt(m_iCurSel) : nullptr;
    if (const COrgDepData* dep = COrgTree::DepartmentOf(node)) {
        *id = dep->DepId;
        *department = true;
        return true;
    }
    if (const COrgMemData* member = COrgTree::MemberOf(node)) {
        *id = member->MemId;
        *department = false;
        return true;
    }
    return false;
}

void COrganizeList::LocateDepartment(int depId) {
    if (CListTreeNode* node = m_tree.FindDepartment(depId)) {
        Reveal(node);
    }
}

void COrganizeList::LocateMember(int memId) {
    if (CListTreeNode* node = m_tree.FindMember(memId)) {
        Reveal(node);
    }
}

bool COrganizeList::ShrinksWhenLeft(CListTreeNode* node) const {
    return COrgTree::MemberOf(node) != nullptr;
}

// The own member's row never grows, though ShrinksWhenLeft accepts it like any other member.
bool COrganizeList::GrowsWhenSelected(CListTreeNode* node) const {
    return COrgTree::MemberOf(node) && !IsOwnMember(node);
}

bool COrganizeList::Remove(CControlUI* control) {
    if (!IsContainerRow(control)) {
        return false;
    }
    CListTreeNode* node = NodeOfRow(control);
    if (!node) {
        return CListUI::Remove(control);
    }
    // The order matters: the rows are found through the nodes, Forget needs the subtree still
    // whole, and the parent must drop its pointer before the node is deleted.
    RemoveSubtreeRows(node);
    m_tree.Forget(node);
    if (CListTreeNode* parent = node->GetParent()) {
        parent->RemoveChild(node);
    }
    delete node;
    return true;
}

bool COrganizeList::RemoveAt(int index) {
    CControlUI* row = GetItemAt(index);
    // Goes through Remove so that the node leaves the tree together with its row.
    return row && Remove(row);
}

void COrganizeList::RemoveAll() {
    // Rows go first, so their tags never point at freed nodes.
    CListUI::RemoveAll();
    m_tree.Clear();
}
