/*
 * Collects an account, a group and a contact type, has AddContactRules check them, and sends one
 * of two requests through COperatorApp. The group list always follows the chosen type and is
 * refilled when that changes. Sending does not close the dialog: it shows the busy mark and waits
 * until the answer arrives as a program message, which hides the mark, reports the result and may
 * close the window.
 */
#include "contacts/CAddContactDialog.h"

#include "LoginMsg.pb.h"
#include "Msg.pb.h"
#include "contacts/AddContactRules.h"
#include "contacts/ContactGroupRules.h"
#include "contacts/GroupCombo.h"
#include "core/session/CContactGroupData.h"
#include "core/session/CSessionData.h"
#include "core/wire/COperatorApp.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/ProgramMessages.h"
#include "foundation/TextConvert.h"

namespace {

// The right asked of the session before the external type may be used, both on the click and on
// the option's change.
constexpr unsigned kRightExternalContacts = 0;

}  // namespace

CAddContactDialog::CAddContactDialog(const std::wstring& background, DWORD colour)
    : CGroupFormDialog(background, colour, L"CommunitySetDialog", L"add_contact.xml") {}

void CAddContactDialog::OnInit() {
    if (auto* note = m_PaintManager.FindControl<DuiLib::CEditUI>(L"edit_check_info"))
        note->SetMaxChar(AddContactRules::kMaxNoteChars);
    // Fills the internal groups without reading the options, so the list suits the dialog only
    // while the internal option is the one selected at the start.
    FillGroups(CContactGroupData::kInternal);
    if (DuiLib::CControlUI* account = m_PaintManager.FindControl(L"edit_contact_account"))
        account->SetFocus();
}

void CAddContactDialog::FillGroups(int groupType) {
    GroupCombo::Fill(m_PaintManager.FindControl<DuiLib::CComboUI>(L"combo_group_name"),
                     ContactGroupRules::GroupsOfType(CSessionData::Instance(), groupType));
}

// Runs for a change of either option and reads the state afresh, so it does not matter which of
// the two sent the notification. The external groups are listed only with the right; in every
// other case the choice ends at the internal ones.
void CAddContactDialog::OnTypeChanged() {
    auto* internal = m_PaintManager.FindControl<DuiLib::COptionUI>(L"insitecontact");
    auto* external = m_PaintManager.FindControl<DuiLib::COptionUI>(L"outsitecontact");
    if (external != nullptr && external->IsSelected()) {
        if (CSessionData::Instance().HasRight(kRightExternalContacts)) {
            FillGroups(CContactGroupData::kExternal);
            return;
        }
        // Selecting the internal option again refills the combo through its own change.
        if (internal != nullptr)
            internal->Selected(true);
        return;
    }
    FillGroups(CContactGroupData::kInternal);
}

// The right is tested at two points: the click shows the notice, while the change handler silently
// restores the internal option. The refused click is not passed to the base class; other clicks
// are, as are the remaining notifications apart from selection changes.
void CAddContactDialog::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.pSender != nullptr && msg.sType.CompareNoCase(DUI_MSGTYPE_SELECTCHANGED) == 0) {
        const DuiLib::CDuiString& name = msg.pSender->GetName();
        if (name.CompareNoCase(L"insitecontact") == 0 || name.CompareNoCase(L"outsitecontact") == 0)
            OnTypeChanged();
        return;
    }
    // The click comes before the option changes; the change then puts the internal option back.
    if (msg.pSender != nullptr && msg.sType.CompareNoCase(DUI_MSGTYPE_CLICK) == 0 &&
        msg.pSender->GetName().CompareNoCase(L"outsitecontact") == 0 &&
        !CSessionData::Instance().HasRight(kRightExternalContacts)) {
        ShowMessageBox(m_hWnd, 0, L"对不起，您没有添加外部联系人的权限，如需该权限，请与管理员联系。",
                       kNoticeCaption);
        return;
    }
    CGroupFormDialog::Notify(msg);
}

void CAddContactDialog::Apply() {
    const CSessionData& session = CSessionData::Instance();
    DuiLib::CControlUI* accountEdit = m_PaintManager.FindControl(L"edit_contact_account");
    std::string typed;
    if (accountEdit != nullptr)
        WideToUtf8(accountEdit->GetText().GetData(), typed);
    const int groupId =
        GroupCombo::ChosenGroupId(m_PaintManager.FindControl<DuiLib::CComboUI>(L"combo_group_name"));
    const CContactGroupData* group = session.FindContactGroup(groupId);
    auto* internalOption = m_PaintManager.FindControl<DuiLib::COptionUI>(L"insitecontact");
    // A layout without the option counts as internal, the type that needs no extra right.
    const bool internal = internalOption == nullptr || internalOption->IsSelected();
    std::string account;
    // An unknown group counts as having 0 members, so it is never reported as full; an id of 0 or
    // less is refused as no group chosen. From here on the checked account is used, not the typed
    // text: "li" in company 12 is sent as "li@12".
    const AddContactRules::Refusal refusal =
        AddContactRules::Check(typed, internal, groupId, group != nullptr ? group->MemberIds.size() : 0,
                               session.GetMyCompanyInfo().compid(), account);
    if (refusal != AddContactRules::Refusal::kNone) {
        ShowMessageBox(m_hWnd, 0, AddContactRules::Message(refusal), kNoticeCaption);
        return;
    }
    // The note belongs to the external request alone; an internal add ignores whatever was typed
    // there.
    if (internal) {
        COperatorApp::Instance().SendAddToInternalGroupByAccount(groupId, account);
    } else {
        std::string note;
        if (DuiLib::CControlUI* noteEdit = m_PaintManager.FindControl(L"edit_check_info"))
            WideToUtf8(noteEdit->GetText().GetData(), note);
        COperatorApp::Instance().SendAddExternalContactRequest(groupId, account, note);
    }
    ShowBusy(true);
}

void CAddContactDialog::ShowBusy(bool busy) {
    if (DuiLib::CControlUI* loading = m_PaintManager.FindControl(L"verLoading"))
        loading->SetVisible(busy);
}

// Called once per answer, whichever request was sent. A failure leaves the dialog open with its
// input, so the user can correct it and try again. After a success it closes unless "chkContinue"
// exists and is selected.
void CAddContactDialog::OnAnswer(bool success, const wchar_t* done, const wchar_t* failed) {
    ShowBusy(false);
    ShowMessageBox(m_hWnd, 0, success ? done : failed, kNoticeCaption);
    auto* keepOpen = m_PaintManager.FindControl<DuiLib::COptionUI>(L"chkContinue");
    if (success && (keepOpen == nullptr || !keepOpen->IsSelected()))
        Close(kApplied);
}

// Receives the answers to the two requests that Apply sends. Only a wParam of 1 means success; any
// other value shows the failure text. bHandled stays FALSE even for these two messages, so they
// are not marked as consumed here.
LRESULT CAddContactDialog::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    if (uMsg == ProgramMessage::kAddContactByAccount) {
        OnAnswer(wParam == 1, L"添加内部联系人成功",
                 L"添加内部联系人失败，由于联系人不存在或者要添加的联系人已在你的联系人组里");
    } else if (uMsg == ProgramMessage::kAddContactRequestSent) {
        OnAnswer(wParam == 1, L"信息已成功发出，等待对方应答",
                 L"添加外部联系人失败，由于联系人不存在或者要添加的联系人已在你的联系人组里");
    }
    return 0;
}
