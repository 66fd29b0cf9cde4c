// The address book's window for new entries: up to ten rows of name, mobile number and e-mail, handed
// back as new records when every row passes. It stores nothing itself.
#pragma once

#include <list>

#include "contacts/CGroupFormDialog.h"
#include "foundation/CFormRows.h"

struct st_ContactBook;

class CAddContactBookDialog : public CGroupFormDialog {
public:
    static constexpr int kMaxRows = 10;

    CAddContactBookDialog();
    // Where a save appends the new records; the caller owns the list and the records.
    void SetNewEntryList(std::list<st_ContactBook*>* entries) { m_entries = entries; }

protected:
    void OnInit() override;
    void Apply() override;
    void Notify(DuiLib::TNotifyUI& msg) override;

private:
    void Resize(int rowDelta);
    DuiLib::CControlUI* RowField(int row, const wchar_t* name) { return m_rows.Field(row, name); }

    std::list<st_ContactBook*>* m_entries = nullptr;
    CFormRows m_rows;
};
