/*
 * Keeps the contact tree in two forms that must stay in step: CListTreeNode objects under an
 * undisplayed root, and rows of a flat list. AddNode ties each pair together: the row's tag holds
 * the node, the node holds the row, and m_entries holds the node's kind and id. Rows stand in
 * depth-first order, so a subtree is one unbroken run, which inserting, expanding and sorting rely
 * on. Collapsing only hides rows. Names, presence and counts are read from the session data when a
 * row is written, so that data must be up to date first.
 */
#include "contacts/CContactList.h"

#include <algorithm>
#include <cwchar>

#include "core/session/CSessionData.h"
#include "foundation/CommonHelper.h"

using namespace DuiLib;

namespace {

const wchar_t kInternalTitle[] = L"内部联系人";
const wchar_t kExternalTitle[] = L"外部联系人";

// A person's presence and name, from the organisation for colleagues and from the outside persons
// otherwise; false when the session data does not know the id.
bool FindPerson(int kind, int id, int* desk, int* mobile, int* sex, std::wstring* name) {
    // On false the output values are left untouched, so the caller's starting values stand. Any
    // kind other than kInternalPerson is looked up among the outside persons.
    const CSessionData& session = CSessionData::Instance();
    if (kind == CContactList::kInternalPerson) {
        const COrgMemData* member = session.FindMember(id);
        if (!member) {
            return false;
        }
        *desk = member->DeskState;
        *mobile = member->MobileState;
        *sex = member->Sex;
        *name = member->GetName();
        return true;
    }
    // An outside person without a RealName still counts as found and gets an empty name.
    const CUserBriefData* person = session.FindUserBrief(id);
    if (!person) {
        return false;
    }
    *desk = person->DeskState;
    *mobile = person->MobileState;
    *sex = person->Sex;
    *name = person->RealName.value_or(std::wstring());
    return true;
}

}  // namespace

// The root never gets an entry in m_entries; it only serves as the parent of the two fixed rows,
// and upward walks stop at it.
CContactList::CContactList(CPaintManagerUI* manager)
    : CPersonTreeList(manager), m_root(CListTreeNode::NewRoot()) {}

CContactList::~CContactList() {
    delete m_root;
}

// A node without an entry, null and m_root included, reads as 0, which is also kInternalRoot.
// Where the difference matters, compare with m_root or look in m_entries, as CanExpand and Remove
// do.
int CContactList::KindOf(const CListTreeNode* node) const {
    auto it = m_entries.find(node);
    return it == m_entries.end() ? 0 : it->second.kind;
}

int CContactList::IdOf(const CListTreeNode* node) const {
    auto it = m_entries.find(node);
    return it == m_entries.end() ? 0 : it->second.id;
}

bool CContactList::CanExpand(CListTreeNode* node) const {
    return node && node != m_root && !IsPersonKind(KindOf(node));
}

std::pair<int, int> CContactList::GetExpanderXRange(CListTreeNode* node) const {
    return node && node->GetRowControl() ? COrgRowTemplate::ExpanderRange(node->GetRowControl())
                                         : std::make_pair(0, 0);
}

void CContactList::WriteCount(CListTreeNode* node) {
    const int kind = KindOf(node);
    int total = 0;
    int online = 0;
    const CSessionData& session = CSessionData::Instance();
    if (kind == kInternalRoot) {
        session.CountInternalContacts(&total, &online);
    } else if (kind == kExternalRoot) {
        session.CountExternalContacts(&total, &online);
    } else {
        session.CountContactGroupMembers(IdOf(node), &total, &online);
    }
    // With 3 of 12 people on line the visible part reads "(3/12)". The markup and two numbers of
    // full int width come to under 50 characters, so 96 is ample.
    wchar_t text[96];
    std::swprintf(text, 96, L"<x 1><c #808080>(%d/%d)</c>", online, total);
    COrgRowTemplate::SetCount(node->GetRowControl(), text);
}

