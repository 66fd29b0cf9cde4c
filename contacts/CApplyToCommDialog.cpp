/*
 * Runs a two-page window for joining a community by its number: the first page takes the number,
 * the second shows the answer. Control passes from LookUp, which sends the query, to
 * OnFindCommunityResponse, which fills the result row and shows "btnapply", and then to Apply. The
 * steps share m_number, m_waiting and m_found, so Apply works on the number that was looked up and
 * not on whatever the edit field holds at that moment.
 */
#include "contacts/CApplyToCommDialog.h"

#include "Msg.pb.h"

#include <cstdlib>

#include "contacts/CommunityFormRules.h"
#include "core/session/CSessionData.h"
#include "core/wire/COperatorApp.h"
#include "foundation/CWindowRegistry.h"
#include "win32/utf8.h"

CApplyToCommDialog::CApplyToCommDialog(const ICommunityDialogs::Look& look)
    : CCommunityDialogBase(L"ApplyToCommunity", L"ApplyToCommunity.xml", look) {}

void CApplyToCommDialog::OnInit() {
    ShowPage(0);
    if (DuiLib::CControlUI* number = Find(L"communityno")) {
        number->SetFocus();
    }
}

void CApplyToCommDialog::OnEnded() {
    CWindowRegistry::Instance().applyToCommDialog.Clear();
}

void CApplyToCommDialog::ShowPage(int page) {
    if (auto* steps = m_PaintManager.FindControl<DuiLib::CTabLayoutUI>(L"stepswitch")) {
        steps->SelectItem(page);
    }
    Show(L"downbtn", page == 0);
    Show(L"upbtn", page == 1);
}

bool CApplyToCommDialog::OnClick(const DuiLib::CDuiString& name) {
    if (name.CompareNoCase(L"downbtn") == 0) {
        LookUp();
    } else if (name.CompareNoCase(L"upbtn") == 0) {
        ShowPage(0);
    } else if (name.CompareNoCase(L"btnapply") == 0) {
        Apply();
    } else {
        return false;
    }
    return true;
}

void CApplyToCommDialog::LookUp() {
    const std::wstring text = TextOf(L"communityno");
    if (!community_forms::IsCommunityNumber(text)) {
        Message(L"请输入正确的群号");
        if (DuiLib::CControlUI* number = Find(L"communityno")) {
            number->SetFocus();
        }
        return;
    }
    ShowPage(1);
    // Going back and entering 600 while the query for 500 is still out sends nothing new. m_number
    // has to stay 500 here, or OnFindCommunityResponse would drop the awaited answer.
    if (m_waiting) {
        return;  // the answer for the number asked first is the one shown
    }
    m_number = static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
    m_found = false;
    // A false result leaves m_waiting clear, so the tip shows at once instead of the loading sign
    // and another look-up can be sent right away.
    m_waiting = COperatorApp::Instance().SendFindCommunityInfo(m_number);
    Show(L"verLoading", m_waiting);
    Show(L"lbFindTip", !m_waiting);
    Show(L"btnapply", false);
    if (auto* list = m_PaintManager.FindControl<DuiLib::CListUI>(L"userlist")) {
        list->RemoveAll();
    }
}

void CApplyToCommDialog::OnFindCommunityResponse(const CommunityPack::FindCommunityInfoResponse& answer) {
    // The m_waiting test also drops a repeated answer, which would otherwise add a second row for
    // the same community.
    if (answer.commid() != m_number || !m_waiting) {
        return;
    }
    m_waiting = false;
    m_answer = answer;
    m_found = answer.result();
    Show(L"verLoading", false);
    Show(L"lbFindTip", !m_found);
    Show(L"btnapply", m_found);
    auto* list = m_PaintManager.FindControl<DuiLib::CListUI>(L"userlist");
    if (!m_found || !list) {
        return;
    }
    auto* row = new DuiLib::CListTextElementUI();
    // The row joins the list before its texts are set because a DuiLib text row takes its columns
    // from the owning list. If the list refuses it, the row still belongs to this method and must
    // be deleted.
    if (!list->Add(row)) {
        delete row;
        return;
    }
    row->SetText(0, win32::Utf8ToWideText(answer.communityname()).c_str());
    row->SetText(1, std::to_wstring(answer.commid()).c_str());
    row->SetText(2, win32::Utf8ToWideText(answer.createname()).c_str());
}

void CApplyToCommDialog::Apply() {
    if (!m_found) {
        return;
    }
    const CSessionData& session = CSessionData::Instance();
    // An empty string means the application may go ahead. Membership is checked at the click, so a
    // community joined since the look-up is noticed.
    const std::wstring refusal =
        community_forms::ApplyRefusal(session.FindCommunity(m_number) != nullptr, m_answer.attr(),
                                      m_answer.compid(), session.GetMyUserInfo().compid());
    if (!refusal.empty()) {
        Message(refusal);
        return;
    }
    COperatorApp::Instance().SendAddCommunityRequest(m_number);
    Message(L"申请加入群的信息已发送，请等待验证。");
    Close(kDone);
}
