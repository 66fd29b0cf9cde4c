/*
 * Builds a department tree inside a flat list control: each department is one row, with a
 * CListTreeNode that holds its place in the tree. The row's tag points to the node, the node to
 * its row, and the node's payload into m_departments. Fill walks the session's departments and
 * calls AddNode, which puts a row behind its parent's last descendant, so that the list stays in
 * tree order. Opening and closing change only which rows are visible, while removal takes rows and
 * nodes away together.
 */
#include "organisation/manage/CDepartSelectList.h"

#include <list>
#include <unordered_set>
#include <vector>

#include "Msg.pb.h"
#include "core/session/CSessionData.h"
#include "organisation/COrgRowTemplate.h"

using namespace DuiLib;

namespace {
constexpr unsigned kRightManageCompany = 6;
const wchar_t kNoExpander[] = L"<x 11>";

}  // namespace

CDepartSelectList::CDepartSelectList(CPaintManagerUI* manager)
    : CPersonTreeList(manager, kRowSkin), m_root(CListTreeNode::NewRoot()) {}

CDepartSelectList::~CDepartSelectList() {
    // The base version is named on purpose: this class's own RemoveAll would create a fresh root
    // that had to be deleted again. The rows go before the nodes their tags point to.
    CListUI::RemoveAll();
    delete m_root;
}

int CDepartSelectList::DepIdOf(const CListTreeNode* node) {
    const auto* department = node ? static_cast<const Department*>(node->GetPayload()) : nullptr;
    // A null node or one without a payload gives 0, the same value GetSelectedDepId returns when
    // nothing is selected.
    return department ? department->depId : 0;
}

void CDepartSelectList::WriteExpander(CListTreeNode* node) {
    if (CControlUI* expander = COrgRowTemplate::Part(node->GetRowControl(), L"expante"))
        expander->SetText(!node->HasChildren() ? kNoExpander
                          : node->IsExpanded() ? kExpandedIcon
                                               : kCollapsedIcon);
}

CListTreeNode* CDepartSelectList::AddNode(int depId, const std::wstring& name, bool hasChildren,
                                          CListTreeNode* parent) {
    if (parent == nullptr)
        parent = m_root;
    CListContainerElementUI* row = m_rows.Build();
    if (row == nullptr)
        return nullptr;
    bool shown = true;
    // One closed ancestor is enough to hide the new row. The root is left out of the walk, so a
    // row directly under it starts visible.
    for (CListTreeNode* at = parent; at != m_root && shown; at = at->GetParent())
        shown = at->IsExpanded();
    row->SetVisible(shown);
    m_departments.push_back({depId, name});
    auto* node = new CListTreeNode(&m_departments.back());
    node->SetLevel(parent->GetLevel() + 1);
    node->SetRowControl(row);
    // Each level adds 15 pixels to the base of 1: level 1 is indented by 16, level 3 by 46.
    COrgRowTemplate::SetIndent(row, kIndentBase + kIndentStep * node->GetLevel());
    // The node has no children yet, so WriteExpander would draw it as childless. The caller's word
    // is taken instead.
    if (CControlUI* expander = COrgRowTemplate::Part(row, L"expante"))
        expander->SetText(hasChildren ? kCollapsedIcon : kNoExpander);
    COrgRowTemplate::SetLogo(row, parent == m_root ? L"Corp.png" : L"Department.png");
    if (CControlUI* label = COrgRowTemplate::Part(row, L"departname"))
        label->SetText(name.c_str());
    row->SetFixedHeight(kRowHeight);
    row->SetTag(reinterpret_cast<UINT_PTR>(node));
    // After the parent's last descendant, or right after the parent. A fill in tree order always
    // lands at the end, which needs no search.
    CControlUI* before =
        parent->HasChildren() ? parent->GetLastDescendant()->GetRowControl() : parent->GetRowControl();
    // With rows Company, A, A1, B at 0 to 3, a new child of A goes behind A1 to index 3 and B
    // moves to 4. If there is no row to follow, the index stays 0.
    int index = 0;
    if (before != nullptr)
        index = GetCount() > 0 && GetItemAt(GetCount() - 1) == before ? GetCount() : GetItemIndex(before) + 1;
    const bool added = index >= GetCount() ? CListUI::Add(row) : CListUI::AddAt(row, index);
    // The node joins its parent only once its row is in the list. After a failed insert neither
    // belongs to anything, so both are deleted here and the tree keeps its shape.
    if (!added) {
        delete row;
        delete node;
        return nullptr;
    }
    parent->AddChild(node);
    return node;
}

void CDepartSelectList::ExpandNode(CListTreeNode* node, bool expand) {
    if (node == nullptr || node == m_root || node->IsExpanded() == expand)
        return;
    node->SetExpanded(expand);
    WriteExpander(node);
    CControlUI* row = node->GetRowControl();
    // Under a closed ancestor this row is itself hidden, so only its state and expander change and
    // the rows below it stay hidden.
    if (row != nullptr && row->IsVisible() && node->HasChildren())
        ShowRowsBelow(node, expand);
}

