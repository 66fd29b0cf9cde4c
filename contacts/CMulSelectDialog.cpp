/*
 * Runs one picking session on top of m_page, which holds the trees and the choice. InitWindow
 * gives the page its trees and the preselection, and Notify offers each event to the page before
 * looking at the dialog's own buttons. Choose gathers the choice in a local result, has it
 * checked, and only then moves it to the opener's object and closes. Window state changes pass
 * through HandleMessage, which keeps the maximise and restore buttons in step.
 */
#include "contacts/CMulSelectDialog.h"

#include "Msg.pb.h"

#include "contacts/ListControlFactory.h"
#include "core/session/CSessionData.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/ProgramMessages.h"
#include "organisation/CCheckRowList.h"

namespace {

// Authority rights that decide which trees a limited picker offers.
constexpr unsigned kRightContacts = 2;
constexpr unsigned kRightOwnDepartment = 3;
constexpr unsigned kRightWholeCompany = 4;
constexpr int kBoxNotice = 0;

}  // namespace

// The options are copied, so the setters change only this dialog's copy. The result is kept by
// reference and must outlive the dialog.
CMulSelectDialog::CMulSelectDialog(const IPeoplePicker::Options& options, IPeoplePicker::Result& result)
    : m_options(options), m_result(result) {}

int CMulSelectDialog::Receive(SkinChangedParam param) {
    return ApplySkinChange(m_PaintManager, param);
}

DuiLib::CControlUI* CMulSelectDialog::CreateControl(LPCTSTR pstrClass) {
    return CreateListControl(pstrClass, &m_PaintManager);
}

// Without limitByRights only hideContacts matters. With it, right 4 leaves the organisation as
// Trees sets it up and allows contacts; right 3 alone gives the user's own department and no
// contacts; rights 2 and 3 give the own department and contacts.
CMemberChoicePage::Trees CMulSelectDialog::OfferedTrees() const {
    CMemberChoicePage::Trees trees;
    trees.contacts = !m_options.hideContacts;
    if (!m_options.limitByRights) {
        return trees;
    }
    const CSessionData& session = CSessionData::Instance();
    if (!session.HasRight(kRightWholeCompany)) {
        const COrgMemData* self = session.GetMyMember();
        // Stays null without an own member record or without right 3. The organisation tree is
        // then withheld altogether, not shown from its root.
        const COrgDepData* own =
            self && session.HasRight(kRightOwnDepartment) ? session.FindDepartment(self->DepId) : nullptr;
        trees.organisation = own != nullptr;
        trees.top = own;
    }
    // Rights can only narrow this: contacts hidden by the options stay hidden even with right 4.
    trees.contacts =
        trees.contacts && (session.HasRight(kRightContacts) || session.HasRight(kRightWholeCompany));
    return trees;
}

void CMulSelectDialog::InitWindow() {
    InitShadow();
    if (DuiLib::CControlUI* title = m_PaintManager.FindControl(L"MulTitle");
        title && !m_options.title.empty()) {
        // An empty title keeps the text that the skin gives.
        title->SetText(m_options.title.c_str());
    }
    m_page.Init(m_PaintManager, m_hWnd, OfferedTrees());
    m_page.Preselect(m_options.preselected);
}

void CMulSelectDialog::Choose() {
    // Gathered locally, so a refusal leaves the opener's result untouched and the dialog open for
    // another try.
    IPeoplePicker::Result chosen;
    const CSessionData& session = CSessionData::Instance();
    const int self = session.GetMyUserInfo().memid();
    // The user goes in before the expansion and the check, so PickRefusal sees the complete set.
    if (m_options.includeSelf) {
        chosen.members.insert(self);
    }
    m_page.Expand(chosen.members, chosen.outsiders);
    if (m_options.wantNames) {
        chosen.names = m_page.NamesText();
    }
    const member_choice::Refusal refusal =
        member_choice::PickRefusal(session, m_options, chosen.members, chosen.outsiders, self);
    if (refusal.refused) {
        // A refusal may come without text; the dialog then stays open and shows no message.
        if (!refusal.text.empty()) {
            ShowMessageBox(m_hWnd, kBoxNotice, refusal.text.c_str(), kNoticeCaption);
        }
        return;
    }
    // The result must be in place before Close, because the opener reads it as soon as ShowModal
    // returns.
    m_result = std::move(chosen);
    Close(kChosen);
}

void CMulSelectDialog::SwapMaxRestore() {
    // The real window state is asked, not the button pressed, so changes made in other ways are
    // followed too. One button is shown at a time: restore when maximised, otherwise maximise.
    const bool zoomed = ::IsZoomed(m_hWnd) != FALSE;
    if (DuiLib::CControlUI* max = m_PaintManager.FindControl(L"maxbtn")) {
        max->SetVisible(!zoomed);
    }
    if (DuiLib::CControlUI* restore = m_PaintManager.FindControl(L"restorebtn")) {
        restore->SetVisible(zoomed);
    }
}

void CMulSelectDialog::Notify(DuiLib::TNotifyUI& msg) {
    if (m_page.Notify(msg) || msg.pSender == nullptr || msg.sType.CompareNoCase(DUI_MSGTYPE_CLICK) != 0) {
        return;
    }
    struct Button {
        const wchar_t* name;
        void (*act)(CMulSelectDialog&);
    };
    // The lambdas capture nothing, so they fit plain function pointers and one static table serves
    // every dialog. The size buttons send WM_SYSCOMMAND, which brings them through HandleMessage
    // and so to SwapMaxRestore.
    static const Button kButtons[] = {
        {L"okbtn", [](CMulSelectDialog& d) { d.Choose(); }},
        {L"cancelbtn", [](CMulSelectDialog& d) { d.Close(kClosed); }},
        {L"closebtn", [](CMulSelectDialog& d) { d.Close(kClosed); }},
        {L"minbtn", [](CMulSelectDialog& d) { ::SendMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0); }},
        {L"maxbtn", [](CMulSelectDialog& d) { ::SendMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0); }},
        {L"restorebtn", [](CMulSelectDialog& d) { ::SendMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0); }},
    };
    for (const Button& button : kButtons) {
        if (msg.pSender->GetName().CompareNoCase(button.name) == 0) {
            button.act(*this);
            return;
        }
    }
}

LRESULT CMulSelectDialog::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    m_page.HandleMessage(uMsg, wParam, lParam);
    const HWND window = m_hWnd;  // a close ends the dialog inside the call below
    const LRESULT result = DialogHandleMessage(uMsg, wParam, lParam);
    // Checked after the default handling, since that is what changes the size state. The copied
    // handle is tested so that no member is read once the dialog is gone.
    if (uMsg == WM_SYSCOMMAND && ::IsWindow(window)) {
        SwapMaxRestore();
    }
    return result;
}
