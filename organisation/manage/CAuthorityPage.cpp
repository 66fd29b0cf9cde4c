/*
 * Shows the company's authorities and sends changes and deletions of the chosen one. Notify turns
 * clicks and row choices into the page's actions; Save and Delete send a request and enter it in
 * the host's request list, and OnAnswer later matches the answer against that list and refills the
 * rows. The rows hold only authority numbers, so a record is looked up in the session each time it
 * is needed. One tab shows the rights as labels and the other as check boxes, and choosing a row
 * returns to the labels.
 */
#include "organisation/manage/CAuthorityPage.h"

#include "core/session/CSessionData.h"
#include "core/wire/COperatorApp.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/ProgramMessages.h"
#include "organisation/manage/CAuthorityRights.h"

namespace {

constexpr int kRowHeightPx = 28;
constexpr int kLabelsPerLine = 3;  // as the page's skin lays them out
constexpr int kLabelsPage = 0;
constexpr int kEditPage = 1;
const wchar_t kChooseToModify[] = L"请选择要修改的身份权限!";
const wchar_t kChooseToDelete[] = L"请选择要删除的身份权限!";
const wchar_t kEnterManagementWarning[] =
    L"【允许进入管理后台】权限将使用户将影响到是否可以进入管理后台 , 请谨慎更改。";

// Undoes the cast made in Fill, where the number went through unsigned on its way into the tag, so
// negative numbers survive too.
int AuthIdOf(DuiLib::CControlUI* row) {
    return static_cast<int>(static_cast<unsigned>(row->GetTag()));
}

}  // namespace

DuiLib::CListUI* CAuthorityPage::List() {
    return dynamic_cast<DuiLib::CListUI*>(Find(L"authlist"));
}

void CAuthorityPage::Tell(const wchar_t* text) {
    ShowMessageBox(m_host.window(), 0, text, kNoticeCaption);
}

// Null has two causes: no row is chosen, or the chosen row's authority has already left the
// session. Callers treat both as nothing chosen.
const CAuthRecord* CAuthorityPage::Selected() {
    DuiLib::CListUI* list = List();
    if (list == nullptr || list->GetCurSel() < 0)
        return nullptr;
    DuiLib::CControlUI* row = list->GetItemAt(list->GetCurSel());
    return row != nullptr ? CSessionData::Instance().FindAuthRecord(AuthIdOf(row)) : nullptr;
}

bool CAuthorityPage::Editing() {
    auto* tabs = dynamic_cast<DuiLib::CTabLayoutUI*>(Find(L"authswitch"));
    return tabs != nullptr && tabs->GetCurSel() == kEditPage;
}

void CAuthorityPage::Fill() {
    DuiLib::CListUI* list = List();
    if (list == nullptr)
        return;
    // Read before RemoveAll, which takes the selection with it. The number is kept instead of the
    // row, as the rows are built anew; if the authority is gone, nothing is selected again.
    const CAuthRecord* chosen = Selected();
    const int chosenId = chosen != nullptr ? chosen->AuthId : 0;
    list->RemoveAll();
    CSessionData& session = CSessionData::Instance();
    // Without the full scope an administrator neither sees nor hands out the full scope.
    const bool fullScope = session.HasRight(CAuthorityRights::kEnterManagement);
    int reselect = -1;
    for (CAuthRecord* record : session.GetAuthRecords()) {
        if (!fullScope && record->HasRight(CAuthorityRights::kEnterManagement))
            continue;
        auto* row = new DuiLib::CListLabelElementUI();
        row->SetFixedHeight(kRowHeightPx);
        row->SetText((L"<x 6>" + (record->AuthName ? *record->AuthName : std::wstring())).c_str());
        row->SetTag(static_cast<UINT_PTR>(static_cast<unsigned>(record->AuthId)));
        // A row that the list did not take still belongs to this method and has to be freed here.
        if (!list->Add(row)) {
            delete row;
            continue;
        }
        // The index comes from the list's own count, not from the position in the session's
        // records, because hidden authorities are skipped: if the first of three is hidden, the
        // third gets index 1.
        if (record->AuthId == chosenId)
            reselect = list->GetCount() - 1;
    }
    if (reselect >= 0) {
        // SelectItem makes the list announce a selection, which Notify would take for a choice and
        // answer with LeaveEdit. The flag lets a refill caused by somebody else's change pass
        // without throwing the administrator out of edit mode.
        m_filling = true;
        list->SelectItem(reselect);
        m_filling = false;
        // While the check boxes are up, the labels and the buttons beside them are left alone.
        if (!Editing())
            ShowRights(chosenId);
    }
}

