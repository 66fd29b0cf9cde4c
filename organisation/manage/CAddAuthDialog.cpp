/*
 * Lets the user name a new set of rights, starting from the rights of an existing one, and sends
 * it off. FillTemplates lists the existing records and LoadTemplateRights copies the chosen one's
 * rights into the check boxes. OnOk reads the boxes back, sends the request and notes the name in
 * m_sentName with m_waiting set. HandleCustomMessage uses these two to recognise the answer and
 * passes it to OnAuthorityAdded, which refills the list and closes the window or leaves it open
 * for another entry.
 */
#include "organisation/manage/CAddAuthDialog.h"

#include "core/session/CSessionData.h"
#include "core/wire/COperatorApp.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/ProgramMessages.h"
#include "foundation/TextConvert.h"
#include "organisation/manage/CAuthorityRights.h"

namespace {
constexpr int kTemplateRowHeightPx = 20;
}  // namespace

CAddAuthDialog::CAddAuthDialog(const std::wstring& background, DWORD colour)
    : CManageChildDialog(background, colour, L"addauth.xml") {}

LPCTSTR CAddAuthDialog::GetWindowClassName() const {
    return L"AddAuthDialog";
}

void CAddAuthDialog::OnInit() {
    FillTemplates();
}

void CAddAuthDialog::FillTemplates() {
    auto* combo = dynamic_cast<DuiLib::CComboUI*>(Find(L"cmbAuthMode"));
    if (combo == nullptr)
        return;
    combo->RemoveAll();
    int staff = -1;
    for (CAuthRecord* record : CSessionData::Instance().GetAuthRecords()) {
        auto* item = new DuiLib::CListLabelElementUI();
        item->SetFixedHeight(kTemplateRowHeightPx);
        item->SetText(record->AuthName ? record->AuthName->c_str() : L"");
        // Going through unsigned keeps the id intact on the way into the wider tag and back: -1 is
        // stored as 0xFFFFFFFF without sign extension, and the reverse casts give -1 again.
        item->SetTag(static_cast<UINT_PTR>(static_cast<unsigned>(record->AuthId)));
        if (!combo->Add(item)) {
            delete item;
            continue;
        }
        // Taken from the count after adding, so an item that could not be added does not shift the
        // index.
        if (record->AuthId == CAuthorityRights::kStaffAuthId)
            staff = combo->GetCount() - 1;
    }
    if (combo->GetCount() == 0)
        return;
    // Without a staff record the first entry is chosen; the list is known not to be empty here.
    const int chosen = staff >= 0 ? staff : 0;
    combo->SelectItem(chosen, false);
    LoadTemplateRights(static_cast<int>(static_cast<unsigned>(combo->GetItemAt(chosen)->GetTag())));
}

void CAddAuthDialog::LoadTemplateRights(int authId) {
    // All boxes are found before any is changed, so a layout that lacks one leaves the others as
    // they were. An unknown id changes nothing either.
    DuiLib::COptionUI* boxes[CAuthorityRights::kCount] = {};
    for (unsigned i = 0; i < CAuthorityRights::kCount; ++i)
        if ((boxes[i] = dynamic_cast<DuiLib::COptionUI*>(Find(CAuthorityRights::At(i).dialogBox))) == nullptr)
            return;
    const CAuthRecord* record = CSessionData::Instance().FindAuthRecord(authId);
    if (record == nullptr)
        return;
    // The same index selects the right in the record and the box in the CAuthorityRights table, so
    // both must keep one order.
    for (unsigned i = 0; i < CAuthorityRights::kCount; ++i)
        boxes[i]->Selected(record->HasRight(i), false);
}