void CContactList::WritePerson(CListTreeNode* node) {
    int desk = 3;
    int mobile = 3;
    int sex = 0;
    std::wstring name;
    // A person the session data does not know keeps the picture and name the row already shows.
    if (FindPerson(KindOf(node), IdOf(node), &desk, &mobile, &sex, &name)) {
        COrgRowTemplate::SetLogo(node->GetRowControl(), GetStateIconName(unsigned(desk), mobile, sex));
        COrgRowTemplate::SetName(node->GetRowControl(), name);
    }
}

// Makes the row and its node, fills the row and inserts it behind the parent's existing subtree. A
// null parent means the root. Returns null, with nothing left behind, when the row cannot be built
// or inserted.
CListTreeNode* CContactList::AddNode(int kind, int id, const std::wstring& name, CListTreeNode* parent) {
    if (!parent) {
        parent = m_root;
    }
    CListContainerElementUI* row = m_rows.Build();
    if (!row) {
        return nullptr;
    }
    auto* node = new CListTreeNode(nullptr);
    node->SetLevel(parent->GetLevel() + 1);
    node->SetRowControl(row);
    // Must precede WriteCount below, which reads kind and id back through this map; without the
    // entry a group would be counted as kInternalRoot.
    m_entries[node] = Entry{kind, id};
    // A row added under a collapsed or hidden parent starts hidden, and ExpandNode shows it later.
    if (!parent->IsExpanded() || (parent->GetRowControl() && !parent->GetRowControl()->IsVisible())) {
        row->SetVisible(false);
    }
    COrgRowTemplate::SetIndent(row, kIndentBase + kIndentStep * node->GetLevel());
    if (IsPersonKind(kind)) {
        COrgRowTemplate::SetExpander(row, L"");
        int desk = 3;
        int mobile = 3;
        int sex = 0;
        std::wstring unused;
        if (FindPerson(kind, id, &desk, &mobile, &sex, &unused)) {
            COrgRowTemplate::SetLogo(row, GetStateIconName(unsigned(desk), mobile, sex));
            COrgRowTemplate::SetButtonsTag(row, id);
        }
        COrgRowTemplate::SetCount(row, L"");
    } else {
        COrgRowTemplate::SetExpander(row, kCollapsedIcon);
        if (parent != m_root) {
            COrgRowTemplate::HideLogo(row);
        } else {
            COrgRowTemplate::SetLogo(row, kind == kExternalRoot ? L"group_outer.png" : L"group_inner.png");
        }
    }
    COrgRowTemplate::SetName(row, name);
    // This is the way back from a row to its node; Remove depends on it.
    row->SetTag(UINT_PTR(node));
    if (!IsPersonKind(kind)) {
        WriteCount(node);
    }
    // In Rebuild the internal top row goes to 0 and the external one behind it to 1. The first
    // internal group then finds its parent childless and goes to 0 + 1 = 1, which pushes the
    // external row to 2.
    int index = 0;
    if (parent->HasChildren()) {
        index = GetItemIndex(parent->GetLastDescendant()->GetRowControl()) + 1;
    } else if (parent != m_root) {
        index = GetItemIndex(parent->GetRowControl()) + 1;
    }
    // The list has not taken the row and the parent does not know the node yet, so both are
    // deleted here, and the entry goes first.
    if (!CListUI::AddAt(row, index)) {
        m_entries.erase(node);
        delete row;
        delete node;
        return nullptr;
    }
    parent->AddChild(node);
    return node;
}

