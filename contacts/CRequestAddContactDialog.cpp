/*
 * Shows a request to become a contact and sends the answer. OnInit fills the group list and the
 * texts from the stored request, so SetRequest has to come first. Switching between the two
 * options swaps the controls under them, and Apply reads the option again to decide which answer
 * goes out and then closes the dialog.
 */
#include "contacts/CRequestAddContactDialog.h"

#include "Msg.pb.h"
#include "contacts/ContactGroupRules.h"
#include "contacts/GroupCombo.h"
#include "core/session/CContactGroupData.h"
#include "core/session/CSessionData.h"
#include "core/wire/COperatorApp.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/ProgramMessages.h"
#include "foundation/TextConvert.h"

CRequestAddContactDialog::CRequestAddContactDialog(const std::wstring& background, DWORD colour)
    : CGroupFormDialog(background, colour, L"CommunitySetDialog", L"request_add_contact.xml") {}

CRequestAddContactDialog::~CRequestAddContactDialog() {
    // This runs while the dialog is being destroyed, so the callback gets only the requester's id
    // and must not use the dialog. The test is needed because calling an empty std::function
    // throws.
    if (m_ended)
        m_ended(m_request.memId);
}

void CRequestAddContactDialog::SetRequest(const PendingContactRequest& request) {
    m_request = PendingContactRequest();
    m_request = request;
}

std::wstring CRequestAddContactDialog::RequestText(const PendingContactRequest& request) {
    return L"收到" + request.realName + L"【" + request.account + L"】的添加联系人请求。";
}

void CRequestAddContactDialog::OnInit() {
    GroupCombo::Fill(m_PaintManager.FindControl<DuiLib::CComboUI>(L"combo_group_name"),
                     ContactGroupRules::GroupsOfType(CSessionData::Instance(), CContactGroupData::kExternal));
    // Plain labels: the requester's name and note are shown as typed, never as mark-up.
    if (DuiLib::CControlUI* info = m_PaintManager.FindControl(L"lbrequest_info"))
        info->SetText(RequestText(m_request).c_str());
    if (DuiLib::CControlUI* note = m_PaintManager.FindControl(L"edit_check_info"))
        note->SetText(m_request.note.c_str());
    auto* agree = m_PaintManager.FindControl<DuiLib::COptionUI>(L"optagree");
    // A layout without the option counts as agreeing, as it does in Apply.
    ShowAnswerControls(agree == nullptr || agree->IsSelected());
}

// The group choice belongs to agreeing and the reason to refusing, so exactly one pair is visible
// at a time.
void CRequestAddContactDialog::ShowAnswerControls(bool agree) {
    for (const wchar_t* name : {L"combo_group_name", L"lbAgree"}) {
        if (DuiLib::CControlUI* control = m_PaintManager.FindControl(name))
            control->SetVisible(agree);
    }
    for (const wchar_t* name : {L"edit_refuse_info", L"lbRefus"}) {
        if (DuiLib::CControlUI* control = m_PaintManager.FindControl(name))
            control->SetVisible(!agree);
    }
}

void CRequestAddContactDialog::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.pSender != nullptr && msg.sType.CompareNoCase(DUI_MSGTYPE_SELECTCHANGED) == 0) {
        const DuiLib::CDuiString& name = msg.pSender->GetName();
        if (name.CompareNoCase(L"optagree") == 0 || name.CompareNoCase(L"optrefuse") == 0) {
            auto* agree = m_PaintManager.FindControl<DuiLib::COptionUI>(L"optagree");
            ShowAnswerControls(agree != nullptr && agree->IsSelected());
        }
        // Every selection change ends here, the combo's included; the base class sees only the
        // other notifications.
        return;
    }
    CGroupFormDialog::Notify(msg);
}

void CRequestAddContactDialog::Apply() {
    auto* agree = m_PaintManager.FindControl<DuiLib::COptionUI>(L"optagree");
    if (agree == nullptr || agree->IsSelected()) {
        const int groupId =
            GroupCombo::ChosenGroupId(m_PaintManager.FindControl<DuiLib::CComboUI>(L"combo_group_name"));
        // Ids below 1 are no group: the user is told, nothing is sent and the dialog stays open
        // for another try.
        if (groupId < 1) {
            ShowMessageBox(m_hWnd, 0, L"请选择存放该联系人的组", kNoticeCaption);
            return;
        }
        // Agreeing carries the chosen group and an empty reason; refusing below carries the reason
        // and group 0. The request's own groupId goes back unchanged in both cases.
        COperatorApp::Instance().SendAddExternalContactResponse(m_request.memId, m_request.groupId, "",
                                                                groupId, Msg::res_agree);
    } else {
        std::string reason;
        if (DuiLib::CControlUI* refuse = m_PaintManager.FindControl(L"edit_refuse_info"))
            WideToUtf8(refuse->GetText().GetData(), reason);
        COperatorApp::Instance().SendAddExternalContactResponse(m_request.memId, m_request.groupId, reason, 0,
                                                                Msg::res_refuse);
    }
    Close(kApplied);
}
