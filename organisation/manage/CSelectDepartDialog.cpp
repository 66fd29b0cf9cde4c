#include "organisation/manage/CSelectDepartDialog.h"

#include <list>
#include <unordered_set>
#include <vector>

#include "Msg.pb.h"
#include "core/session/CSessionData.h"
#include "foundation/CMultiFunctionList.h"
#include "foundation/CMultiFunctionNode.h"
#include "organisation/manage/CManageTreeFill.h"

CSelectDepartDialog::CSelectDepartDialog(const std::wstring& background, DWORD colour)
    : CManageChildDialog(background, colour, L"SelectDepart.xml") {}

void CSelectDepartDialog::FillList(CMultiFunctionList& list, const CSessionData& session) {
    CManageTreeFill::Fill(list, session, false);
    if (const COrgMemData* me = session.GetMyMember())
        list.SelectDepartment(me->DepId);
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
