/*
 * Walks the departments depth first over a stack of pending steps, each either a department or the
 * members of one. Begin picks the phase: a list with rows is emptied first, an empty one goes
 * straight to StartWalk. Step then works through both phases, and the call that uses up the stack
 * opens the company row and stops the walk. Pending steps keep pointers to nodes already made, so
 * those rows must stay in the list until the walk is done or stopped.
 */
#include "organisation/manage/CManageTreeFill.h"

#include <iterator>
#include <list>

#include "Msg.pb.h"
#include "core/session/CSessionData.h"
#include "foundation/CMultiFunctionList.h"
#include "foundation/CMultiFunctionNode.h"

namespace {
constexpr unsigned kRightManageCompany = 6;
}  // namespace

// Sex 1 gives the female kind; every other value gives the male one.
int CManageTreeFill::MemberKind(const COrgMemData& member) {
    return member.Sex == 1 ? CMultiFunctionNode::kFemale : CMultiFunctionNode::kMale;
}

bool CManageTreeFill::IsMemberKind(int kind) {
    return kind == CMultiFunctionNode::kMale || kind == CMultiFunctionNode::kFemale;
}

void CManageTreeFill::Fill(CMultiFunctionList& list, const CSessionData& session) {
    CManageTreeFill fill;
    fill.Begin(list, session);
    // The largest size_t lifts the row limit, so emptying and walking both run to their end.
    while (!fill.Step(session, static_cast<size_t>(-1))) {
    }
}

void CManageTreeFill::Begin(CMultiFunctionList& list, const CSessionData& session) {
    Stop();
    m_list = &list;
    m_emptying = list.GetCount() > 0;
    if (!m_emptying)
        StartWalk(session);
}

void CManageTreeFill::StartWalk(const CSessionData& session) {
    m_emptying = false;
    // Also clears whatever is left when the removal from the end broke off early.
    m_list->RemoveAll();
    const COrgDepData* top = session.GetRootDepartment();
    if (top == nullptr)
        return;
    m_ownDep = session.GetMyMember() != nullptr ? session.GetMyMember()->DepId : 0;
    const bool restricted = !session.HasRight(kRightManageCompany);
    // The enabled flag passes from a department to all below it, so an enabled root enables the
    // whole tree.
    m_stack.push_back({top->DepId, nullptr, !restricted, false, 0});
}

void CManageTreeFill::Stop() {
    m_list = nullptr;
    m_emptying = false;
    m_stack.clear();
    m_seen.clear();
}

bool CManageTreeFill::Step(const CSessionData& session, size_t rows) {
    using Node = CMultiFunctionNode;
    if (m_list == nullptr)
        return true;
    CMultiFunctionList& list = *m_list;
    size_t made = 0;
    // The last row goes without moving or numbering the others, and without searching for its place;
    // its node is the last of its parent's and has none below it (they came after it and went first).
    for (; m_emptying && made < rows; ++made) {
        const int last = list.GetCount() - 1;
        DuiLib::CControlUI* row = last >= 0 ? list.GetItemAt(last) : nullptr;
        auto* node = row != nullptr ? reinterpret_cast<Node*>(row->GetTag()) : nullptr;
        // Ends the emptying when no row is left, or when a row cannot be taken away singly. The
        // rows removed so far still count: after 1500 removals in a slice of 4000, the walk may
        // add 2500.
        if (node == nullptr || node->HasChildren() || !list.DuiLib::CListUI::RemoveAt(last)) {
            StartWalk(session);
            break;
        }
        // The parent lets go of the node before it is deleted, or it would keep a dangling
        // pointer.
        if (Node* parent = node->GetParent())
            parent->RemoveChild(node);
        delete node;
    }
    if (m_emptying)
        return false;
    std::list<COrgDepData*> children;
    std::list<COrgMemData*> members;
    while (!m_stack.empty() && made < rows) {
        // A copy, because pop_back destroys the element.
        const Pending step = m_stack.back();
        m_stack.pop_back();
        const COrgDepData* dep = session.FindDepartment(step.depId);
        if (dep == nullptr)
            continue;
        if (step.members) {
            members.clear();
            session.GetDepartmentMembers(step.depId, members);
            auto member = members.begin();
            // Members may have left between slices; without the limit the iterator would run past
            // the end.
            std::advance(member, std::min(step.from, members.size()));
            size_t done = step.from;
            for (; member != members.end() && made < rows; ++member, ++done, ++made) {
                Node* row = list.AddNode((*member)->MemId, MemberKind(**member), (*member)->GetName().c_str(),
                                         false, step.parent);
                if (row != nullptr && !step.enabled)
                    row->GetRow()->SetEnabled(false);
            }
            // A large department goes on in the next slice where this one stopped.
            if (member != members.end())
                m_stack.push_back({step.depId, step.parent, step.enabled, true, done});
            continue;
        }
        // Only department steps get this far, so a members step is not stopped by its own
        // department's id.
        if (!m_seen.insert(step.depId).second)
            continue;
        children.clear();
        session.GetChildDepartments(step.depId, children);
        const bool hasMembers = session.CountOwnMembers(step.depId) > 0;
        const bool folder = !children.empty() || hasMembers;
        const int kind = dep->ParentId != 0 ? Node::kDepartment : Node::kCompany;
        Node* node = list.AddNode(step.depId, kind, dep->GetName().c_str(), folder, step.parent);
        ++made;
        if (node == nullptr)
            continue;
        // With restricted rights, own department 7 below 3 leaves 3 greyed, while 7 and everything
        // under it is enabled.
        const bool enabled = step.enabled || step.depId == m_ownDep;
        if (!enabled)
            node->GetRow()->SetEnabled(false);
        // The stack gives back the last entry first, so members go in before the children and the
        // children in reverse. For children 4 and 9 the order out is 4 with its subtree, 9 with
        // its own, then the members.
        if (hasMembers)
            m_stack.push_back({step.depId, node, enabled, true, 0});
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            m_stack.push_back({(*it)->DepId, node, enabled, false, 0});
    }
    if (!m_stack.empty())
        return false;
    if (list.GetRoot()->HasChildren())
        list.ExpandNode(list.GetRoot()->GetChild(0), true);
    Stop();
    return true;
}
