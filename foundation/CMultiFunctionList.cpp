/*
 * Keeps a tree of nodes and a flat list of rows in step: a node's row is followed directly by the
 * rows of its descendants. A row's tag points to its node and the node points back to its row, so
 * lookups go either way. AddNode and RemoveNode change both sides together, while ExpandNode
 * changes only which rows are visible. A hidden root at level -1 holds the top nodes and has no
 * row, which is why the walks up the tree stop at it.
 */
#include "foundation/CMultiFunctionList.h"

#include <algorithm>
#include <cwchar>

#include "foundation/ShowHtmlEscape.h"

using namespace DuiLib;

namespace {

const wchar_t kExpanded[] = L"<i list_expand.png>";
const wchar_t kCollapsed[] = L"<i list_collapse.png>";
const wchar_t kNoExpander[] = L"<x 11>";
const wchar_t kGap[] = L"<x 4>";

const wchar_t* KindIcon(int kind) {
    switch (kind) {
        case CMultiFunctionNode::kCommunity:
            return L"<i Community.png>";
        case CMultiFunctionNode::kDiscGroup:
            return L"<i QGroup.png>";
        case CMultiFunctionNode::kFolder:
        case CMultiFunctionNode::kTopFolder:
        case CMultiFunctionNode::kCommunityFolder:
        case CMultiFunctionNode::kDiscGroupFolder:
        case CMultiFunctionNode::kRecentFolder:
            return L"<i Folder.png>";
        case CMultiFunctionNode::kInternalFolder:
            return L"<i group_inner.png>";
        case CMultiFunctionNode::kExternalFolder:
            return L"<i group_outer.png>";
        case CMultiFunctionNode::kCompany:
            return L"<i Corp.png>";
        case CMultiFunctionNode::kDepartment:
            return L"<i Department.png>";
        case CMultiFunctionNode::kSystemMessages:
        case CMultiFunctionNode::kQqInquiryFolder:
        case CMultiFunctionNode::kMyInquiryFolder:
        case CMultiFunctionNode::kTerminalInquiryFolder:
            return L"<i Notify.png>";
        case CMultiFunctionNode::kMale:
            return L"<i man_online.png>";
        case CMultiFunctionNode::kFemale:
            return L"<i women_online.png>";
        case CMultiFunctionNode::kWebVisitor:
            return L"<i web_online.png>";
        default:
            return L"";  // contact groups and unknown kinds have no picture
    }
}

// Web visitors are not members here, so callers that want them as well test for that kind
// separately.
bool IsMemberKind(int kind) {
    return kind == CMultiFunctionNode::kMale || kind == CMultiFunctionNode::kFemale;
}

}  // namespace

CMultiFunctionList::CMultiFunctionList(CPaintManagerUI* manager)
    : m_root(new CMultiFunctionNode()), m_owner(manager) {
    // Level -1 gives top nodes level 0, and the expanded state lets their rows show. RemoveAll
    // must set up its new root in the same way.
    m_root->SetLevel(-1);
    m_root->SetExpanded(true);
    // Row texts carry mark-up for indent, expander and picture, which would appear as plain
    // characters without this.
    SetItemShowHtml(true);
}

CMultiFunctionList::~CMultiFunctionList() {
    // Only the nodes are freed here; the rows belong to the list base.
    delete m_root;
}

CMultiFunctionNode* CMultiFunctionList::NodeOf(CControlUI* row) {
    // The cast holds only for tags set by AddNode. A row added without a node has tag 0 and gives
    // null.
    return row ? reinterpret_cast<CMultiFunctionNode*>(row->GetTag()) : nullptr;
}

bool CMultiFunctionList::IsLabelRow(CControlUI* row) {
    return row && std::wcscmp(row->GetClass(), L"ListLabelElementUI") == 0;
}

