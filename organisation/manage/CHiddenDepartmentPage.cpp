/*
 * Lets an administrator pick a member or department in a source tree and mark the departments to
 * be hidden from it. BeginRebuild fills the department tree at once and starts the source tree's
 * fill, which StepRebuild carries on piece by piece; until it is done, selections and clicks
 * change no marks. Notify then routes the events: a selection loads marks through ShowHiddenFor,
 * and a click on a department changes them after a few checks. Save sends them for the members
 * concerned, and OnSaved reports the answer to this page's own request.
 */
#include "organisation/manage/CHiddenDepartmentPage.h"

#include <list>
#include <string>
#include <vector>

#include "core/session/CSessionData.h"
#include "core/wire/COperatorApp.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/CMultiFunctionList.h"
#include "foundation/CMultiFunctionNode.h"
#include "foundation/ProgramMessages.h"
#include "organisation/manage/CDepartHideList.h"
#include "organisation/manage/CManageTreeFill.h"

using Node = CMultiFunctionNode;

namespace {

std::wstring Quoted(const wchar_t* before, const std::wstring& name, const wchar_t* after) {
    return std::wstring(before) + L"\"" + name + L"\"" + after;
}

}  // namespace

CMultiFunctionList* CHiddenDepartmentPage::Sources() {
    // Looked up at each use. The result is null when the control is missing or of another type, so
    // callers test it.
    return dynamic_cast<CMultiFunctionList*>(Find(L"orghidesrclist"));
}

CDepartHideList* CHiddenDepartmentPage::Departments() {
    return dynamic_cast<CDepartHideList*>(Find(L"orghidedestlist"));
}

bool CHiddenDepartmentPage::Chosen(CMultiFunctionList** sources, CDepartHideList** departments, int* id,
                                   int* kind) {
    *sources = Sources();
    *departments = Departments();
    // Both list pointers are written even when the result is false; id and kind may be used only
    // when it is true.
    return *sources != nullptr && *departments != nullptr && (*sources)->GetSelectedNode(id, kind);
}

void CHiddenDepartmentPage::Tell(const std::wstring& text) {
    ShowMessageBox(m_host.window(), 0, text.c_str(), kNoticeCaption);
}

void CHiddenDepartmentPage::BeginRebuild() {
    const CSessionData& session = CSessionData::Instance();
    // A fill still running from an earlier rebuild is stopped before the trees are filled again.
    m_sourceFill.Stop();
    if (CDepartHideList* departments = Departments())
        departments->FillAll(session);
    if (CMultiFunctionList* sources = Sources()) {
        m_sourceFill.Begin(*sources, session);
        // Keeps the mouse off the rows while they are replaced. StepRebuild switches it on again
        // when the fill is complete.
        sources->SetMouseChildEnabled(false);
    }
    if (DuiLib::CControlUI* save = Find(L"btnSaveHideSet")) {
        // Nobody is chosen yet, so there is nothing to save for. ShowHiddenFor enables the button
        // and puts the chosen name on it.
        save->SetEnabled(false);
        save->SetText(L"保存设置");
    }
}

bool CHiddenDepartmentPage::StepRebuild() {
    // True means finished, also when no fill is running; false asks for another step.
    if (!m_sourceFill.Filling())
        return true;
    if (!m_sourceFill.Step(CSessionData::Instance()))
        return false;
    if (CMultiFunctionList* sources = Sources())
        sources->SetMouseChildEnabled(true);
    // A row chosen with the keyboard while the tree refilled shows its marks now.
    ShowHiddenFor();
    return true;
}

void CHiddenDepartmentPage::StopRebuild() {
    m_sourceFill.Stop();
}

