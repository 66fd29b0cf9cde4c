/*
 * Builds a tree of nodes over the session's department and member records and keeps member totals
 * and online counts for each department. Build walks the departments depth first, summing counts
 * as each subtree is completed, and the lookups then answer from maps by id. The nodes point at
 * the session's records, which must stay alive while the tree is read. When the tree changes
 * later, Forget drops a subtree from the maps and RecountUpward brings the counts up to date.
 */
#include "organisation/COrgTree.h"

#include <algorithm>

#include "core/session/CSessionData.h"

namespace {

bool DepartmentBefore(const COrgDepData* a, const COrgDepData* b) {
    if (a->SortId != b->SortId) {
        return a->SortId < b->SortId;
    }
    // The id settles equal SortIds, so the order does not depend on how the unstable std::sort
    // treats ties.
    return a->DepId < b->DepId;
}

}  // namespace

COrgTree::COrgTree() : m_root(CListTreeNode::NewRoot()) {}

COrgTree::~COrgTree() {
    delete m_root;
}

void COrgTree::Clear() {
    delete m_root;
    m_root = CListTreeNode::NewRoot();
    m_memberNodes.clear();
    // An empty tree has nothing to index, so the empty map already counts as complete.
    m_membersIndexed = true;
    m_departmentNodes.clear();
    m_counts.clear();
}

COrginazeData* COrgTree::ItemOf(const CListTreeNode* node) {
    return node ? static_cast<COrginazeData*>(node->GetPayload()) : nullptr;
}

COrgMemData* COrgTree::MemberOf(const CListTreeNode* node) {
    COrginazeData* item = ItemOf(node);
    return item && !item->IsDepartment() ? static_cast<COrgMemData*>(item) : nullptr;
}

COrgDepData* COrgTree::DepartmentOf(const CListTreeNode* node) {
    COrginazeData* item = ItemOf(node);
    return item && item->IsDepartment() ? static_cast<COrgDepData*>(item) : nullptr;
}

// Online people come first, then the lower SortId, then the lower MemId: an online member with
// SortId 9 precedes an offline one with SortId 1.
bool COrgTree::MemberBefore(const COrgMemData* a, const COrgMemData* b) {
    const bool aOnline = a->IsOnline();
    if (aOnline != b->IsOnline()) {
        return aOnline;
    }
    if (a->SortId != b->SortId) {
        return a->SortId < b->SortId;
    }
    return a->MemId < b->MemId;
}

void COrgTree::SortMembers(CListTreeNode* node) {
    std::vector<CListTreeNode*>& children = node->Children();
    // Departments move to the front in the order they had; only the people behind them are sorted.
    // Nodes keep their addresses, so the maps and counts stay valid.
    std::stable_partition(children.begin(), children.end(),
                          [](const CListTreeNode* child) { return DepartmentOf(child) != nullptr; });
    auto firstMember = std::find_if(children.begin(), children.end(),
                                    [](const CListTreeNode* child) { return MemberOf(child) != nullptr; });
    std::stable_sort(firstMember, children.end(), [](const CListTreeNode* a, const CListTreeNode* b) {
        return MemberBefore(MemberOf(a), MemberOf(b));
    });
}

void COrgTree::Build(const CSessionData& session) {
    Clear();
    COrgDepData* top = session.GetRootDepartment();
    if (!top) {
        return;
    }
    // One pass over each list files the records under their parent and department, so the walk
    // below reads vectors rather than asking the session data for a list per department.
    std::unordered_map<int, std::vector<COrgDepData*>> childrenOf;
    std::unordered_map<int, std::vector<COrgMemData*>> membersOf;
    childrenOf.reserve(session.GetDepartments().size());
    membersOf.reserve(session.GetDepartments().size());
    for (COrgDepData* department : session.GetDepartments()) {
        // A department whose chain of parents does not lead to the top one is filed here but never
        // reached, so it gets no node.
        childrenOf[department->ParentId].push_back(department);
    }
    for (COrgMemData* member : session.GetMembers()) {
        membersOf[member->DepId].push_back(member);
    }
    m_departmentNodes.reserve(session.GetDepartments().size());
    m_counts.reserve(session.GetDepartments().size());
    // Departments are opened from an explicit stack so that a deep company cannot exhaust the call
    // stack; counts are summed when a department's subtree is complete.
    struct Frame {
        // The list pointer stays good during the walk because childrenOf is only read from then
        // on; next is the index of the child to open next.
        CListTreeNode* node;
        std::vector<COrgDepData*>* children;
        size_t next;
    };
    std::vector<COrgDepData*> none;
    std::vector<Frame> stack;
    auto open = [&](COrgDepData* department, CListTreeNode* parent) {
        // The id is claimed before the node exists. If 5 lies under 7 and 7 under 5, the second
        // visit to 5 stops here and the walk ends; the first place met keeps the department.
        if (!m_departmentNodes.emplace(department->DepId, nullptr).second) {
            return;  // met before: a cycle or a repeated id
        }
        auto* node = new CListTreeNode(department);
        node->SetLevel(parent->GetLevel() + 1);
        parent->AddChild(node);
        m_departmentNodes[department->DepId] = node;
        auto it = childrenOf.find(department->DepId);
        std::vector<COrgDepData*>* children = it == childrenOf.end() ? &none : &it->second;
        std::sort(children->begin(), children->end(), DepartmentBefore);
        // This writes to the session's own record: the sub-departments filed directly under it,
        // without members.
        department->ChildCount = int(children->size());
        stack.push_back(Frame{node, children, 0});
    };
    // Runs once all sub-departments are closed, so their counts are ready and the members land
    // behind them. Sub-departments with 3 members (1 online) and 2 members (2 online), plus two
    // own members with one online, give a total of 7 and 4 online.
    auto close = [&](Frame& frame) {
        auto* department = static_cast<COrgDepData*>(frame.node->GetPayload());
        Counts counts;
        for (CListTreeNode* child : frame.node->Children()) {
            const Counts& c = m_counts[child];
            counts.total += c.total;
            counts.online += c.online;
        }
        auto it = membersOf.find(department->DepId);
        if (it != membersOf.end()) {
            std::vector<COrgMemData*>& members = it->second;
            std::sort(members.begin(), members.end(), MemberBefore);
            frame.node->Children().reserve(frame.node->Children().size() + members.size());
            for (COrgMemData* member : members) {
                auto* node = new CListTreeNode(member);
                node->SetLevel(frame.node->GetLevel() + 1);
                frame.node->AddChild(node);
                ++counts.total;
                counts.online += member->IsOnline() ? 1 : 0;
            }
            // A repeated department id lists its members once.
            membersOf.erase(it);
        }
        m_counts[frame.node] = counts;
    };
    open(top, m_root);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.children->size()) {
            CListTreeNode* parent = frame.node;
            // The index advances before open, since pushing a frame may move this one in memory.
            COrgDepData* child = (*frame.children)[frame.next++];
            open(child, parent);  // may grow the stack: frame is not used after this
            continue;
        }
        close(frame);
        stack.pop_back();
    }
    m_membersIndexed = false;
}