// Builds the whole text afresh from the node, so a caller sets the node's level, state, text and
// mark first. The purpose matters because a node being added has no children to look at yet.
CDuiString CMultiFunctionList::RowText(CMultiFunctionNode* node, TextFor purpose, bool folder) const {
    const int kind = node->GetKind();
    wchar_t indent[32];
    // Level 0 is indented by 4 pixels and level 2 by 4 + 2 * 14 = 32. GetExpanderRange repeats
    // this sum, so the two must change together.
    std::swprintf(indent, 32, L"<x %d>", kIndentBase + kIndentStep * std::max(node->GetLevel(), 0));
    std::wstring text = indent;
    if (IsMemberKind(kind)) {
        if (purpose != TextFor::Expand) {
            text += kNoExpander;
            text += kGap;
        }
    } else if (kind == CMultiFunctionNode::kWebVisitor) {
        if (purpose == TextFor::Add) {
            text += kNoExpander;
            text += kGap;
        }
    } else if (kind == CMultiFunctionNode::kSystemMessages || kind == CMultiFunctionNode::kQqInquiryFolder ||
               kind == CMultiFunctionNode::kMyInquiryFolder ||
               kind == CMultiFunctionNode::kTerminalInquiryFolder) {
        // these rows never expand
    } else {
        // A new node has no children yet, so the caller's folder flag decides whether it gets an
        // expander. Later the children themselves decide and the flag is ignored.
        const bool expandable = purpose == TextFor::Add ? folder : node->HasChildren();
        text += expandable ? (node->IsExpanded() ? kExpanded : kCollapsed) : kNoExpander;
        text += kGap;
    }
    if (!(purpose == TextFor::Expand && kind == CMultiFunctionNode::kRecentFolder)) {
        text += KindIcon(kind);
    }
    text += kGap;
    // The text is escaped so that a name containing "<" isn't read as mark-up. The mark is
    // appended raw and must therefore come from the program itself.
    text += EscapeShowHtml(node->GetText().str());
    text += node->GetMark();
    return CDuiString(text);
}

CMultiFunctionNode* CMultiFunctionList::AddNode(int id, int kind, const CDuiString& text, bool folder,
                                                CMultiFunctionNode* parent) {
    if (!parent) {
        parent = m_root;
    }
    auto* row = new CListLabelElementUI();
    row->SetFixedHeight(kRowHeight);
    auto* node = new CMultiFunctionNode(id, kind, text);
    node->SetRow(row);
    node->SetLevel(parent->GetLevel() + 1);
    // A row starts hidden when its parent or anything above it is collapsed; ExpandNode shows it
    // once the whole path is open.
    if (!parent->IsExpanded() || !AreAncestorsExpanded(parent)) {
        row->SetVisible(false);
    }
    row->SetText(RowText(node, TextFor::Add, folder));
    row->SetTag(UINT_PTR(node));
    // The row goes below everything already under the parent: if the last descendant is at row 6,
    // the new row is 7. A childless parent at row 3 gives 4, and an empty root gives 0.
    int index = 0;
    if (parent->HasChildren()) {
        index = RowIndex(parent->GetLastDescendant()->GetRow()) + 1;
    } else if (parent != m_root) {
        index = RowIndex(parent->GetRow()) + 1;
    }
    // The base version is called directly. The node joins the tree only after the list has
    // accepted the row, so a refusal leaves both sides unchanged and the two new objects are freed
    // here.
    if (!CListUI::AddAt(row, index)) {
        delete row;
        delete node;
        return nullptr;
    }
    parent->AddChild(node);
    return node;
}

// Removes rows from the bottom up, descendants before their node, and leaves the nodes themselves
// alive for RemoveNode to free.
void CMultiFunctionList::RemoveSubtreeRows(CMultiFunctionNode* node) {
    // Testing before the decrement keeps the unsigned counter from wrapping: three children run as
    // 2, 1, 0 and none skips the loop.
    for (size_t i = node->ChildCount(); i-- > 0;) {
        RemoveSubtreeRows(node->GetChild(unsigned(i)));
    }
    if (node->GetRow()) {
        // The base version is needed: this class's Remove would call RemoveNode and come back here
        // for the same node.
        CListUI::Remove(node->GetRow());
        node->SetRow(nullptr);
    }
}

bool CMultiFunctionList::RemoveNode(CMultiFunctionNode* node) {
    if (!node || node == m_root) {
        return false;
    }
    // Rows go first, while the children can still be walked. The node is then unlinked from its
    // parent before the delete, so the parent keeps no dangling pointer. Pointers to the node held
    // elsewhere are invalid afterwards.
    RemoveSubtreeRows(node);
    if (node->GetParent()) {
        node->GetParent()->RemoveChild(node);
    }
    delete node;
    return true;
}

void CMultiFunctionList::ExpandNode(CMultiFunctionNode* node, bool expanded) {
    if (!node || node == m_root || node->IsExpanded() == expanded) {
        return;
    }
    // Set before the row text and the visibility are worked out, since both read the new state.
    node->SetExpanded(expanded);
    if (node->GetRow()) {
        node->GetRow()->SetText(RowText(node, TextFor::Expand, false));
    }
    if (!node->HasChildren()) {
        return;
    }
    // The descendants' rows form one unbroken run from the first child to the last descendant, so
    // a single pass over the list covers them.
    const int first = RowIndex(node->GetChild(0)->GetRow());
    const int last = RowIndex(node->GetLastDescendant()->GetRow());
    for (int i = first; first >= 0 && i <= last; ++i) {
        CControlUI* row = GetItemAt(i);
        if (!IsLabelRow(row)) {
            continue;
        }
        // Collapsing hides the whole run. Expanding shows a row only if all its ancestors are
        // open: with A opened and its child B still collapsed, B appears but B's children stay
        // hidden.
        if (!expanded) {
            row->SetVisible(false);
        } else if (CMultiFunctionNode* rowNode = NodeOf(row); rowNode && AreAncestorsExpanded(rowNode)) {
            row->SetVisible(true);
        }
    }
}