void CAddAuthDialog::OnOk() {
    const std::wstring name = TextOf(L"editName");
    if (name.empty()) {
        Tell(L"请输入身份权限名称");
        return;
    }
    DuiLib::COptionUI* boxes[CAuthorityRights::kCount] = {};
    bool complete = true;
    // Stops at the first missing box; the rights are built only when every pointer in the array is
    // set.
    for (unsigned i = 0; i < CAuthorityRights::kCount && complete; ++i)
        complete =
            (boxes[i] = dynamic_cast<DuiLib::COptionUI*>(Find(CAuthorityRights::At(i).dialogBox))) != nullptr;
    if (!complete) {
        Tell(L"身份权限异常");
        return;
    }
    const std::string rights = CAuthorityRights::Build([&](unsigned i) { return boxes[i]->IsSelected(); });
    std::string utf8;
    WideToUtf8(name.c_str(), utf8);
    // The waiting state begins only when the request was accepted for sending. The name is kept in
    // UTF-8, the form in which the answer is compared.
    if (COperatorApp::Instance().SendAddOrganizeAuthInfo(utf8, rights)) {
        m_waiting = true;
        m_sentName = utf8;
        ShowBusy(true);
    }
}

void CAddAuthDialog::OnAuthorityAdded(bool success) {
    if (success)
        FillTemplates();
    else
        Tell(L"添加身份权限失败!");
    ShowBusy(false);
    auto* next = dynamic_cast<DuiLib::COptionUI*>(Find(L"addnext"));
    // The window stays open only when the addnext box exists and is ticked.
    if (next == nullptr || !next->IsSelected())
        Close(kOk);
}

void CAddAuthDialog::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.pSender == nullptr)
        return;
    const DuiLib::CDuiString& name = msg.pSender->GetName();
    if (msg.sType == DUI_MSGTYPE_ITEMSELECT && name == L"cmbAuthMode") {
        auto* combo = static_cast<DuiLib::CComboUI*>(msg.pSender);
        if (combo->GetCurSel() >= 0)
            LoadTemplateRights(
                static_cast<int>(static_cast<unsigned>(combo->GetItemAt(combo->GetCurSel())->GetTag())));
        return;
    }
    if (msg.sType != DUI_MSGTYPE_CLICK)
        return;
    struct Row {
        const wchar_t* name;
        void (*action)(CAddAuthDialog&);
    };
    // The lambdas capture nothing, so they convert to plain function pointers and one static table
    // serves every dialog; the dialog comes in as the argument.
    static const Row kRows[] = {
        {L"okbtn", [](CAddAuthDialog& d) { d.OnOk(); }},
        {L"closebtn", [](CAddAuthDialog& d) { d.Close(kOk); }},
        {L"cancelbtn", [](CAddAuthDialog& d) { d.Close(kClosed); }},
        {L"minbtn", [](CAddAuthDialog& d) { d.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0); }},
        {L"maxbtn", [](CAddAuthDialog& d) { d.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0); }},
        {L"restorebtn", [](CAddAuthDialog& d) { d.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0); }},
    };
    for (const Row& row : kRows) {
        if (name == row.name) {
            row.action(*this);
            // Leaves at once, since the action may have closed the window and name still refers to
            // the sender.
            return;
        }
    }
}

LRESULT CAddAuthDialog::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    bHandled = FALSE;
    if (uMsg != ProgramMessage::kAuthorityAdded || !m_waiting)
        return 0;
    // Another administrator's addition reaches this window too: ours is the one of the name we sent,
    // and a failure is only ever answered to the asker.
    if (wParam != 0) {
        const CAuthRecord* added = CSessionData::Instance().FindAuthRecord(static_cast<int>(lParam));
        std::string addedName;
        if (added != nullptr && added->AuthName)
            WideToUtf8(added->AuthName->c_str(), addedName);
        if (addedName != m_sentName)
            return 0;
    }
    bHandled = TRUE;
    // Cleared before the answer is handled, so a further message arriving meanwhile is not taken
    // for a second answer.
    m_waiting = false;
    OnAuthorityAdded(wParam != 0);
    return 0;
}