// Discards the old tree and makes a new one, so nodes and the Root() value obtained before must
// not be used afterwards.
void CContactList::Rebuild() {
    if (GetCount() > 0) {
        RemoveAll();
    }
    CListTreeNode* internal = AddNode(kInternalRoot, 0, kInternalTitle, nullptr);
    CListTreeNode* external = AddNode(kExternalRoot, 0, kExternalTitle, nullptr);
    if (!internal || !external) {
        return;
    }
    const CSessionData& session = CSessionData::Instance();
    for (const CContactGroupData* group : session.GetContactGroups()) {
        const bool outside = group->GroupType != CContactGroupData::kInternal;
        CListTreeNode* groupNode = AddNode(outside ? kExternalGroup : kInternalGroup, group->GroupId,
                                           group->GetGroupName(), outside ? external : internal);
        if (!groupNode) {
            continue;
        }
        // A member id that the session data cannot resolve gets no row.
        for (int memId : group->MemberIds) {
            if (outside) {
                if (const CUserBriefData* person = session.FindUserBrief(memId)) {
                    AddNode(kExternalPerson, memId, person->RealName.value_or(std::wstring()), groupNode);
                }
            } else if (const COrgMemData* member = session.FindMember(memId)) {
                AddNode(kInternalPerson, memId, member->GetName(), groupNode);
            }
        }
        SortChildren(groupNode);
    }
    // Expanded last, when all rows are in place: the group rows appear, while the people stay
    // hidden under their collapsed groups.
    ExpandNode(internal, true);
    ExpandNode(external, true);
}

void CContactList::ExpandNode(CListTreeNode* node, bool expand) {
    if (!node || node == m_root || node->IsExpanded() == expand) {
        return;
    }
    node->SetExpanded(expand);
    if (!IsPersonKind(KindOf(node))) {
        COrgRowTemplate::SetExpander(node->GetRowControl(), expand ? kExpandedIcon : kCollapsedIcon);
    }
    // The flag and icon have changed even for a node without children, so rows added to it later
    // start out visible.
    if (!node->HasChildren()) {
        return;
    }
    // The subtree's rows run from the first child to the last descendant. A first child that is
    // not in the list gives a negative index, and the loop does not run.
    const int first = GetItemIndex(node->GetChild(0)->GetRowControl());
    const int last = GetItemIndex(node->GetLastDescendant()->GetRowControl());
    for (int i = first; first >= 0 && i <= last; ++i) {
        CControlUI* row = GetItemAt(i);
        if (!IsContainerRow(row)) {
            continue;
        }
        // Collapsing hides the whole run but leaves the flags of inner groups alone. If group A
        // was open and B closed, opening their top row again shows A, A's people and B, but not
        // B's people.
        if (!expand) {
            row->SetVisible(false);
        } else if (CListTreeNode* rowNode = NodeAt(i); rowNode && rowNode->GetParent()->IsExpanded()) {
            row->SetVisible(true);
        }
    }
}

void CContactList::SortChildren(CListTreeNode* node) {
    const int kind = KindOf(node);
    // Only groups are sorted, because their children are people with one row each; the renumbering
    // below counts on one row per child.
    if (!node || (kind != kInternalGroup && kind != kExternalGroup) || node->Children().size() < 2) {
        return;
    }
    std::vector<CListTreeNode*> sorted = node->Children();
    const bool colleagues = KindOf(sorted.front()) == kInternalPerson;
    const CSessionData& session = CSessionData::Instance();
    auto online = [&](int id, bool* known) {
        if (colleagues) {
            const COrgMemData* member = session.FindMember(id);
            *known = member != nullptr;
            return member && member->IsOnline();
        }
        const CUserBriefData* person = session.FindUserBrief(id);
        *known = person != nullptr;
        return person && person->IsOnline();
    };
    // People on line come first, then lower ids. Among known people, 7 off line, 9 on line and 4
    // off line become 9, 4, 7.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const CListTreeNode* a, const CListTreeNode* b) {
        bool knownA = false;
        bool knownB = false;
        const bool onlineA = online(IdOf(a), &knownA);
        const bool onlineB = online(IdOf(b), &knownB);
        if (knownA && knownB && onlineA != onlineB) {
            return onlineA;
        }
        return IdOf(a) < IdOf(b);
    });
    // With the group's row at 5, its people are placed at 6, 7, 8 in sorted order. Filling from
    // the top means that a later move does not disturb a row already placed.
    int index = GetItemIndex(node->GetRowControl()) + 1;
    for (CListTreeNode* child : sorted) {
        SetItemIndex(child->GetRowControl(), index++);
    }
    // The node order must match the row order, since AddNode and ExpandNode find their row
    // positions from the first child and the last descendant.
    node->SetChildren(sorted);
}

