/*
 * Edits an address book entry in place. OnInit copies the entry's UTF-8 fields into the controls,
 * and Apply checks the input and writes it back through the same pointer. The entry stays the
 * caller's and must outlive the dialog; storing it after kApplied is also left to the caller.
 */
#include "contacts/CEditContactBookDialog.h"

#include "foundation/CMessageBoxEx.h"
#include "foundation/ProgramMessages.h"
#include "foundation/CommonHelper.h"
#include "foundation/TextConvert.h"
#include "recordstore/RecordTypes.h"

CEditContactBookDialog::CEditContactBookDialog(st_ContactBook* entry)
    : CGroupFormDialog(std::wstring(), 0, L"EditContactBookDialog", L"edit_contact_book.xml"),
      m_entry(entry) {}

void CEditContactBookDialog::OnInit() {
    // Without an entry the form stays blank; Apply still checks the input but then closes without
    // writing anything.
    if (m_entry == nullptr)
        return;
    const struct {
        const wchar_t* name;
        const std::string& value;
    } fields[] = {{L"edit_cont_name", m_entry->ContName},
                  {L"edit_cont_tel", m_entry->ContTel},
                  {L"edit_cont_email", m_entry->ContEmail},
                  {L"edit_cont_tag", m_entry->Tag}};
    for (const auto& field : fields) {
        if (DuiLib::CControlUI* edit = m_PaintManager.FindControl(field.name))
            edit->SetText(Utf8ToWideString(field.value).c_str());
    }
    // Any non-zero Sex selects the second item, and 0 the first.
    if (auto* sex = m_PaintManager.FindControl<DuiLib::CComboUI>(L"cmb_sex"))
        sex->SelectItem(m_entry->Sex != 0 ? 1 : 0);
    if (auto* name = m_PaintManager.FindControl<DuiLib::CEditUI>(L"edit_cont_name")) {
        name->SetFocus();
        // Leaves the name unselected, so typing does not replace it.
        name->SetSel(-1, -1);
    }
}

void CEditContactBookDialog::Apply() {
    auto utf8 = [this](const wchar_t* field) {
        std::string text;
        if (DuiLib::CControlUI* edit = m_PaintManager.FindControl(field))
            WideToUtf8(edit->GetText().GetData(), text);
        return text;
    };
    // Both checks come before the first write, so a refused form leaves the entry as it was.
    const std::string name = utf8(L"edit_cont_name");
    if (name.empty()) {
        ShowMessageBox(m_hWnd, 0, L"请输入联系人姓名！", kNoticeCaption);
        if (DuiLib::CControlUI* edit = m_PaintManager.FindControl(L"edit_cont_name"))
            edit->SetFocus();
        return;
    }
    const std::string email = utf8(L"edit_cont_email");
    // The address is optional: an empty one passes, and only a filled one must have the right
    // form.
    if (!email.empty() && !IsEmailAddress(email)) {
        ShowMessageBox(m_hWnd, 0, L"请输入正确的电子邮件格式！", kNoticeCaption);
        if (DuiLib::CControlUI* edit = m_PaintManager.FindControl(L"edit_cont_email"))
            edit->SetFocus();
        return;
    }
    if (m_entry != nullptr) {
        m_entry->ContName = name;
        m_entry->ContEmail = email;
        m_entry->Tag = utf8(L"edit_cont_tag");
        m_entry->ContTel = utf8(L"edit_cont_tel");
        auto* sex = m_PaintManager.FindControl<DuiLib::CComboUI>(L"cmb_sex");
        // No selection (-1), the first item and a missing control all give 0; the second item
        // gives 1.
        m_entry->Sex = sex != nullptr && sex->GetCurSel() > 0 ? sex->GetCurSel() : 0;
    }
    Close(kApplied);
}