void CMultiFunctionList::SetNodeTextByKind(int kind, const CDuiString& text) {
    // The empty mark clears one set by an earlier call.
    SetNodeTextByKind(kind, text, std::wstring());
}

void CMultiFunctionList::SetNodeTextByKind(int kind, const CDuiString& text,
                                           const std::wstring& trustedMark) {
    for (int i = 0; i < GetCount(); ++i) {
        CMultiFunctionNode* node = NodeOf(GetItemAt(i));
        if (node && node->GetKind() == kind) {
            node->SetText(text);
            node->SetMark(trustedMark);
            node->GetRow()->SetText(RowText(node, TextFor::SetText, false));
            // Only the first node of the kind, in row order, is changed, which suits kinds that
            // occur once.
            return;
        }
    }
}

bool CMultiFunctionList::GetSelectedNode(int* id, int* kind) {
    // Without a selected row that has a node the answer is false and the two outputs are left
    // untouched.
    const int sel = GetCurSel();
    CMultiFunctionNode* node = sel < 0 ? nullptr : NodeOf(GetItemAt(sel));
    if (!node) {
        return false;
    }
    *id = node->GetId();
    *kind = node->GetKind();
    return true;
}

// Searches in row order and returns the first match. Rows hidden by a collapsed node are still in
// the list, so they are found too.
CMultiFunctionNode* CMultiFunctionList::FindNodeOfKinds(int id, int kindA, int kindB) const {
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* row = GetItemAt(i);
        if (!IsLabelRow(row)) {
            // The search ends at the first row of another class instead of skipping it.
            break;
        }
        CMultiFunctionNode* node = NodeOf(row);
        if (node && node->GetId() == id && (node->GetKind() == kindA || node->GetKind() == kindB)) {
            return node;
        }
    }
    return nullptr;
}

CMultiFunctionNode* CMultiFunctionList::FindMemberNode(int id) const {
    return FindNodeOfKinds(id, CMultiFunctionNode::kMale, CMultiFunctionNode::kFemale);
}

CMultiFunctionNode* CMultiFunctionList::FindDepartmentNode(int id) const {
    return FindNodeOfKinds(id, CMultiFunctionNode::kCompany, CMultiFunctionNode::kDepartment);
}

// Answers 0 for a null node or one whose row isn't in the list, the same as for the first row.
// RowIndex gives -1 where that difference matters.
int CMultiFunctionList::RowIndexOf(CMultiFunctionNode* node) const {
    const int index = node && node->GetRow() ? RowIndex(node->GetRow()) : -1;
    return index < 0 ? 0 : index;
}

int CMultiFunctionList::RowIndex(CListLabelElementUI* row) const {
    // The list numbers its rows as it adds and removes them; a search of every row is left for a row
    // the list does not hold at its number.
    const int index = row ? row->GetIndex() : -1;
    return index >= 0 && GetItemAt(index) == row ? index : GetItemIndex(row);
}

void CMultiFunctionList::SelectDepartment(int id) {
    CMultiFunctionNode* node = FindDepartmentNode(id);
    if (!node) {
        return;
    }
    // Runs from the department upwards, so it is opened too. Its children stay hidden while an
    // ancestor is closed and appear when the last closed one is opened.
    for (CMultiFunctionNode* n = node; n && n != m_root; n = n->GetParent()) {
        ExpandNode(n, true);
    }
    SelectItem(RowIndexOf(node), false);
}

void CMultiFunctionList::SelectMember(int id) {
    CMultiFunctionNode* node = FindMemberNode(id);
    if (!node) {
        return;
    }
    // Starts at the parent, as the member itself has nothing to open.
    for (CMultiFunctionNode* n = node->GetParent(); n && n != m_root; n = n->GetParent()) {
        ExpandNode(n, true);
    }
    SelectItem(RowIndexOf(node), false);
}

