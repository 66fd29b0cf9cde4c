/*
 * Serves both creating and renaming with one form: m_mode picks the title in OnInit and the
 * request in Apply. An empty or taken name leaves the dialog open, so the user can correct it.
 */
#include "contacts/CCreateNewGroupDialog.h"

#include "contacts/ContactGroupRules.h"
#include "core/wire/COperatorApp.h"
#include "core/session/CSessionData.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/TextConvert.h"
#include "foundation/ProgramMessages.h"

CCreateNewGroupDialog::CCreateNewGroupDialog(const std::wstring& background, DWORD colour, int mode,
                                             int groupType, int groupId)
    : CGroupFormDialog(background, colour, L"CreateNewGroupDialog", L"create_new_group.xml"),
      m_mode(mode),
      m_groupType(groupType),
      m_groupId(groupId) {}

void CCreateNewGroupDialog::OnInit() {
    if (DuiLib::CControlUI* title = m_PaintManager.FindControl(L"dlg_title")) {
        // Any mode other than kRename is treated as creating, here and in Apply.
        title->SetText(m_mode == kRename ? L"重命名组" : L"创建新组");
    }
    if (DuiLib::CControlUI* edit = m_PaintManager.FindControl(L"edit_group_name")) {
        edit->SetFocus();
    }
}

void CCreateNewGroupDialog::Apply() {
    DuiLib::CControlUI* edit = m_PaintManager.FindControl(L"edit_group_name");
    // A missing edit control counts as an empty name, so nothing is sent.
    const std::wstring name = edit != nullptr ? edit->GetText().GetData() : L"";
    if (name.empty()) {
        if (edit != nullptr) {
            edit->SetFocus();
        }
        return;
    }
    const CSessionData& session = CSessionData::Instance();
    if (ContactGroupRules::NameTaken(session, name)) {
        ShowMessageBox(m_hWnd, 0, L"该组已经存在", kNoticeCaption);
        return;
    }
    std::string utf8;
    WideToUtf8(name.c_str(), utf8);
    // Renaming uses only m_groupId, and creating uses only m_groupType, with a new id worked out
    // from the session's present groups.
    if (m_mode == kRename) {
        COperatorApp::Instance().SendModifyContactGroupName(m_groupId, utf8);
    } else {
        COperatorApp::Instance().SendAddContactGroupRequest(ContactGroupRules::NewGroupId(session),
                                                            m_groupType, utf8);
    }
    // kApplied tells the opener that a request was sent; the server's answer is not awaited.
    Close(kApplied);
}