std::pair<int, int> CDepartSelectList::GetExpanderXRange(CListTreeNode* node) const {
    return node ? COrgRowTemplate::ExpanderRange(node->GetRowControl()) : std::pair<int, int>(0, 0);
}

int CDepartSelectList::GetSelectedDepId() const {
    return m_iCurSel >= 0 ? DepIdOf(NodeAt(m_iCurSel)) : 0;
}

void CDepartSelectList::LocateDepartment(int depId) {
    for (int i = 0; i < GetCount(); ++i) {
        CListTreeNode* node = NodeAt(i);
        if (node == nullptr || DepIdOf(node) != depId)
            continue;
        // The path is opened first and the rows shown in one walk from the top: opening each level
        // by itself would walk the subtree below it again, level after level.
        bool opened = false;
        // The walk begins at the department itself, so its own children are shown as well as the
        // path to it.
        for (CListTreeNode* at = node; at != nullptr && at != m_root; at = at->GetParent()) {
            if (at->HasChildren() && !at->IsExpanded()) {
                at->SetExpanded(true);
                WriteExpander(at);
                opened = true;
            }
        }
        if (opened)
            ShowRowsBelow(m_root, true);
        // Opening changes visibility and not positions, so i is still the index of the
        // department's row.
        SelectItem(i, false);
        ScrollRowIntoView(i);
        return;
    }
}

void CDepartSelectList::Fill(const CSessionData& session) {
    // A virtual call, so a derived list also drops what it keeps for the old nodes.
    if (GetCount() > 0)
        RemoveAll();
    const COrgDepData* top = session.GetRootDepartment();
    if (top == nullptr)
        return;
    const bool restricted = !session.HasRight(kRightManageCompany);
    const int ownDep = session.GetMyMember() != nullptr ? session.GetMyMember()->DepId : 0;
    struct Step {
        const COrgDepData* dep;
        CListTreeNode* parent;
        bool enabled;
    };
    // Its own stack, so thousands of levels cannot exhaust the thread's; a department met again in
    // bad data is not entered twice.
    std::vector<Step> stack{{top, nullptr, !restricted}};
    std::unordered_set<int> seen;
    std::list<COrgDepData*> children;
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        if (!seen.insert(step.dep->DepId).second)
            continue;
        children.clear();
        session.GetChildDepartments(step.dep->DepId, children);
        CListTreeNode* node = AddNode(step.dep->DepId, step.dep->GetName(), !children.empty(), step.parent);
        if (node == nullptr)
            continue;
        // Passed down to the children: if the own department is A, then A and everything below it
        // are enabled while the company and A's siblings are not. With the company right the top
        // step starts enabled, and all others inherit that.
        const bool enabled = step.enabled || step.dep->DepId == ownDep;
        node->GetRowControl()->SetEnabled(enabled);
        // The stack returns the last entry first, so the children go in reversed: A and B are
        // pushed as B, A, and A's whole subtree is added before B. That keeps each new row at the
        // end of the list.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({*it, node, enabled});
    }
    if (m_root->HasChildren())
        ExpandNode(m_root->GetChild(0), true);
    // Runs after all rows exist, since it searches them. An id without a row leaves the selection
    // and the open rows as they are.
    LocateDepartment(ownDep);
}

void CDepartSelectList::OnRowActivated(CControlUI* row) {
    CListTreeNode* node = NodeOfRow(row);
    if (node != nullptr && node != m_root)
        ExpandNode(node, !node->IsExpanded());
}

void CDepartSelectList::OnRowClicked(CControlUI* row, int xInRow) {
    CListTreeNode* node = NodeOfRow(row);
    const std::pair<int, int> range = GetExpanderXRange(node);
    // The range excludes its right end. A null node yields the range 0 to 0, which contains no x.
    if (node != nullptr && xInRow >= range.first && xInRow < range.second)
        ExpandNode(node, !node->IsExpanded());
}

bool CDepartSelectList::Remove(CControlUI* control) {
    CListTreeNode* node = NodeOfRow(control);
    // A control that is not one of the tree's rows is left to the base list.
    if (node == nullptr || GetItemIndex(control) < 0)
        return CListUI::Remove(control);
    // The rows go while the nodes still tell which of them belong to the subtree. The node then
    // leaves its parent before it is deleted, so that the parent keeps no pointer to it.
    RemoveSubtreeRows(node);
    if (CListTreeNode* parent = node->GetParent())
        parent->RemoveChild(node);
    delete node;
    return true;
}

bool CDepartSelectList::RemoveAt(int index) {
    CControlUI* row = GetItemAt(index);
    // Goes through the virtual Remove, so the whole subtree disappears with the row and a derived
    // list can clear its own records.
    return row != nullptr && Remove(row);
}

void CDepartSelectList::RemoveAll() {
    m_iCurSel = -1;
    // The order follows the pointers: rows refer to nodes, and nodes to entries of m_departments,
    // so each goes before what it points to. A new root is made because AddNode needs one as the
    // default parent.
    CListUI::RemoveAll();
    delete m_root;
    m_root = CListTreeNode::NewRoot();
    m_departments.clear();
}