void CMultiFunctionList::LocateItem(int requestKind, int id) {
    // Maps a request's kind to the node kinds it may find. A value with no case matches nothing,
    // and the selection then stays as it is.
    auto matches = [requestKind](int kind) {
        switch (requestKind) {
            case 0:
            case 2:
            case 3:
            case 12:
                return IsMemberKind(kind) || kind == CMultiFunctionNode::kWebVisitor;
            case 1:
                return kind == CMultiFunctionNode::kDepartment || kind == CMultiFunctionNode::kCompany;
            case 4:
                return kind == CMultiFunctionNode::kCommunity;
            case 5:
                return kind == CMultiFunctionNode::kDiscGroup;
            case 8:
                return kind == CMultiFunctionNode::kMyInquiryFolder;
            case 9:
                return kind == CMultiFunctionNode::kTerminalInquiryFolder;
            case 11:
                return kind == CMultiFunctionNode::kQqInquiryFolder;
            default:
                return false;
        }
    };
    for (int i = 0; i < GetCount(); ++i) {
        CMultiFunctionNode* node = NodeOf(GetItemAt(i));
        if (!node || node->GetId() != id) {
            continue;
        }
        // The recent folder holds copies; only its visitors are found there.
        if (node->GetParent() && node->GetParent()->GetKind() == CMultiFunctionNode::kRecentFolder &&
            node->GetKind() != CMultiFunctionNode::kWebVisitor) {
            continue;
        }
        if (!matches(node->GetKind())) {
            continue;
        }
        // Opening the path comes first because the row may be hidden until then. It changes
        // visibility and not row numbers, so i stays valid for the two calls below.
        ExpandAncestors(node);
        SelectItem(i, false);
        EnsureRowVisible(i);
        return;
    }
}

void CMultiFunctionList::EnsureRowVisible(int index) {
    ScrollRowIntoView(index);
}

bool CMultiFunctionList::IsNotMemberNode(CMultiFunctionNode* node) const {
    // False for null and for the root as well, so a true answer also means the node is a real one
    // with a place in the tree.
    return node && node != m_root && !IsMemberKind(node->GetKind());
}

std::pair<int, int> CMultiFunctionList::GetExpanderRange(CMultiFunctionNode* node) const {
    if (!node) {
        return {0, 0};
    }
    // The range reaches from 4 pixels before the row's indent to 16 after it: level 1 has indent
    // 18 and gives 14 to 34.
    const int indent = kIndentBase + kIndentStep * std::max(node->GetLevel(), 0);
    return {indent - 4, indent + 16};
}

// Looks only above the node, whose own state doesn't count. Null and top nodes give true, since
// nothing above them can be closed.
bool CMultiFunctionList::AreAncestorsExpanded(CMultiFunctionNode* node) const {
    for (CMultiFunctionNode* n = node ? node->GetParent() : nullptr; n && n != m_root; n = n->GetParent()) {
        if (!n->IsExpanded()) {
            return false;
        }
    }
    return true;
}

void CMultiFunctionList::ExpandAncestors(CMultiFunctionNode* node) {
    // Starts at the node itself despite the name, so a found folder is opened as well. Nodes
    // without children keep their state.
    for (CMultiFunctionNode* n = node; n && n != m_root; n = n->GetParent()) {
        if (n->HasChildren()) {
            ExpandNode(n, true);
        }
    }
}

// Accepts label rows only, as the rest of the class relies on that row type. A row added this way
// gets no node.
bool CMultiFunctionList::Add(CControlUI* control) {
    return IsLabelRow(control) && CListUI::Add(control);
}

bool CMultiFunctionList::AddAt(CControlUI* control, int index) {
    return IsLabelRow(control) && CListUI::AddAt(control, index);
}

bool CMultiFunctionList::Remove(CControlUI* control) {
    if (!IsLabelRow(control)) {
        return false;
    }
    // A row with a node takes its whole subtree with it, so that no child is left without a
    // parent; a row without one is simply removed.
    if (CMultiFunctionNode* node = NodeOf(control)) {
        return RemoveNode(node);
    }
    return CListUI::Remove(control);
}

bool CMultiFunctionList::RemoveAt(int index) {
    CControlUI* row = GetItemAt(index);
    return row && Remove(row);
}

void CMultiFunctionList::RemoveAll() {
    // The rows go before the nodes their tags point to. After this every node pointer handed out
    // earlier is invalid, including the old root.
    CListUI::RemoveAll();
    delete m_root;
    m_root = new CMultiFunctionNode();
    m_root->SetLevel(-1);
    m_root->SetExpanded(true);
}

bool CMultiFunctionList::SelectItem(int index, bool takeFocus) {
    // A negative index returns before the base is called, so the current selection is kept.
    if (index < 0) {
        return false;
    }
    return CListUI::SelectItem(index, takeFocus);
}
