/*
 * Shows a community's settings and sends changes for users allowed to make them. OnInit fills the
 * controls and works out m_editable, OnNotify and OnMessage enable "applybtn" after an edit, and
 * Apply cleans the input, compares it with the session data and sends what differs. The session
 * data is only read here, so a sent change does not appear in it through this window.
 */
#include "contacts/CCommunitySetDialog.h"

#include "Msg.pb.h"

#include "contacts/CommunityFormRules.h"
#include "core/session/CSessionData.h"
#include "core/wire/COperatorApp.h"
#include "win32/utf8.h"

namespace {

constexpr UINT kCharMessage = 258;

}  // namespace

CCommunitySetDialog::CCommunitySetDialog(const ICommunityDialogs::Look& look, int communityId)
    : CCommunityDialogBase(L"CommunitySetDialog", L"communityset.xml", look), m_communityId(communityId) {}

void CCommunitySetDialog::EnableApply(bool enable) {
    if (DuiLib::CControlUI* apply = Find(L"applybtn")) {
        // The one gate for the button: for a user who may not edit, even EnableApply(true) leaves
        // it disabled.
        apply->SetEnabled(enable && m_editable);
    }
}

void CCommunitySetDialog::OnInit() {
    auto* notice = m_PaintManager.FindControl<DuiLib::CRichEditUI>(L"edit_comm_notify");
    if (notice) {
        notice->SetLimitText(static_cast<int>(community_forms::kMaxNoticeChars));
    }
    const CSessionData& session = CSessionData::Instance();
    const CCommunityData* community = session.FindCommunity(m_communityId);
    if (community != nullptr) {
        SetTextOf(L"edit_comm_no", std::to_wstring(community->CId));
        SetTextOf(L"edit_comm_name", community->Name);
        if (community->Notice) {
            SetTextOf(L"edit_comm_notify", *community->Notice);
        }
        // 0 is private, 1 is protected and any other value shows as public; Apply turns the
        // options back into 0, 1 and 2, so both places must agree.
        const wchar_t* option = community->Attribute == 0   ? L"attrAllPrivate"
                                : community->Attribute == 1 ? L"attrAllProtected"
                                                            : L"attrAllPublic";
        if (auto* selected = m_PaintManager.FindControl<DuiLib::COptionUI>(option)) {
            selected->Selected(true, false);
        }
        const int self = session.GetMyUserInfo().memid();
        // The creator may edit even when not listed among the administrators.
        m_editable = community->CreateId == self || community->AdminIds.count(self) != 0;
    }
    if (auto* name = m_PaintManager.FindControl<DuiLib::CEditUI>(L"edit_comm_name")) {
        name->SetReadOnly(!m_editable);
    }
    if (notice) {
        notice->SetReadOnly(!m_editable);
    }
    for (const wchar_t* option : {L"attrAllPublic", L"attrAllProtected", L"attrAllPrivate"}) {
        if (DuiLib::CControlUI* control = Find(option)) {
            control->SetEnabled(m_editable);
        }
    }
    // Comes last, so a change notification raised while the fields were being filled does not
    // leave the button enabled.
    EnableApply(false);
}

bool CCommunitySetDialog::OnClick(const DuiLib::CDuiString& name) {
    if (name.CompareNoCase(L"applybtn") == 0) {
        Apply();
        return true;
    }
    return false;
}

bool CCommunitySetDialog::OnNotify(DuiLib::TNotifyUI& msg) {
    // Any selection change counts as an edit, but a text change only when it comes from the name
    // or the notice.
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_SELECTCHANGED) == 0 ||
        (msg.sType.CompareNoCase(DUI_MSGTYPE_TEXTCHANGED) == 0 &&
         (msg.pSender->GetName().CompareNoCase(L"edit_comm_name") == 0 ||
          msg.pSender->GetName().CompareNoCase(L"edit_comm_notify") == 0))) {
        EnableApply(true);
    }
    // Returning false even after an edit keeps the base's click handling working.
    return false;
}

void CCommunitySetDialog::OnMessage(UINT uMsg, WPARAM, LPARAM) {
    // A character typed in the notice enables the button even if the text ends up the same;
    // Apply's comparison then keeps it from being sent.
    if (uMsg == kCharMessage && m_editable && m_PaintManager.GetFocus() == Find(L"edit_comm_notify")) {
        EnableApply(true);
    }
}

void CCommunitySetDialog::Apply() {
    // Disabled before any check, so after an empty name the user has to edit something before
    // trying again.
    EnableApply(false);
    // Looked up again instead of being kept from OnInit, since the session data can change while
    // the window is open.
    const CCommunityData* community = CSessionData::Instance().FindCommunity(m_communityId);
    if (community == nullptr || !m_editable) {
        return;  // gone meanwhile, or not this user's to change
    }
    // Cleaned before the comparison, so a difference that cleaning removes does not count as a
    // change.
    const std::wstring name = community_forms::CleanName(TextOf(L"edit_comm_name"));
    const std::wstring notice = community_forms::CleanNotice(TextOf(L"edit_comm_notify"));
    auto selected = [this](const wchar_t* option) {
        auto* control = m_PaintManager.FindControl<DuiLib::COptionUI>(option);
        return control && control->IsSelected();
    };
    const int visibility = selected(L"attrAllPrivate") ? 0 : selected(L"attrAllProtected") ? 1 : 2;
    if (name.empty()) {
        Message(L"请输入群名称");
        return;
    }
    // A missing notice compares as empty text, so leaving the field blank for such a community
    // sends nothing.
    if (name == community->Name && visibility == community->Attribute &&
        notice == community->Notice.value_or(std::wstring())) {
        return;
    }
    COperatorApp::Instance().SendModifyCommunityInfo(m_communityId, win32::WideToUtf8Text(name),
                                                     win32::WideToUtf8Text(notice), visibility);
}
