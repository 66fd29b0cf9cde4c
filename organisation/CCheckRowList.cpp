/*
 * Keeps a tree of departments, contact groups and people and shows it as a flat list with tick
 * boxes. FillOrganisation and FillContacts build the tree through AddNode; below a closed node,
 * rows wait until ExpandNode first opens it, and closing later only hides them. The ticks live in
 * the nodes' facts and the boxes are written from there, so nodes without rows can be ticked too.
 * After SetNodeChecked has changed a branch, UpdateCheckUpward must bring the nodes above into
 * line before ForEachChosen collects the result.
 */
#include "organisation/CCheckRowList.h"

#include <algorithm>
#include <cwchar>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/session/CContactGroupData.h"
#include "core/session/CSessionData.h"
#include "core/session/CUserBriefData.h"
#include "foundation/CommonHelper.h"
#include "organisation/COrgRowTemplate.h"

using namespace DuiLib;

namespace {

const wchar_t kNoExpander[] = L"<x 11></x>";
const wchar_t kInternalHeading[] = L"内部联系人组";
const wchar_t kExternalHeading[] = L"外部联系人组";

std::wstring CountMarkup(int online, int total) {
    wchar_t text[96];
    std::swprintf(text, 96, L"<x 1><c #808080>[%d/%d]</c>", online, total);
    return text;
}

// The id settles equal SortIds, so the order is the same each time although std::sort does not
// keep the order of equals.
bool DepartmentBefore(const COrgDepData* a, const COrgDepData* b) {
    return a->SortId != b->SortId ? a->SortId < b->SortId : a->DepId < b->DepId;
}

// The people order of two nodes, decided by the kind of the first: on line first, then SortId for
// organisation members, MemId for contacts; ascending id when either person is not known.
bool PersonBefore(const CListTreeNode* a, const CListTreeNode* b) {
    const CSessionData& session = CSessionData::Instance();
    const int kind = CCheckRowList::KindOf(a);
    const int idA = CCheckRowList::IdOf(a);
    const int idB = CCheckRowList::IdOf(b);
    if (kind == CCheckRowList::kExternalContact) {
        const CUserBriefData* pa = session.FindUserBrief(idA);
        const CUserBriefData* pb = session.FindUserBrief(idB);
        if (!pa || !pb || pa->IsOnline() == pb->IsOnline()) {
            return idA < idB;
        }
        return pa->IsOnline();
    }
    const COrgMemData* ma = session.FindMember(idA);
    const COrgMemData* mb = session.FindMember(idB);
    if (!ma || !mb) {
        return idA < idB;
    }
    if (ma->IsOnline() != mb->IsOnline()) {
        return ma->IsOnline();
    }
    if (kind == CCheckRowList::kMember && ma->SortId != mb->SortId) {
        return ma->SortId < mb->SortId;
    }
    return idA < idB;
}

}  // namespace

CCheckRowList::CCheckRowList(CPaintManagerUI* manager)
    : CPersonTreeList(manager, kRowSkin), m_root(CListTreeNode::NewRoot()) {}

CCheckRowList::~CCheckRowList() {
    // The rows go with the list; the nodes are ours.
    delete m_root;
}

// The payload points into m_facts, so an entry there must keep its address as long as its node
// lives. IdOf, KindOf and IsChecked build on this and answer 0, -1 and false for a null node.
CCheckRowList::NodeFacts* CCheckRowList::FactsOf(const CListTreeNode* node) {
    return node ? static_cast<NodeFacts*>(node->GetPayload()) : nullptr;
}

int CCheckRowList::IdOf(const CListTreeNode* node) {
    const NodeFacts* facts = FactsOf(node);
    return facts ? facts->id : 0;
}

int CCheckRowList::KindOf(const CListTreeNode* node) {
    const NodeFacts* facts = FactsOf(node);
    return facts ? facts->kind : -1;
}

bool CCheckRowList::IsChecked(const CListTreeNode* node) {
    const NodeFacts* facts = FactsOf(node);
    return facts && facts->checked;
}

