/*
 * Runs a two-step form inside one window. ShowPage only switches the visible tab and its buttons,
 * so what was typed on the first page is still there when Finish reads it. OnClick handles the
 * step buttons and answers false for other names, while remaining notifications and window
 * messages go to m_page, which holds the member choice. Nothing is sent before Finish.
 */
#include "contacts/CCreateCommDialog.h"

#include "Msg.pb.h"

#include "contacts/CommunityFormRules.h"
#include "core/session/CSessionData.h"
#include "core/wire/COperatorApp.h"
#include "foundation/CWindowRegistry.h"
#include "win32/utf8.h"

namespace {

constexpr int kVisibilityPrivate = 0;
constexpr int kVisibilityProtected = 1;
constexpr int kVisibilityPublic = 2;

bool Selected(DuiLib::CPaintManagerUI& manager, const wchar_t* name) {
    auto* option = manager.FindControl<DuiLib::COptionUI>(name);
    return option && option->IsSelected();
}

}  // namespace

CCreateCommDialog::CCreateCommDialog(const ICommunityDialogs::Look& look)
    : CCommunityDialogBase(L"CreateCommDialog", L"createcommunity.xml", look) {}

void CCreateCommDialog::OnInit() {
    m_page.Init(m_PaintManager, m_hWnd, CMemberChoicePage::Trees());
    if (auto* notice = m_PaintManager.FindControl<DuiLib::CRichEditUI>(L"commnotify")) {
        notice->SetLimitText(static_cast<int>(community_forms::kMaxNoticeChars));
    }
    if (DuiLib::CControlUI* name = Find(L"commname")) {
        name->SetFocus();
    }
    ShowPage(0);
}

void CCreateCommDialog::OnEnded() {
    // Keeps the registry from pointing to a dialog that has ended.
    CWindowRegistry::Instance().createCommDialog.Clear();
}

void CCreateCommDialog::ShowPage(int page) {
    if (auto* steps = m_PaintManager.FindControl<DuiLib::CTabLayoutUI>(L"stepswitch")) {
        steps->SelectItem(page);
    }
    Show(L"downbtn", page == 0);
    Show(L"upbtn", page == 1);
    Show(L"competent", page == 1);
}

bool CCreateCommDialog::OnClick(const DuiLib::CDuiString& name) {
    if (name.CompareNoCase(L"downbtn") == 0) {
        // The cleaned name is tested, so input that CleanName reduces to nothing counts as
        // missing.
        if (community_forms::CleanName(TextOf(L"commname")).empty()) {
            Message(L"请输入群名称");
            if (DuiLib::CControlUI* edit = Find(L"commname")) {
                edit->SetFocus();
            }
            return true;
        }
        ShowPage(1);
        return true;
    }
    if (name.CompareNoCase(L"upbtn") == 0) {
        ShowPage(0);
        return true;
    }
    if (name.CompareNoCase(L"competent") == 0) {
        Finish();
        return true;
    }
    return false;
}

bool CCreateCommDialog::OnNotify(DuiLib::TNotifyUI& msg) {
    return m_page.Notify(msg);
}

void CCreateCommDialog::OnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    m_page.HandleMessage(uMsg, wParam, lParam);
}

void CCreateCommDialog::Finish() {
    const std::wstring name = community_forms::CleanName(TextOf(L"commname"));
    // Checked again here, so sending does not depend on how the second page was reached; going
    // back to page 0 shows the empty field.
    if (name.empty()) {
        Message(L"请输入群名称");
        ShowPage(0);
        return;
    }
    // The user's own id is put in first; being a set, it holds that id once even if the user is
    // chosen again.
    std::set<int> inside{CSessionData::Instance().GetMyUserInfo().memid()};
    std::set<int> outside;
    m_page.Expand(inside, outside);
    // Private is the fallback: it applies when neither option is selected, and also when the
    // controls are not found, since Selected then gives false.
    const int visibility = Selected(m_PaintManager, L"attrAllPublic")      ? kVisibilityPublic
                           : Selected(m_PaintManager, L"attrAllProtected") ? kVisibilityProtected
                                                                           : kVisibilityPrivate;
    COperatorApp::Instance().SendCreateCommunityRequest(
        win32::WideToUtf8Text(name),
        win32::WideToUtf8Text(community_forms::CleanNotice(TextOf(L"commnotify"))), inside, outside,
        visibility);
    // Closes without waiting for an answer, so kDone means that the request was handed over, not
    // that the community exists.
    Close(kDone);
}