void CContactList::RefreshCounts(CListTreeNode* node) {
    // Starting from a group, this rewrites the group's count and then that of its top row, which
    // includes the same people. Starting from a person it does nothing.
    for (CListTreeNode* n = node; n && n != m_root && !IsPersonKind(KindOf(n)); n = n->GetParent()) {
        WriteCount(n);
    }
}

// Call it after the session data has the new presence. The counts and the sort order are taken
// from there as well as the picture and name; an id without a person row changes nothing.
void CContactList::UpdateMemberRow(int memId) {
    for (int i = 0; i < GetCount(); ++i) {
        CListTreeNode* node = NodeAt(i);
        if (node && IsPersonKind(KindOf(node)) && IdOf(node) == memId) {
            WritePerson(node);
            RefreshCounts(node->GetParent());
            SortChildren(node->GetParent());
            return;
        }
    }
}

void CContactList::LocateNode(int id) {
    for (int i = 0; i < GetCount(); ++i) {
        CListTreeNode* node = NodeAt(i);
        if (!node || IdOf(node) != id) {
            continue;
        }
        // Collected from the inside out and walked in reverse, so the top row opens before the
        // group. A located group is in the path itself and is opened too.
        std::vector<CListTreeNode*> path;
        for (CListTreeNode* n = node; n && n != m_root; n = n->GetParent()) {
            if (!IsPersonKind(KindOf(n))) {
                path.push_back(n);
            }
        }
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            ExpandNode(*it, true);
        }
        // The index i still holds, because expanding changes only visibility and moves no rows.
        SelectItem(i, false);
        ScrollRowIntoView(i);
        return;
    }
}

bool CContactList::ShrinksWhenLeft(CListTreeNode* node) const {
    return m_entries.count(node) != 0;
}

bool CContactList::GrowsWhenSelected(CListTreeNode* node) const {
    return IsPersonKind(KindOf(node));
}

bool CContactList::Add(CControlUI* control) {
    return IsContainerRow(control) && CListUI::Add(control);
}

bool CContactList::AddAt(CControlUI* control, int index) {
    return IsContainerRow(control) && CListUI::AddAt(control, index);
}

// Must run while the node and its children still exist, as it walks them; a leftover entry would
// keep answering for a freed address.
void CContactList::Forget(CListTreeNode* node) {
    m_entries.erase(node);
    for (CListTreeNode* child : node->Children()) {
        Forget(child);
    }
}

bool CContactList::Remove(CControlUI* control) {
    if (!control || GetItemIndex(control) < 0) {
        return false;
    }
    auto* node = reinterpret_cast<CListTreeNode*>(control->GetTag());
    // The tag is looked up in m_entries before it is used as a node, so a row that belongs to no
    // node is removed as a plain list row.
    if (!node || !m_entries.count(node)) {
        return CListUI::Remove(control);
    }
    // The order matters: the rows go while the nodes still lead to them, then the entries, then
    // the parent's link, and only then the node. The counts above are not rewritten here;
    // RefreshCounts does that.
    RemoveSubtreeRows(node);
    Forget(node);
    if (CListTreeNode* parent = node->GetParent()) {
        parent->RemoveChild(node);
    }
    delete node;
    return true;
}

// Goes through Remove, so the index of a group takes its people's rows with it.
bool CContactList::RemoveAt(int index) {
    CControlUI* row = GetItemAt(index);
    return row && Remove(row);
}

void CContactList::RemoveAll() {
    CListUI::RemoveAll();
    m_entries.clear();
    delete m_root;
    m_root = CListTreeNode::NewRoot();
}