// Looking at the first child is enough, because a node's children are meant to have rows either
// all together or not at all. The root counts as having child rows even when empty, so top-level
// nodes get theirs at once.
bool CCheckRowList::HasChildRows(const CListTreeNode* node) const {
    if (node == m_root) {
        return true;
    }
    CListTreeNode* self = const_cast<CListTreeNode*>(node);
    return self->HasChildren() && self->GetChild(0)->GetRowControl() != nullptr;
}

bool CCheckRowList::AncestorsExpanded(const CListTreeNode* node) const {
    for (const CListTreeNode* n = node->GetParent(); n && n != m_root; n = n->GetParent()) {
        if (!n->IsExpanded()) {
            return false;
        }
    }
    return true;
}

// Rows of closed nodes are hidden, not taken out, and still count here. For a node at index 4
// whose last descendant with a row is at 9 the answer is 10; without child rows it is 5.
int CCheckRowList::IndexAfterSubtree(CListTreeNode* node) const {
    // Down the last children as long as they have rows.
    CListTreeNode* last = node;
    while (last->HasChildren() && last->Children().back()->GetRowControl()) {
        last = last->Children().back();
    }
    if (last == m_root) {
        return 0;
    }
    return GetItemIndex(last->GetRowControl()) + 1;
}

void CCheckRowList::WriteExpander(CListTreeNode* node) {
    CControlUI* expander = COrgRowTemplate::Part(node->GetRowControl(), L"expante");
    if (!expander) {
        return;
    }
    const int kind = KindOf(node);
    if (IsPersonKind(kind)) {
        expander->SetText(kNoExpander);
    } else {
        expander->SetText(node->IsExpanded() ? kExpandedIcon : kCollapsedIcon);
    }
}

void CCheckRowList::WriteCheck(CListTreeNode* node) {
    if (auto* box = static_cast<CCheckBoxUI*>(
            COrgRowTemplate::Part(node->GetRowControl(), L"ckselect") != nullptr
                ? COrgRowTemplate::Part(node->GetRowControl(), L"ckselect")->GetInterface(L"CheckBox")
                : nullptr)) {
        // Set quietly: only a person's click is a change the picker reacts to.
        box->SetCheck(IsChecked(node), false);
    }
}

