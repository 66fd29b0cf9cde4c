#include "organisation/COrgTree.h"

#include <algorithm>
#include <list>

#include "core/CSessionData.h"

namespace {

CListTreeNode* NewRoot() {
    auto* root = new CListTreeNode(nullptr);
    root->SetLevel(-1);
    root->SetExpanded(true);
    return root;
}

bool DepartmentBefore(const COrgDepData* a, const COrgDepData* b) {
    if (a->SortId != b->SortId) {
        return a->SortId < b->SortId;
    }
    return a->DepId < b->DepId;
}

}  // namespace

COrgTree::COrgTree() : m_root(NewRoot()) {}

COrgTree::~COrgTree() {
    delete m_root;
}

void COrgTree::Clear() {
    delete m_root;
    m_root = NewRoot();
    m_memberNodes.clear();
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
    // Departments are opened from an explicit stack so that a deep company cannot exhaust the call
    // stack; counts are summed when a department's subtree is complete.
    struct Frame {
        CListTreeNode* node;
        std::vector<COrgDepData*> children;
        size_t next;
    };
    std::vector<Frame> stack;
    auto open = [&](COrgDepData* department, CListTreeNode* parent) -> bool {
        if (!m_departmentNodes.emplace(department->DepId, nullptr).second) {
            return false;  // met before: a cycle or a repeated id
        }
        auto* node = new CListTreeNode(department);
        node->SetLevel(parent->GetLevel() + 1);
        parent->AddChild(node);
        m_departmentNodes[department->DepId] = node;
        std::list<COrgDepData*> children;
        session.GetChildDepartments(department->DepId, children);
        Frame frame{node, std::vector<COrgDepData*>(children.begin(), children.end()), 0};
        std::stable_sort(frame.children.begin(), frame.children.end(), DepartmentBefore);
        department->ChildCount = int(frame.children.size());
        stack.push_back(std::move(frame));
        return true;
    };
    auto close = [&](Frame& frame) {
        std::list<COrgMemData*> members;
        session.GetDepartmentMembers(static_cast<COrgDepData*>(frame.node->GetPayload())->DepId, members);
        std::vector<COrgMemData*> sorted(members.begin(), members.end());
        std::sort(sorted.begin(), sorted.end(), MemberBefore);
        Counts counts;
        for (CListTreeNode* child : frame.node->Children()) {
            const Counts& c = m_counts[child];
            counts.total += c.total;
            counts.online += c.online;
        }
        for (COrgMemData* member : sorted) {
            auto* node = new CListTreeNode(member);
            node->SetLevel(frame.node->GetLevel() + 1);
            frame.node->AddChild(node);
            m_memberNodes.emplace(member->MemId, node);
            ++counts.total;
            counts.online += member->IsOnline() ? 1 : 0;
        }
        m_counts[frame.node] = counts;
    };
    open(top, m_root);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.children.size()) {
            CListTreeNode* parent = frame.node;
            COrgDepData* child = frame.children[frame.next++];
            open(child, parent);  // may grow the stack: frame is not used after this
            continue;
        }
        close(frame);
        stack.pop_back();
    }
}

CListTreeNode* COrgTree::FindMember(int memId) const {
    auto it = m_memberNodes.find(memId);
    return it == m_memberNodes.end() ? nullptr : it->second;
}

CListTreeNode* COrgTree::FindDepartment(int depId) const {
    auto it = m_departmentNodes.find(depId);
    return it == m_departmentNodes.end() ? nullptr : it->second;
}

void COrgTree::Forget(CListTreeNode* subtree) {
    std::vector<CListTreeNode*> pending{subtree};
    while (!pending.empty()) {
        CListTreeNode* node = pending.back();
        pending.pop_back();
        if (COrgMemData* member = MemberOf(node)) {
            auto it = m_memberNodes.find(member->MemId);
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

COrgTree::Counts COrgTree::CountsOf(const CListTreeNode* node) const {
    auto it = m_counts.find(node);
    return it == m_counts.end() ? Counts() : it->second;
}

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

void COrgTree::RecountUpward(CListTreeNode* node) {
    for (CListTreeNode* n = node; n && n != m_root && DepartmentOf(n); n = n->GetParent()) {
        m_counts[n] = Recount(n);
    }
}