void COrgTree::IndexMembers() const {
    // Made on the first lookup after a build: a fill that nobody searches does not pay for it.
    m_memberNodes.clear();
    std::vector<CListTreeNode*> pending{m_root};
    while (!pending.empty()) {
        CListTreeNode* node = pending.back();
        pending.pop_back();
        if (COrgMemData* member = MemberOf(node)) {
            m_memberNodes.emplace(member->MemId, node);
        }
        std::vector<CListTreeNode*>& children = node->Children();
        // Pushed in reverse so that nodes are popped in row order; emplace keeps the first entry,
        // so a member id that occurs twice finds its upper row.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            pending.push_back(*it);
        }
    }
    m_membersIndexed = true;
}

CListTreeNode* COrgTree::FindMember(int memId) const {
    if (!m_membersIndexed) {
        IndexMembers();
    }
    auto it = m_memberNodes.find(memId);
    return it == m_memberNodes.end() ? nullptr : it->second;
}

CListTreeNode* COrgTree::FindDepartment(int depId) const {
    auto it = m_departmentNodes.find(depId);
    return it == m_departmentNodes.end() ? nullptr : it->second;
}

// Call this while the subtree's nodes still exist, since it reads their records and children. It
// leaves the ancestors' counts alone; those need RecountUpward from the parent once the subtree is
// out.
void COrgTree::Forget(CListTreeNode* subtree) {
    std::vector<CListTreeNode*> pending{subtree};
    while (!pending.empty()) {
        CListTreeNode* node = pending.back();
        pending.pop_back();
        if (COrgMemData* member = MemberOf(node)) {
            auto it = m_memberNodes.find(member->MemId);
            // With a repeated id the map may name another node, which must stay findable, so only
            // an entry for this very node is erased.
            if (it != m_memberNodes.end() && it->second == node) {
                m_memberNodes.erase(it);
            }
        } else if (COrgDepData* department = DepartmentOf(node)) {
            auto it = m_departmentNodes.find(department->DepId);
            if (it != m_departmentNodes.end() && it->second == node) {
                m_departmentNodes.erase(it);
            }
        }
        m_counts.erase(node);
        for (CListTreeNode* child : node->Children()) {
            pending.push_back(child);
        }
    }
}

// Counts distinct ids, so two nodes of one member count once; the root is not included.
size_t COrgTree::NodeCount() const {
    if (!m_membersIndexed) {
        IndexMembers();
    }
    return m_memberNodes.size() + m_departmentNodes.size();
}

// Only departments have entries; a member node or the root gets a default Counts.
COrgTree::Counts COrgTree::CountsOf(const CListTreeNode* node) const {
    auto it = m_counts.find(node);
    return it == m_counts.end() ? Counts() : it->second;
}

// Looks one level down only: members are counted afresh, while sub-departments contribute their
// stored counts, which must already be current.
COrgTree::Counts COrgTree::Recount(const CListTreeNode* node) const {
    Counts counts;
    for (CListTreeNode* child : const_cast<CListTreeNode*>(node)->Children()) {
        if (COrgMemData* member = MemberOf(child)) {
            ++counts.total;
            counts.online += member->IsOnline() ? 1 : 0;
        } else {
            const Counts c = CountsOf(child);
            counts.total += c.total;
            counts.online += c.online;
        }
    }
    return counts;
}

// Goes from the bottom up so that each parent reads a fresh child count: a change in 7 under 3
// under 1 recounts 7, 3, then 1. Start from the department, as a member node ends the loop at
// once.
void COrgTree::RecountUpward(CListTreeNode* node) {
    for (CListTreeNode* n = node; n && n != m_root && DepartmentOf(n); n = n->GetParent()) {
        m_counts[n] = Recount(n);
    }
}
