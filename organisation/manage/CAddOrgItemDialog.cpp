/*
 * Runs the round from a click to the server's answer for the add windows built on it. A click on
 * okbtn calls the derived Submit, and a true result sets m_waiting; HandleCustomMessage then takes
 * the matching answer, ends the wait and closes the window or leaves it open for another entry.
 * The parent department can be set before the controls exist, as InitParent shows it later.
 */
#include "organisation/manage/CAddOrgItemDialog.h"

#include <new>

#include "Msg.pb.h"
#include "core/session/CSessionData.h"
#include "organisation/manage/CSelectDepartDialog.h"

namespace {
constexpr unsigned kRightManageCompany = 6;
}  // namespace

CAddOrgItemDialog::CAddOrgItemDialog(const std::wstring& background, DWORD colour, const wchar_t* skinFile,
                                     UINT answerMessage, const wchar_t* pickerTitle,
                                     const wchar_t* failureText)
    : CManageChildDialog(background, colour, skinFile),
      m_answerMessage(answerMessage),
      m_pickerTitle(pickerTitle),
      m_failureText(failureText) {
    // Without a root department the parent stays 0, which the derived Submit methods refuse.
    if (const COrgDepData* top = CSessionData::Instance().GetRootDepartment())
        m_parentDep = top->DepId;
}

CAddOrgItemDialog::~CAddOrgItemDialog() {
    // The opener may have pointed its slot at a newer window by now; only a slot still holding
    // this one is cleared.
    if (m_slot != nullptr && *m_slot == this)
        *m_slot = nullptr;
}

void CAddOrgItemDialog::SetParentDepartment(int depId) {
    m_parentDep = depId;
    DuiLib::CControlUI* button = Find(L"btnParDep");
    if (button == nullptr)
        return;
    std::wstring name;
    CSessionData::Instance().GetDepartmentName(depId, name);
    button->SetText(name.c_str());
    // Without this right the parent stays as given: the button shows it but takes no clicks.
    if (!CSessionData::Instance().HasRight(kRightManageCompany))
        button->SetMouseEnabled(false);
}

void CAddOrgItemDialog::InitParent() {
    SetParentDepartment(m_parentDep);
}

void CAddOrgItemDialog::ChooseParent() {
    std::wstring background;
    DWORD colour = 0;
    LookOf(m_PaintManager, &background, &colour);
    auto* picker = new (std::nothrow) CSelectDepartDialog(background, colour);
    // The picker writes into this local through the pointer, so it must stay alive until RunModal
    // returns. A chosen value of 0 leaves the parent unchanged.
    int chosen = 0;
    if (picker != nullptr)
        picker->SetResult(&chosen);
    if (RunModal(picker, m_hWnd, m_pickerTitle, m_observer) == kOk && chosen != 0)
        SetParentDepartment(chosen);
}

void CAddOrgItemDialog::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.sType != DUI_MSGTYPE_CLICK || msg.pSender == nullptr)
        return;
    const DuiLib::CDuiString& name = msg.pSender->GetName();
    if (name == L"closebtn" || name == L"cancelbtn") {
        Close(kClosed);
    } else if (name == L"btnParDep") {
        ChooseParent();
    } else if (name == L"okbtn" && Submit()) {
        m_waiting = true;
        ShowBusy(true);
    }
}

LRESULT CAddOrgItemDialog::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    bHandled = FALSE;
    if (uMsg != m_answerMessage || !m_waiting)
        return 0;
    const bool success = wParam == 1;
    // A failure is only ever sent to the asker; a success may be anybody's.
    if (success && !IsOwnAnswer(static_cast<int>(lParam)))
        return 0;
    bHandled = TRUE;
    // Ended before anything is shown or closed, so a further answer no longer counts as this
    // window's.
    m_waiting = false;
    ShowBusy(false);
    if (!success)
        Tell(m_failureText);
    auto* next = dynamic_cast<DuiLib::COptionUI*>(Find(L"addnext"));
    if (next == nullptr || !next->IsSelected())
        Close(kOk);
    return 0;
}
