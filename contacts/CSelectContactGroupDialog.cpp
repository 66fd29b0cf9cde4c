/*
 * Offers contact groups for one person and turns the chosen one into a request. OnInit writes the
 * prompt and fills the combo according to the mode; Apply reads the combo back, sends at most one
 * request and closes the dialog. Both look at the shared session data, OnInit for names and
 * groups, Apply for the user's own id.
 */
#include "contacts/CSelectContactGroupDialog.h"

#include "LoginMsg.pb.h"
#include "Msg.pb.h"
#include "contacts/ContactGroupRules.h"
#include "contacts/GroupCombo.h"
#include "core/session/CContactGroupData.h"
#include "core/wire/COperatorApp.h"
#include "core/session/CSessionData.h"
#include "core/session/CUserBriefData.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/ProgramMessages.h"

CSelectContactGroupDialog::CSelectContactGroupDialog(const std::wstring& background, DWORD colour,
                                                     int personId, int mode)
    : CGroupFormDialog(background, colour, L"SelectContactGroupDialog", L"select_contact_group.xml"),
      m_personId(personId),
      m_mode(mode) {}

void CSelectContactGroupDialog::OnInit() {
    const CSessionData& session = CSessionData::Instance();
    std::optional<std::wstring> name;
    if (const COrgMemData* member = session.FindMember(m_personId)) {
        name = member->RealName;
    } else if (const CUserBriefData* person = m_mode == kMove ? session.FindUserBrief(m_personId) : nullptr) {
        name = person->RealName;
    }
    DuiLib::CControlUI* tip = m_PaintManager.FindControl(L"edit_select_tip");
    // Without a name, IsMember alone still sets the prompt, with nothing between the brackets; for
    // anyone else unknown the label keeps the text it had.
    if (tip != nullptr && (name || session.IsMember(m_personId))) {
        const std::wstring who = name ? *name : std::wstring();
        tip->SetText(
            (L"请选择要把【" + who + (m_mode == kMove ? L"】移到哪个联系人分组" : L"】存放到哪个联系人分组"))
                .c_str());
    }
    const std::vector<const CContactGroupData*> groups =
        m_mode == kMove ? ContactGroupRules::MoveTargets(session, m_personId, m_currentGroupId)
                        : ContactGroupRules::AddTargets(session);
    GroupCombo::Fill(m_PaintManager.FindControl<DuiLib::CComboUI>(L"combo_group_name"), groups);
}

void CSelectContactGroupDialog::Apply() {
    auto* combo = m_PaintManager.FindControl<DuiLib::CComboUI>(L"combo_group_name");
    // -1 stands for both a missing combo and no selection, so the check below also guards the use
    // of combo.
    const int chosen = combo != nullptr ? combo->GetCurSel() : -1;
    const bool self = m_personId == CSessionData::Instance().GetMyUserInfo().memid();
    if (!self && chosen >= 0) {
        const int groupId = static_cast<int>(combo->GetItemAt(chosen)->GetTag());
        if (m_mode == kMove && m_currentGroupId < 0) {
            ShowMessageBox(m_hWnd, 0, L"移动联系人失败", kNoticeCaption);
        } else if (m_mode == kMove) {
            COperatorApp::Instance().SendMoveContactToGroup(m_currentGroupId, groupId, m_personId);
        } else {
            COperatorApp::Instance().SendAddMemberToInternalGroup(groupId, m_personId);
        }
    }
    // Reached also when nothing was sent, for example for the user's own id, so kApplied only says
    // that the dialog was confirmed.
    Close(kApplied);
}
