/*
 * Gathers a subject and a choice of people and turns them into a single request. OnInit prepares
 * the member page and marks the people passed to the constructor. A click on "okbtn" leads to
 * Send, which either shows a refusal and leaves the dialog open with its input, or sends and
 * closes.
 */
#include "contacts/CCreateDiscGroupDialog.h"

#include "Msg.pb.h"

#include "contacts/CommunityFormRules.h"
#include "core/session/CSessionData.h"
#include "core/wire/COperatorApp.h"
#include "foundation/CWindowRegistry.h"
#include "organisation/CCheckRowList.h"
#include "win32/utf8.h"

CCreateDiscGroupDialog::CCreateDiscGroupDialog(const ICommunityDialogs::Look& look,
                                               const std::set<int>& preselected)
    : CCommunityDialogBase(L"MulSelectDialog", L"CreateDiscGroup.xml", look), m_preselected(preselected) {}

void CCreateDiscGroupDialog::OnInit() {
    m_page.Init(m_PaintManager, m_hWnd, CMemberChoicePage::Trees());
    // Comes after Init, which gives the page the controls it works with.
    m_page.Preselect(m_preselected);
    if (DuiLib::CControlUI* subject = Find(L"discontent")) {
        subject->SetFocus();
    }
}

void CCreateDiscGroupDialog::OnEnded() {
    CWindowRegistry::Instance().createDiscGroupDialog.Clear();
}

bool CCreateDiscGroupDialog::OnClick(const DuiLib::CDuiString& name) {
    if (name.CompareNoCase(L"okbtn") == 0) {
        Send();
        return true;
    }
    if (name.CompareNoCase(L"maxbtn") == 0 || name.CompareNoCase(L"restorebtn") == 0) {
        ::SendMessageW(m_hWnd, WM_SYSCOMMAND, name.CompareNoCase(L"maxbtn") == 0 ? SC_MAXIMIZE : SC_RESTORE,
                       0);
        // SendMessageW returns after the command has been processed, so the buttons follow the
        // window's real state and not the button that was pressed.
        const bool zoomed = ::IsZoomed(m_hWnd) != FALSE;
        Show(L"maxbtn", !zoomed);
        Show(L"restorebtn", zoomed);
        return true;
    }
    return false;
}

void CCreateDiscGroupDialog::Send() {
    const CSessionData& session = CSessionData::Instance();
    const std::wstring subject = community_forms::CleanName(TextOf(L"discontent"));
    std::set<int> members{session.GetMyUserInfo().memid()};
    std::set<int> outside;
    m_page.Expand(members, outside);
    // This request carries one set for everybody. The user, two colleagues and one outside person
    // make 4, and that total, user included, is what the limit check receives.
    members.insert(outside.begin(), outside.end());
    const std::wstring refusal =
        community_forms::DiscGroupRefusal(subject.empty(), session.GetDiscGroups().size(), members.size());
    if (!refusal.empty()) {
        Message(refusal);
        // Focus moves only when the subject is missing; the other refusals are not cured in that
        // field.
        if (subject.empty()) {
            if (DuiLib::CControlUI* edit = Find(L"discontent")) {
                edit->SetFocus();
            }
        }
        return;
    }
    COperatorApp::Instance().SendCreateDiscGroupRequest(win32::WideToUtf8Text(subject), members);
    Close(kDone);
}