// Rewrites the row from the facts and the session, so it can be called again when these have
// changed. The row must exist and the node must already hang under its parent, which decides
// between a heading or company and an ordinary entry.
void CCheckRowList::FillRow(CListTreeNode* node) {
    CControlUI* row = node->GetRowControl();
    NodeFacts* facts = FactsOf(node);
    const CSessionData& session = CSessionData::Instance();
    COrgRowTemplate::SetIndent(row, kIndentBase + kIndentStep * node->GetLevel());
    WriteExpander(node);
    int total = 0;
    int online = 0;
    switch (facts->kind) {
        case kDepartment: {
            const COrgDepData* department = session.FindDepartment(facts->id);
            // A lower department given to FillOrganisation as the top has a ParentId other than 0
            // and so gets the ordinary logo.
            const bool company = node->GetParent() == m_root && department && department->ParentId == 0;
            COrgRowTemplate::SetLogo(row, company ? L"Corp.png" : L"Department.png");
            if (department) {
                COrgRowTemplate::SetName(row, department->GetName());
            }
            // A negative total means not counted yet. The result stays in the facts and later
            // fills reuse it, while contact groups are counted on each fill.
            if (facts->countTotal < 0) {
                facts->countTotal = session.CountDepartmentMembers(facts->id, &facts->countOnline);
            }
            COrgRowTemplate::SetCount(row, CountMarkup(facts->countOnline, facts->countTotal));
            break;
        }
        case kExternalGroup:
        case kInternalGroup: {
            const bool internal = facts->kind == kInternalGroup;
            // Id 0 directly under the root is one of the two headings, with the count for its
            // whole kind; other nodes here are single groups.
            if (facts->id == 0 && node->GetParent() == m_root) {
                COrgRowTemplate::SetLogo(row, internal ? L"group_inner.png" : L"group_outer.png");
                COrgRowTemplate::SetName(row, internal ? kInternalHeading : kExternalHeading);
                if (internal) {
                    session.CountInternalContacts(&total, &online);
                } else {
                    session.CountExternalContacts(&total, &online);
                }
            } else {
                COrgRowTemplate::HideLogo(row);
                if (const CContactGroupData* group = session.FindContactGroup(facts->id)) {
                    COrgRowTemplate::SetName(row, group->GetGroupName());
                }
                session.CountContactGroupMembers(facts->id, &total, &online);
            }
            COrgRowTemplate::SetCount(row, CountMarkup(online, total));
            break;
        }
        default: {
            // A contact is looked up among the members first and in the brief data second; an
            // organisation member has no second source. When the id is not found, logo and name
            // are left as they are.
            const COrgMemData* member = session.FindMember(facts->id);
            const CUserBriefData* outsider =
                !member && facts->kind == kExternalContact ? session.FindUserBrief(facts->id) : nullptr;
            if (facts->kind == kInternalContact && !member) {
                outsider = session.FindUserBrief(facts->id);
            }
            if (member) {
                COrgRowTemplate::SetLogo(
                    row, GetStateIconName(unsigned(member->DeskState), member->MobileState, member->Sex));
                COrgRowTemplate::SetName(row, member->GetName());
            } else if (outsider) {
                COrgRowTemplate::SetLogo(row, GetStateIconName(unsigned(outsider->DeskState),
                                                               outsider->MobileState, outsider->Sex));
                COrgRowTemplate::SetName(row, outsider->RealName.value_or(std::wstring()));
            }
            break;
        }
    }
    if (CControlUI* box = COrgRowTemplate::Part(row, L"ckselect")) {
        box->SetTag(UINT_PTR(node));
    }
    WriteCheck(node);
    row->SetTag(UINT_PTR(node));
}

bool CCheckRowList::MakeChildRows(CListTreeNode* node) {
    if (!node->HasChildren() || node->GetChild(0)->GetRowControl()) {
        return true;
    }
    // The rows go right below the node's own row, or to the top of the list for the root. They
    // start hidden when this node or one above it is closed.
    int index = node == m_root ? 0 : GetItemIndex(node->GetRowControl()) + 1;
    const bool visible = node->IsExpanded() && AncestorsExpanded(node);
    return InsertChildRows(node, index, visible, [this](CListTreeNode* child) { FillRow(child); });
}

CListTreeNode* CCheckRowList::AddNode(int id, int kind, CListTreeNode* parent) {
    if (!parent) {
        parent = m_root;
    }
    m_facts.push_back(NodeFacts{id, kind, false, -1, 0});
    auto* node = new CListTreeNode(&m_facts.back());
    node->SetLevel(parent->GetLevel() + 1);
    // A row is made now when the parent is the root, when its other children have rows already, or
    // when it is open and has a row itself. This keeps children with and without rows from being
    // mixed under one parent.
    const bool rowNow = HasChildRows(parent) || (parent->GetRowControl() && parent->IsExpanded());
    if (!rowNow) {
        // The parent's children get their rows when it is first opened.
        parent->AddChild(node);
        return node;
    }
    CListContainerElementUI* row = m_rows.Build();
    if (!row) {
        delete node;
        return nullptr;
    }
    // Taken before the node is attached: afterwards the walk would end at the new row, which has
    // no place in the list yet.
    const int index = IndexAfterSubtree(parent);
    node->SetRowControl(row);
    // Attached before FillRow, which asks for the parent to choose logo and name.
    parent->AddChild(node);
    FillRow(node);
    row->SetVisible(parent == m_root || (parent->IsExpanded() && AncestorsExpanded(parent)));
    const bool added = index >= GetCount() ? CListUI::Add(row) : CListUI::AddAt(row, index);
    if (!added) {
        // The list did not take the row, so it is deleted here, and the node leaves its parent
        // before it goes.
        parent->RemoveChild(node);
        delete node;
        delete row;
        return nullptr;
    }
    return node;
}