bool CAuthorityPage::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.pSender == nullptr)
        return false;
    if (msg.sType == DUI_MSGTYPE_ITEMCLICK) {
        auto* item = dynamic_cast<DuiLib::IListItemUI*>(msg.pSender);
        auto* owner = dynamic_cast<DuiLib::IListOwnerUI*>(List());
        // Rows of other lists are left unclaimed by returning false.
        if (item == nullptr || owner == nullptr || item->GetOwner() != owner)
            return false;
        if (std::wcscmp(msg.pSender->GetClass(), L"ListLabelElementUI") == 0) {
            LeaveEdit();
            ShowRights(AuthIdOf(msg.pSender));
        }
        return true;
    }
    // A row chosen with the keyboard shows its rights as a click does.
    if (msg.sType == DUI_MSGTYPE_ITEMSELECT && msg.pSender == List()) {
        // During a refill the notification is still claimed as the page's, but nothing is done
        // with it.
        if (const CAuthRecord* record = m_filling ? nullptr : Selected()) {
            LeaveEdit();
            ShowRights(record->AuthId);
        }
        return true;
    }
    if (msg.sType != DUI_MSGTYPE_CLICK)
        return false;
    using Action = void (*)(CAuthorityPage&, DuiLib::TNotifyUI&);
    struct Row {
        const wchar_t* name;
        Action action;
    };
    // A click is matched by control name; the first match runs its action and claims the click.
    // The lambdas capture nothing, as they must to convert to plain function pointers, so the page
    // comes in as a parameter.
    static const Row kRows[] = {
        {L"btnauthcancel", [](CAuthorityPage& p, DuiLib::TNotifyUI&) { p.LeaveEdit(); }},
        {L"modifyauth", [](CAuthorityPage& p, DuiLib::TNotifyUI&) { p.Edit(); }},
        {L"btnauthOk", [](CAuthorityPage& p, DuiLib::TNotifyUI&) { p.Save(); }},
        {L"btndelauth", [](CAuthorityPage& p, DuiLib::TNotifyUI&) { p.Delete(); }},
        {L"btnaddauth", [](CAuthorityPage& p, DuiLib::TNotifyUI&) { p.m_openAddDialog(); }},
        // Warned before the click ticks it; the box changes as usual.
        {L"ckAllowEnterMgn",
         [](CAuthorityPage& p, DuiLib::TNotifyUI& m) {
             auto* box = dynamic_cast<DuiLib::COptionUI*>(m.pSender);
             if (box != nullptr && !box->IsSelected())
                 p.Tell(kEnterManagementWarning);
         }},
    };
    const DuiLib::CDuiString& name = msg.pSender->GetName();
    for (const Row& row : kRows) {
        if (name == row.name) {
            row.action(*this, msg);
            return true;
        }
    }
    return false;
}

// Drops the edit without sending or restoring anything. Ticks left in the boxes do no harm, since
// Edit sets them again from the record.
void CAuthorityPage::LeaveEdit() {
    if (auto* tabs = dynamic_cast<DuiLib::CTabLayoutUI*>(Find(L"authswitch")))
        if (tabs->GetCurSel() != kLabelsPage)
            tabs->SelectItem(kLabelsPage);
    if (DuiLib::CControlUI* modify = Find(L"modifyauth"))
        modify->SetVisible(true);
    for (const wchar_t* name : {L"btnauthOk", L"btnauthcancel", L"btnauthsplit"})
        if (DuiLib::CControlUI* control = Find(name))
            control->SetVisible(false);
}

void CAuthorityPage::ShowRights(int authId) {
    // Built-in authorities can be viewed but neither changed nor deleted. The buttons are set
    // before the record is looked up, so they follow the number even when the record is gone.
    const bool builtIn = CAuthorityRights::IsBuiltIn(authId);
    for (const wchar_t* name : {L"btndelauth", L"modifyauth"})
        if (DuiLib::CControlUI* button = Find(name))
            button->SetEnabled(!builtIn);
    const CAuthRecord* record = CSessionData::Instance().FindAuthRecord(authId);
    DuiLib::CControlUI* labels[CAuthorityRights::kCount] = {};
    DuiLib::CControlUI* headings[CAuthorityRights::kGroups] = {};
    // Every label and heading is found before the first one is changed, so a skin that lacks one
    // does not leave the rights half updated.
    for (unsigned i = 0; i < CAuthorityRights::kCount; ++i)
        if ((labels[i] = Find(CAuthorityRights::At(i).label)) == nullptr)
            return;
    for (unsigned g = 0; g < CAuthorityRights::kGroups; ++g)
        if ((headings[g] = Find(CAuthorityRights::GroupAt(g).heading)) == nullptr)
            return;
    if (record == nullptr)
        return;
    auto granted = [record](unsigned index) { return record->HasRight(index); };
    for (unsigned i = 0; i < CAuthorityRights::kCount; ++i)
        labels[i]->SetVisible(granted(i));
    for (unsigned g = 0; g < CAuthorityRights::kGroups; ++g) {
        headings[g]->SetText(CAuthorityRights::Heading(g, granted).c_str());
        // The group's row of labels is as tall as its granted rights need: none leaves no gap.
        const CAuthorityRights::Group& group = CAuthorityRights::GroupAt(g);
        int shown = 0;
        for (unsigned i = group.first; i <= group.last; ++i)
            shown += granted(i) ? 1 : 0;
        // The labels of a group share one parent, reached here through the group's first label.
        if (DuiLib::CControlUI* tile = labels[group.first]->GetParent()) {
            tile->SetVisible(shown > 0);
            // Rounded up to full lines of three: 4 granted rights give (4 + 2) / 3 = 2 lines, 56
            // pixels high, while 3 give one line of 28.
            if (shown > 0)
                tile->SetFixedHeight((shown + kLabelsPerLine - 1) / kLabelsPerLine * kRowHeightPx);
        }
    }
}

