#include "organisation/manage/CSelectDepartDialog.h"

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

CSelectDepartDialog::CSelectDepartDialog(const std::wstring& background, DWORD colour)
    : CManageChildDialog(background, colour, L"SelectDepart.xml") {}

void CSelectDepartDialog::FillList(CMultiFunctionList& list, const CSessionData& session) {
    list.RemoveAll();
    const COrgDepData* top = session.GetRootDepartment();
    if (top == nullptr)
        return;
    const bool restricted = !session.HasRight(kRightManageCompany);
    const int ownDep = session.GetMyMember() != nullptr ? session.GetMyMember()->DepId : 0;
    // Walked with an explicit stack: a company thousands of departments deep must not exhaust the
    // thread's stack, and a department met twice is not shown twice.
    struct Step {
        const COrgDepData* dep;
        CMultiFunctionNode* parent;
        bool enabled;
    };
    std::vector<Step> stack{{top, nullptr, !restricted}};
    std::unordered_set<int> seen;
    while (!stack.empty()) {
        Step step = stack.back();
        stack.pop_back();
        if (!seen.insert(step.dep->DepId).second)
            continue;
        std::list<COrgDepData*> children;
        session.GetChildDepartments(step.dep->DepId, children);
        const bool enabled = step.enabled || step.dep->DepId == ownDep;
        const int kind =
            step.parent == nullptr ? CMultiFunctionNode::kCompany : CMultiFunctionNode::kDepartment;
        CMultiFunctionNode* node =
            list.AddNode(step.dep->DepId, kind, step.dep->GetName().c_str(), !children.empty(), step.parent);
        if (node == nullptr)
            continue;
        node->GetRow()->SetEnabled(enabled);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({*it, node, enabled});
    }
    if (list.GetRoot()->HasChildren())
        list.ExpandNode(list.GetRoot()->GetChild(0), true);
    list.SelectDepartment(ownDep);
}

void CSelectDepartDialog::OnInit() {
    if (auto* list = dynamic_cast<CMultiFunctionList*>(Find(L"depsellist")))
        FillList(*list, CSessionData::Instance());
}

void CSelectDepartDialog::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.pSender == nullptr)
        return;
    const DuiLib::CDuiString& name = msg.pSender->GetName();
    auto* list = dynamic_cast<CMultiFunctionList*>(Find(L"depsellist"));
    if (msg.sType == DUI_MSGTYPE_CLICK) {
        if (name == L"closebtn" || name == L"cancelbtn") {
            Close(kClosed);
        } else if (name == L"okbtn") {
            int id = 0;
            int kind = 0;
            if (list != nullptr && m_result != nullptr)
                *m_result = list->GetSelectedNode(&id, &kind) ? id : 0;
            Close(kOk);
        }
    } else if ((msg.sType == DUI_MSGTYPE_ITEMACTIVATE || msg.sType == DUI_MSGTYPE_ITEMCLICK) &&
               list != nullptr) {
        auto* node = reinterpret_cast<CMultiFunctionNode*>(msg.pSender->GetTag());
        if (node == nullptr || !node->HasChildren())
            return;
        const std::pair<int, int> range = list->GetExpanderRange(node);
        const int x = msg.ptMouse.x - msg.pSender->GetPos().left;
        if (msg.sType == DUI_MSGTYPE_ITEMACTIVATE || (x >= range.first && x < range.second))
            list->ExpandNode(node, !node->IsExpanded());
    }
}