bool CCheckRowList::CanExpand(const CListTreeNode* node) const {
    if (!node || node == m_root) {
        return false;
    }
    const int kind = KindOf(node);
    return const_cast<CListTreeNode*>(node)->HasChildren() || kind == kDepartment || kind == kExternalGroup ||
           kind == kInternalGroup;
}

std::pair<int, int> CCheckRowList::GetExpanderXRange(const CListTreeNode* node) const {
    if (!node || !node->GetRowControl()) {
        // An empty range: OnRowClicked finds no x inside it, so nothing toggles.
        return {0, 0};
    }
    return COrgRowTemplate::ExpanderRange(node->GetRowControl());
}

void CCheckRowList::ExpandNode(CListTreeNode* node, bool expand) {
    if (!node || node == m_root || node->IsExpanded() == expand) {
        return;
    }
    // Set first, because MakeChildRows reads this flag to decide whether the new rows are visible.
    node->SetExpanded(expand);
    if (node->GetRowControl()) {
        WriteExpander(node);
    }
    if (!node->HasChildren()) {
        return;
    }
    if (!node->GetChild(0)->GetRowControl()) {
        // Never opened: opening makes the rows (with the node's visibility); closing has none to hide.
        if (expand && node->GetRowControl()) {
            MakeChildRows(node);
        }
        return;
    }
    ShowRowsBelow(node, expand && AncestorsExpanded(node));
}

// Children go onto the stack in reverse, so nodes come off in list order and the first match wins
// when a person is in several groups. The kind must match too: both headings have id 0.
CListTreeNode* CCheckRowList::FindNode(int id, int kind) const {
    std::vector<CListTreeNode*> pending(m_root->Children().rbegin(), m_root->Children().rend());
    while (!pending.empty()) {
        CListTreeNode* node = pending.back();
        pending.pop_back();
        const NodeFacts* facts = FactsOf(node);
        if (facts->id == id && facts->kind == kind) {
            return node;
        }
        pending.insert(pending.end(), node->Children().rbegin(), node->Children().rend());
    }
    return nullptr;
}

// Changes the whole branch, including nodes without a row, whose box FillRow sets when the row is
// made. The nodes above are not touched: call UpdateCheckUpward on the parent afterwards.
void CCheckRowList::SetNodeChecked(CListTreeNode* node, bool checked) {
    if (!node || node == m_root) {
        return;
    }
    std::vector<CListTreeNode*> pending{node};
    while (!pending.empty()) {
        CListTreeNode* current = pending.back();
        pending.pop_back();
        FactsOf(current)->checked = checked;
        if (current->GetRowControl()) {
            WriteCheck(current);
        }
        pending.insert(pending.end(), current->Children().begin(), current->Children().end());
    }
}

// Starts at the given node itself, so pass the parent of the changed one: std::all_of is true for
// an empty range, and a node without children would come out ticked. With members 11 and 12 under
// department 5, unticking 12 clears 5 and the nodes above it.
void CCheckRowList::UpdateCheckUpward(CListTreeNode* node) {
    for (CListTreeNode* n = node; n && n != m_root; n = n->GetParent()) {
        const std::vector<CListTreeNode*>& children = n->Children();
        const bool all = std::all_of(children.begin(), children.end(),
                                     [](const CListTreeNode* child) { return IsChecked(child); });
        FactsOf(n)->checked = all;
        if (n->GetRowControl()) {
            WriteCheck(n);
        }
    }
}

void CCheckRowList::UncheckAll() {
    std::vector<CListTreeNode*>& children = m_root->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        SetNodeChecked(*it, false);
    }
}

