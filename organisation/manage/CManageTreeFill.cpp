#include "organisation/manage/CManageTreeFill.h"

#include <list>
#include <unordered_set>
#include <vector>

#include "Msg.pb.h"
#include "core/session/CSessionData.h"
#include "foundation/CMultiFunctionList.h"
#include "foundation/CMultiFunctionNode.h"

namespace {
constexpr unsigned kRightManageCompany = 6;
}  // namespace

void CManageTreeFill::Fill(CMultiFunctionList& list, const CSessionData& session) {
    using Node = CMultiFunctionNode;
    list.RemoveAll();
    const COrgDepData* top = session.GetRootDepartment();
    if (top == nullptr)
        return;
    const bool restricted = !session.HasRight(kRightManageCompany);
    const int ownDep = session.GetMyMember() != nullptr ? session.GetMyMember()->DepId : 0;
    // A department's members follow its child departments: their step is stacked below the children's.
    struct Step {
        const COrgDepData* dep;
        Node* parent;  // for a members step: the department's own node
        bool enabled;
        bool members;
    };
    std::vector<Step> stack{{top, nullptr, !restricted, false}};
    std::unordered_set<int> seen;
    std::list<COrgDepData*> children;
    std::list<COrgMemData*> members;
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        if (step.members) {
            members.clear();
            session.GetDepartmentMembers(step.dep->DepId, members);
            for (COrgMemData* member : members) {
                Node* row = list.AddNode(member->MemId, member->Sex == 1 ? Node::kFemale : Node::kMale,
                                         member->GetName().c_str(), false, step.parent);
                if (row != nullptr && !step.enabled)
                    row->GetRow()->SetEnabled(false);
            }
            continue;
        }
        if (!seen.insert(step.dep->DepId).second)
            continue;
        children.clear();
        session.GetChildDepartments(step.dep->DepId, children);
        members.clear();
        session.GetDepartmentMembers(step.dep->DepId, members);
        const bool folder = !children.empty() || !members.empty();
        const int kind = step.dep->ParentId != 0 ? Node::kDepartment : Node::kCompany;
        Node* node = list.AddNode(step.dep->DepId, kind, step.dep->GetName().c_str(), folder, step.parent);
        if (node == nullptr)
            continue;
        const bool enabled = step.enabled || step.dep->DepId == ownDep;
        if (!enabled)
            node->GetRow()->SetEnabled(false);
        if (!members.empty())
            stack.push_back({step.dep, node, enabled, true});
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({*it, node, enabled, false});
    }
    if (list.GetRoot()->HasChildren())
        list.ExpandNode(list.GetRoot()->GetChild(0), true);
}