void CHiddenDepartmentPage::ShowHiddenFor() {
    CMultiFunctionList* sources = nullptr;
    CDepartHideList* departments = nullptr;
    int id = 0;
    int kind = 0;
    if (!Chosen(&sources, &departments, &id, &kind))
        return;
    CSessionData& session = CSessionData::Instance();
    DuiLib::CControlUI* save = Find(L"btnSaveHideSet");
    if (CManageTreeFill::IsMemberKind(kind)) {
        const COrgMemData* member = session.FindMember(id);
        if (member == nullptr)
            return;
        // A member's record without hidden departments clears all marks, which differs from having
        // no record at all.
        if (save != nullptr) {
            save->SetEnabled(true);
            save->SetText(Quoted(L"保存", member->GetName(), L"的设置").c_str());
        }
        // Without the administrator's record of the member the marks stay as they are.
        if (const CUserInfoByAdmin* view = session.FindUserInfoByAdmin(id))
            departments->SetHiddenIds(view->DepHide ? CUserInfoByAdmin::HiddenDepartmentIds(*view->DepHide)
                                                    : std::vector<int>());
        return;
    }
    const COrgDepData* dep = session.FindDepartment(id);
    if (save != nullptr) {
        // Stays disabled for a department that is not found and for one whose ParentId is 0.
        save->SetEnabled(dep != nullptr && dep->ParentId != 0);
        save->SetText(Quoted(L"保存", dep != nullptr ? dep->GetName() : std::wstring(), L"的设置").c_str());
    }
    // No stored marks are loaded for a department: the tree starts clear, and what is marked then
    // is saved for its members.
    departments->SetHiddenIds({});
}

void CHiddenDepartmentPage::OnDepartmentClick(DuiLib::CControlUI* row, int xInRow) {
    CDepartHideList* departments = Departments();
    CMultiFunctionList* sources = Sources();
    // While the source tree refills nobody is chosen whose marks could change.
    if (departments == nullptr || sources == nullptr || row == nullptr || m_sourceFill.Filling())
        return;
    CListTreeNode* node = departments->NodeOfRow(row);
    if (node == nullptr)
        return;
    const std::pair<int, int> range = departments->GetExpanderXRange(node);
    if (xInRow >= range.first && xInRow < range.second) {
        departments->ExpandNode(node, !node->IsExpanded());
        return;
    }
    // For an expander from 16 to 27, an x of 16 to 26 toggles the row, 27 does nothing, and any
    // other x changes the mark, including one to the left of 16.
    if (xInRow == range.second)
        return;
    int sourceId = 0;
    int sourceKind = 0;
    if (!sources->GetSelectedNode(&sourceId, &sourceKind))
        return;
    const bool hide = !departments->IsHidden(node);
    const int clicked = CDepartSelectList::DepIdOf(node);
    // Only hiding has conditions; a mark can be taken off whatever the source is.
    if (hide) {
        CSessionData& session = CSessionData::Instance();
        const Node* source = CManageTreeFill::IsMemberKind(sourceKind)
                                 ? sources->FindMemberNode(sourceId)
                                 : sources->FindDepartmentNode(sourceId);
        // The name is used only in the refusals and is empty if the source has no node.
        const std::wstring name = source != nullptr ? source->GetText().GetData() : L"";
        if (!CManageTreeFill::IsMemberKind(sourceKind) && sourceId == clicked) {
            Tell(Quoted(L"不能将分支", name, L"设为对自已隐藏"));
            return;
        }
        // Departments above the source are refused too, because SetHidden marks everything below
        // the clicked one and would reach the source. With North under Sales, Sales cannot be
        // hidden from North.
        if (!CManageTreeFill::IsMemberKind(sourceKind) && session.IsDepartmentInTree(sourceId, clicked)) {
            Tell(Quoted(L"不能将分支", name, L"的上级分支设为对其隐藏"));
            return;
        }
        // One test covers the member's own department and those above it. The clicked department
        // comes first here, whereas the call above takes it second.
        if (CManageTreeFill::IsMemberKind(sourceKind) &&
            session.IsMemberInDepartmentTree(clicked, sourceId)) {
            Tell(Quoted(L"不能将成员", name, L"的所属(上级)分支设为对其隐藏"));
            return;
        }
    }
    // Hiding never marks the parent, even when its last visible child goes. Unhiding must look
    // upwards, because a department with a visible child may not stay marked.
    departments->SetHidden(node, hide);
    if (!hide)
        departments->UpdateParentHidden(node->GetParent());
}