// A leaf that is not in ids keeps its tick as it was, while parents that do not match are
// recomputed from their children. With ids {11, 12}, the two members of department 5, 5 becomes
// ticked too; with {11} alone and 12 unticked it does not.
void CCheckRowList::CheckIds(const std::set<int>& ids, int kind) {
    if (ids.empty()) {
        return;
    }
    // Post-order: a node's children are settled before the node is recomputed.
    std::vector<std::pair<CListTreeNode*, size_t>> stack{{m_root, 0}};
    while (!stack.empty()) {
        auto& [node, next] = stack.back();
        if (next < node->Children().size()) {
            // The index moves on before push_back, which may move the stack's elements and leave
            // node and next dangling; neither is used after it.
            CListTreeNode* child = node->Children()[next++];
            stack.push_back({child, 0});
            continue;
        }
        // Copied, since node refers into the element that pop_back removes.
        CListTreeNode* done = node;
        stack.pop_back();
        if (done == m_root) {
            continue;
        }
        NodeFacts* facts = FactsOf(done);
        if (facts->kind == kind && ids.count(facts->id) != 0) {
            SetNodeChecked(done, true);
        } else if (done->HasChildren()) {
            // Childless nodes do not get here, because std::all_of would tick an empty group.
            const std::vector<CListTreeNode*>& children = done->Children();
            facts->checked = std::all_of(children.begin(), children.end(),
                                         [](const CListTreeNode* child) { return IsChecked(child); });
            if (done->GetRowControl()) {
                WriteCheck(done);
            }
        }
    }
}

// Puts the people in order behind the other children, both as nodes and as rows. Their rows must
// stand together in the list: with rows at 7, 8 and 9, low is 7 and the sorted people take 7, 8
// and 9 in turn.
void CCheckRowList::SortChildren(CListTreeNode* node) {
    if (!node) {
        return;
    }
    std::vector<CListTreeNode*> rest;
    std::vector<CListTreeNode*> people;
    int low = -1;
    for (CListTreeNode* child : node->Children()) {
        if (IsPersonKind(KindOf(child))) {
            people.push_back(child);
            if (child->GetRowControl()) {
                const int index = GetItemIndex(child->GetRowControl());
                low = low < 0 ? index : std::min(low, index);
            }
        } else {
            rest.push_back(child);
        }
    }
    std::stable_sort(people.begin(), people.end(), PersonBefore);
    if (low >= 0) {
        int k = 0;
        for (CListTreeNode* person : people) {
            if (person->GetRowControl()) {
                SetItemIndex(person->GetRowControl(), low + k++);
            }
        }
    }
    rest.insert(rest.end(), people.begin(), people.end());
    node->SetChildren(rest);
}

