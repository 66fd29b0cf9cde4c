/*
 * Runs a form of repeated rows and turns them into new address book records. Clicks add or remove
 * rows, and the window's height follows by one row each time. Saving checks every row before it
 * creates any record, then appends the records to the list set by SetNewEntryList and closes. That
 * list has to be set before a save for the entries to reach the caller.
 */
#include "contacts/CAddContactBookDialog.h"

#include "foundation/CMessageBoxEx.h"
#include "foundation/ProgramMessages.h"
#include "foundation/CommonHelper.h"
#include "foundation/TextConvert.h"
#include "recordstore/RecordTypes.h"

namespace {

// The rows have no field for this, so every new record gets the same value.
constexpr int kDefaultSex = 1;

std::string Utf8Of(const std::wstring& text) {
    std::string utf8;
    WideToUtf8(text.c_str(), utf8);
    return utf8;
}

}  // namespace

CAddContactBookDialog::CAddContactBookDialog()
    : CGroupFormDialog(std::wstring(), 0, L"AddContactBookDialog", L"addcontactbook.xml"),
      m_rows(m_PaintManager, L"addcontbooklist", L"contbooklstele.xml") {}

void CAddContactBookDialog::OnInit() {
    m_rows.Add();
    if (DuiLib::CControlUI* name = RowField(0, L"edticmodel"))
        name->SetFocus();
}

// A negative rowDelta shrinks the window. SWP_NOMOVE makes the zero position ignored, so only the
// height changes.
void CAddContactBookDialog::Resize(int rowDelta) {
    RECT rc{};
    ::GetWindowRect(m_hWnd, &rc);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, rc.right - rc.left,
                   rc.bottom - rc.top + rowDelta * CFormRows::kRowHeightPx,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Clicks are handled here and not passed on to the base class, even when the name matches no
// branch; all other notifications go to the base.
void CAddContactBookDialog::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.pSender == nullptr || msg.sType.CompareNoCase(DUI_MSGTYPE_CLICK) != 0) {
        CGroupFormDialog::Notify(msg);
        return;
    }
    const DuiLib::CDuiString& name = msg.pSender->GetName();
    if (name.CompareNoCase(L"btnadd") == 0) {
        if (m_rows.List() == nullptr || m_rows.Count() >= kMaxRows)
            return;
        DuiLib::CControlUI* last = RowField(m_rows.Count() - 1, L"edticmodel");
        // While the last row has no name, the button leads back to it, so empty rows do not pile
        // up.
        if (last != nullptr && TrimSpaces(last->GetText().GetData()).empty()) {
            last->SetFocus();
            return;
        }
        if (m_rows.Add()) {
            Resize(1);
            if (DuiLib::CControlUI* added = RowField(m_rows.Count() - 1, L"edticmodel"))
                added->SetFocus();
        }
    } else if (name.CompareNoCase(L"btndelrow") == 0) {
        // The window shrinks only when a row was really removed, which keeps its height in step
        // with the row count.
        if (m_rows.RemoveByButton(msg.pSender))
            Resize(-1);
    } else if (name.CompareNoCase(L"btnSave") == 0) {
        Apply();
    } else if (name.CompareNoCase(L"closebtn") == 0 || name.CompareNoCase(L"cancelbtn") == 0) {
        Close(kApplied);  // nothing appended: the book has nothing to store
    } else if (name.CompareNoCase(L"minbtn") == 0) {
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (name.CompareNoCase(L"maxbtn") == 0) {
        SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    } else if (name.CompareNoCase(L"restorebtn") == 0) {
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    }
}

// Works in two passes: a bad name or address in the last row returns before anything is appended,
// so the caller's list never holds half a form. The e-mail may stay empty, the name may not.
void CAddContactBookDialog::Apply() {
    const int rows = m_rows.Count();
    for (int i = 0; i < rows; ++i) {
        DuiLib::CControlUI* name = RowField(i, L"edticmodel");
        if (name != nullptr && TrimSpaces(name->GetText().GetData()).empty()) {
            name->SetFocus();
            return;
        }
        DuiLib::CControlUI* email = RowField(i, L"edticbatch");
        const std::string address = email != nullptr ? Utf8Of(email->GetText().GetData()) : std::string();
        if (!address.empty() && !IsEmailAddress(address)) {
            ShowMessageBox(m_hWnd, 0, L"请输入正确的邮箱!", kNoticeCaption);
            email->SetFocus();
            return;
        }
    }
    // Without a list this pass is skipped and the window still closes.
    for (int i = 0; m_entries != nullptr && i < rows; ++i) {
        // Ownership passes to the list's owner with push_back; nothing here deletes the record.
        auto* entry = new st_ContactBook;
        auto text = [&](const wchar_t* field) {
            DuiLib::CControlUI* control = RowField(i, field);
            return control != nullptr ? Utf8Of(TrimSpaces(control->GetText().GetData())) : std::string();
        };
        entry->ContName = text(L"edticmodel");
        entry->ContTel = text(L"edticbrand");
        entry->ContEmail = text(L"edticbatch");
        entry->Sex = kDefaultSex;
        m_entries->push_back(entry);
    }
    Close(kApplied);
}