void CHiddenDepartmentPage::Save() {
    CMultiFunctionList* sources = nullptr;
    CDepartHideList* departments = nullptr;
    int id = 0;
    int kind = 0;
    if (!Chosen(&sources, &departments, &id, &kind))
        return;
    CSessionData& session = CSessionData::Instance();
    std::vector<int> members;
    // The request names members only, so a department is turned into its members: the direct ones,
    // or those of its whole subtree if the box is ticked.
    if (CManageTreeFill::IsMemberKind(kind)) {
        members.push_back(id);
    } else {
        std::list<COrgMemData*> found;
        auto* subtree = dynamic_cast<DuiLib::COptionUI*>(Find(L"ckApplyToSubDep"));
        if (subtree != nullptr && subtree->IsSelected())
            session.GetSubtreeMembers(id, found);
        else
            session.GetDepartmentMembers(id, found);
        for (const COrgMemData* member : found)
            members.push_back(member->MemId);
    }
    // A department without members to save for sends nothing and shows no message.
    if (members.empty())
        return;
    std::vector<int> hidden;
    departments->GetHiddenIds(hidden);
    if (COperatorApp::Instance().SendModifyDepartmentHideInfo(members, hidden)) {
        // The answer is awaited only if the request went out. showBusy follows Expect here and
        // Answered in OnSaved, after the awaited requests have changed.
        m_host.requests.Expect(ProgramMessage::kHiddenDepartmentsSaved, 0);
        m_host.showBusy();
    }
}

void CHiddenDepartmentPage::OnSaved(bool success) {
    // Every save of every administrator is announced to all; only ours is reported here.
    if (!m_host.requests.Answered(ProgramMessage::kHiddenDepartmentsSaved, 0))
        return;
    // Called before Tell, whose message box holds this method until it is closed.
    m_host.showBusy();
    Tell(success ? L"保存部门隐藏信息完成!" : L"保存部门隐藏信息失败!");
}

bool CHiddenDepartmentPage::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.pSender == nullptr)
        return false;
    const DuiLib::CDuiString& name = msg.pSender->GetName();
    if (msg.sType == DUI_MSGTYPE_CLICK && name == L"btnSaveHideSet") {
        Save();
        return true;
    }
    if (msg.sType == DUI_MSGTYPE_ITEMSELECT && name == L"orghidesrclist") {
        // While the tree refills its rows are the old tree's or a part of the new one: nothing to mark.
        if (!m_sourceFill.Filling())
            ShowHiddenFor();
        return true;
    }
    if (msg.sType != DUI_MSGTYPE_ITEMCLICK && msg.sType != DUI_MSGTYPE_ITEMACTIVATE)
        return false;
    auto* item = dynamic_cast<DuiLib::IListItemUI*>(msg.pSender);
    if (item == nullptr)
        return false;
    // Measured from the row's left edge, as the expander ranges are: a click at 300 on a row that
    // begins at 280 gives 20.
    const int x = msg.ptMouse.x - msg.pSender->GetPos().left;
    CDepartHideList* departments = Departments();
    // Both trees send the same row events, so the row's owner decides which one handles them. The
    // cast makes both sides pointers to the same interface.
    if (departments != nullptr && item->GetOwner() == static_cast<DuiLib::IListOwnerUI*>(departments)) {
        if (msg.sType == DUI_MSGTYPE_ITEMCLICK)
            OnDepartmentClick(msg.pSender, x);
        else
            departments->OnRowActivated(msg.pSender);
        return true;
    }
    CMultiFunctionList* sources = Sources();
    if (sources != nullptr && item->GetOwner() == static_cast<DuiLib::IListOwnerUI*>(sources)) {
        // Taken without effect while the tree refills, so that no node of a half-built tree is
        // opened.
        if (m_sourceFill.Filling())
            return true;
        auto* node = reinterpret_cast<Node*>(msg.pSender->GetTag());
        // Members and departments without children have nothing to open. A double click toggles
        // anywhere on the row, a single click only inside the expander; choosing the row arrives
        // separately as an item selection.
        if (node != nullptr && sources->IsNotMemberNode(node) && node->HasChildren()) {
            const std::pair<int, int> range = sources->GetExpanderRange(node);
            if (msg.sType == DUI_MSGTYPE_ITEMACTIVATE || (x >= range.first && x < range.second))
                sources->ExpandNode(node, !node->IsExpanded());
        }
        return true;
    }
    return false;
}