void CAuthorityPage::Edit() {
    const CAuthRecord* record = Selected();
    if (record == nullptr) {
        Tell(kChooseToModify);
        return;
    }
    auto* tabs = dynamic_cast<DuiLib::CTabLayoutUI*>(Find(L"authswitch"));
    if (tabs == nullptr || tabs->GetCurSel() == kEditPage)
        return;
    // The boxes are collected before the tab is switched, so edit mode is never entered with one
    // missing.
    DuiLib::COptionUI* boxes[CAuthorityRights::kCount] = {};
    for (unsigned i = 0; i < CAuthorityRights::kCount; ++i)
        if ((boxes[i] = dynamic_cast<DuiLib::COptionUI*>(Find(CAuthorityRights::At(i).pageBox))) == nullptr)
            return;
    tabs->SelectItem(kEditPage);
    if (DuiLib::CControlUI* modify = Find(L"modifyauth"))
        modify->SetVisible(false);
    for (const wchar_t* name : {L"btnauthOk", L"btnauthcancel", L"btnauthsplit"})
        if (DuiLib::CControlUI* control = Find(name))
            control->SetVisible(true);
    for (unsigned i = 0; i < CAuthorityRights::kCount; ++i)
        boxes[i]->Selected(record->HasRight(i), false);
}

void CAuthorityPage::Save() {
    // Edit stores no number of its own; the row chosen now is the one being edited, because
    // choosing another row leaves edit mode.
    const CAuthRecord* record = Selected();
    if (record == nullptr) {
        Tell(kChooseToModify);
        return;
    }
    DuiLib::COptionUI* boxes[CAuthorityRights::kCount] = {};
    for (unsigned i = 0; i < CAuthorityRights::kCount; ++i)
        if ((boxes[i] = dynamic_cast<DuiLib::COptionUI*>(Find(CAuthorityRights::At(i).pageBox))) == nullptr)
            return;
    const std::string rights = CAuthorityRights::Build([&](unsigned i) { return boxes[i]->IsSelected(); });
    // The answer is expected only when the request went out; otherwise the page would wait for
    // something that cannot come.
    if (COperatorApp::Instance().SendModifyOrganizeAuthInfo(record->AuthId, rights)) {
        m_host.requests.Expect(ProgramMessage::kAuthorityModified, record->AuthId);
        m_host.showBusy();
    }
}

void CAuthorityPage::Delete() {
    const CAuthRecord* record = Selected();
    if (record == nullptr) {
        Tell(kChooseToDelete);
        return;
    }
    // Number and name are copied before the question is shown: messages are still handled while
    // the box is open, and the record may be gone when it closes.
    const int authId = record->AuthId;
    const std::wstring text =
        L"你确定要删除\"" + (record->AuthName ? *record->AuthName : std::wstring()) + L"\"身份权限!";
    HWND window = m_host.window();
    // The window may also have been destroyed during the question. Its handle was copied
    // beforehand, so this test touches no member of the page.
    if (ShowMessageBox(window, 1, text.c_str(), kNoticeCaption) != CMessageBoxEx::kResultOk ||
        !::IsWindow(window))
        return;
    if (COperatorApp::Instance().SendDeleteOrganizeAuthInfo(authId)) {
        m_host.requests.Expect(ProgramMessage::kAuthorityDeleted, authId);
        m_host.showBusy();
    }
}

void CAuthorityPage::OnAnswer(UINT message, WPARAM wParam, LPARAM lParam) {
    const bool success = wParam != 0;
    const int authId = static_cast<int>(lParam);
    // A failure is answered to the asker alone, and carries no authority: it is ours when we wait.
    auto own = [&](UINT answer) {
        if (m_host.requests.Answered(answer, authId))
            return true;
        if (success)
            return false;
        const CAuthRecord* chosen = Selected();
        return chosen != nullptr && m_host.requests.Answered(answer, chosen->AuthId);
    };
    switch (message) {
        // Adding is asked for by the dialog, which handles its own answer; here a success only
        // brings the new row into the list.
        case ProgramMessage::kAuthorityAdded:
            if (success)
                Fill();
            return;
        case ProgramMessage::kAuthorityModified: {
            const bool mine = own(message);
            m_host.showBusy();
            // Anybody's success refreshes the list, while the message box below is kept for the
            // administrator who asked.
            if (success)
                Fill();
            if (mine)
                Tell(success ? L"修改身份权限完成!" : L"修改身份权限失败!");
            return;
        }
        case ProgramMessage::kAuthorityDeleted: {
            const bool mine = own(message);
            if (success)
                Fill();
            // The vanished row is sign enough of a successful deletion, so only a failure is
            // reported.
            if (mine && !success)
                Tell(L"删除身份权限失败!");
            m_host.showBusy();
            return;
        }
        default:
            return;
    }
}