// Walks the departments depth first with its own stack, so a deep organisation does not use up the
// call stack. The open step adds a department's node when it is reached; the close step adds its
// people and sums once its sub-departments are finished. A null top means the root department.
void CCheckRowList::FillOrganisation(const CSessionData& session, const COrgDepData* top) {
    if (GetCount() > 0 || m_root->HasChildren()) {
        RemoveAll();
    }
    if (!top) {
        top = session.GetRootDepartment();
    }
    if (!top) {
        return;
    }
    // One pass over each list files the records under their parent and department.
    std::unordered_map<int, std::vector<COrgDepData*>> childrenOf;
    std::unordered_map<int, std::vector<COrgMemData*>> membersOf;
    for (COrgDepData* department : session.GetDepartments()) {
        childrenOf[department->ParentId].push_back(department);
    }
    for (COrgMemData* member : session.GetMembers()) {
        membersOf[member->DepId].push_back(member);
    }
    // The children pointer leads into childrenOf, which must not change during the walk.
    struct Frame {
        CListTreeNode* node;
        const COrgDepData* department;
        std::vector<COrgDepData*>* children;
        size_t next;
    };
    std::vector<COrgDepData*> none;
    std::vector<Frame> stack;
    std::unordered_set<int> placed;  // a cycle or a repeated id is cut where it is met again
    auto open = [&](const COrgDepData* department, CListTreeNode* parent) {
        if (!placed.insert(department->DepId).second) {
            return;
        }
        CListTreeNode* node = AddNode(department->DepId, kDepartment, parent);
        if (!node) {
            return;
        }
        auto it = childrenOf.find(department->DepId);
        std::vector<COrgDepData*>* children = it == childrenOf.end() ? &none : &it->second;
        std::sort(children->begin(), children->end(), DepartmentBefore);
        const_cast<COrgDepData*>(department)->ChildCount = int(children->size());
        stack.push_back(Frame{node, department, children, 0});
    };
    // So far the node's children are departments only, each already closed, so their sums are
    // final. Sub-departments at [3/5] and [2/4] plus two own members, one on line, give [6/11].
    // The people are added afterwards, so they stand behind the sub-departments and their own
    // total of -1 does not enter the sum.
    auto close = [&](Frame& frame) {
        NodeFacts* facts = FactsOf(frame.node);
        facts->countTotal = 0;
        facts->countOnline = 0;
        for (CListTreeNode* child : frame.node->Children()) {
            facts->countTotal += FactsOf(child)->countTotal;
            facts->countOnline += FactsOf(child)->countOnline;
        }
        auto it = membersOf.find(frame.department->DepId);
        if (it == membersOf.end()) {
            return;
        }
        std::vector<COrgMemData*>& members = it->second;
        for (COrgMemData* member : members) {
            AddNode(member->MemId, kMember, frame.node);
            ++facts->countTotal;
            facts->countOnline += member->IsOnline() ? 1 : 0;
        }
        if (members.size() > 1) {
            SortChildren(frame.node);
        }
        membersOf.erase(it);
    };
    open(top, m_root);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.children->size()) {
            CListTreeNode* parent = frame.node;
            const COrgDepData* child = (*frame.children)[frame.next++];
            open(child, parent);  // may grow the stack: frame is not used after this
            continue;
        }
        close(frame);
        stack.pop_back();
    }
    if (m_root->HasChildren()) {
        // The top row was made at once, with a count asked from the session, and is now rewritten
        // with the sum from the walk. Opening it makes the rows of the next level; deeper ones
        // wait.
        CListTreeNode* company = m_root->GetChild(0);
        FillRow(company);  // the count is known now
        ExpandNode(company, true);
    }
}

void CCheckRowList::FillContacts(const CSessionData& session) {
    if (GetCount() > 0 || m_root->HasChildren()) {
        RemoveAll();
    }
    CListTreeNode* internal = AddNode(0, kInternalGroup, nullptr);
    CListTreeNode* external = AddNode(0, kExternalGroup, nullptr);
    if (!internal || !external) {
        return;
    }
    for (const CContactGroupData* group : session.GetContactGroups()) {
        const bool isInternal = group->GroupType == CContactGroupData::kInternal;
        CListTreeNode* node = AddNode(group->GroupId, isInternal ? kInternalGroup : kExternalGroup,
                                      isInternal ? internal : external);
        if (!node) {
            continue;
        }
        for (int id : group->MemberIds) {
            // An internal id is added even when nothing is known about the person, an external one
            // only when its brief data exist.
            if (isInternal) {
                AddNode(id, kInternalContact, node);
            } else if (session.FindUserBrief(id)) {
                AddNode(id, kExternalContact, node);
            }
        }
        SortChildren(node);
    }
}

// Hands over the topmost ticked nodes only: when department 5 is ticked, its members are not
// passed on one by one. The flag tells whether the node is directly under the root. The callback
// must not remove nodes, as pending still holds pointers to them.
void CCheckRowList::ForEachChosen(const std::function<void(CListTreeNode*, bool)>& take) const {
    std::vector<CListTreeNode*> pending(m_root->Children().rbegin(), m_root->Children().rend());
    while (!pending.empty()) {
        CListTreeNode* node = pending.back();
        pending.pop_back();
        if (IsChecked(node)) {
            take(node, node->GetParent() == m_root);
            continue;
        }
        pending.insert(pending.end(), node->Children().rbegin(), node->Children().rend());
    }
}

void CCheckRowList::OnRowActivated(CControlUI* row) {
    if (!IsContainerRow(row)) {
        return;
    }
    CListTreeNode* node = NodeOfRow(row);
    if (CanExpand(node)) {
        ExpandNode(node, !node->IsExpanded());
    }
}

void CCheckRowList::OnRowClicked(CControlUI* row, int xInRow) {
    if (!IsContainerRow(row)) {
        return;
    }
    CListTreeNode* node = NodeOfRow(row);
    const std::pair<int, int> range = GetExpanderXRange(node);
    if (xInRow >= range.first && xInRow < range.second && CanExpand(node)) {
        ExpandNode(node, !node->IsExpanded());
    }
}

// Opens the nodes above but not the node itself. The index is read afterwards, because opening can
// insert rows before it.
void CCheckRowList::Reveal(CListTreeNode* node, bool takeFocus) {
    // Opened from the top down, so that every node on the path has its rows.
    std::vector<CListTreeNode*> path;
    for (CListTreeNode* n = node->GetParent(); n && n != m_root; n = n->GetParent()) {
        path.push_back(n);
    }
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        ExpandNode(*it, true);
    }
    if (CControlUI* row = node->GetRowControl()) {
        const int index = GetItemIndex(row);
        SelectItem(index, takeFocus);
        ScrollRowIntoView(index);
    }
}

// A test on the kind is passed instead of one fixed kind, because a contact can be internal or
// external. The first hit in list order is revealed; without one nothing moves.
void CCheckRowList::Locate(int id, bool (*matches)(int kind), bool takeFocus) {
    std::vector<CListTreeNode*> pending(m_root->Children().rbegin(), m_root->Children().rend());
    while (!pending.empty()) {
        CListTreeNode* node = pending.back();
        pending.pop_back();
        if (IdOf(node) == id && matches(KindOf(node))) {
            Reveal(node, takeFocus);
            return;
        }
        pending.insert(pending.end(), node->Children().rbegin(), node->Children().rend());
    }
}

void CCheckRowList::LocateDepartment(int depId) {
    Locate(
        depId, [](int kind) { return kind == kDepartment; }, false);
}

void CCheckRowList::LocateMember(int memId) {
    Locate(
        memId, [](int kind) { return kind == kMember; }, true);
}

void CCheckRowList::LocateContact(int memId) {
    Locate(
        memId, [](int kind) { return kind == kInternalContact || kind == kExternalContact; }, false);
}

// Choosing the row that is already current with takeFocus still gives the list the focus, so that
// Space reaches DoEvent.
bool CCheckRowList::SelectItem(int index, bool takeFocus) {
    if (index >= 0 && index == m_iCurSel && takeFocus) {
        SetFocus();
    }
    return CPersonTreeList::SelectItem(index, takeFocus);
}

void CCheckRowList::DoEvent(TEventUI& event) {
    // Space goes to the current row's box and no further; for a row without a box the base gets
    // the key.
    if (event.Type == UIEVENT_KEYDOWN && event.chKey == VK_SPACE && m_iCurSel >= 0) {
        if (CControlUI* box = COrgRowTemplate::Part(GetItemAt(m_iCurSel), L"ckselect")) {
            box->Activate();
            return;
        }
    }
    CPersonTreeList::DoEvent(event);
}

bool CCheckRowList::Remove(CControlUI* control) {
    if (!IsContainerRow(control)) {
        return false;
    }
    CListTreeNode* node = NodeOfRow(control);
    if (!node) {
        return CListUI::Remove(control);
    }
    // Rows go first, while the nodes that lead to them still exist; then the node leaves its
    // parent, so that no pointer to it stays there. The parent's tick and counts are not
    // recomputed here.
    RemoveSubtreeRows(node);
    if (CListTreeNode* parent = node->GetParent()) {
        parent->RemoveChild(node);
    }
    delete node;
    return true;
}

bool CCheckRowList::RemoveAt(int index) {
    if (index < 0) {
        return false;
    }
    CControlUI* row = GetItemAt(index);
    return row && Remove(row);
}

void CCheckRowList::RemoveAll() {
    // Rows, nodes and facts go in this order, since row tags point to nodes and nodes to facts.
    // Node pointers held elsewhere are invalid afterwards; the new root keeps m_root usable.
    CListUI::RemoveAll();
    delete m_root;
    m_root = CListTreeNode::NewRoot();
    m_facts.clear();
}
