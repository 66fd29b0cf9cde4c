// The address book's window that edits one entry in place: name, mobile number, e-mail, remark and
// sex. The entry changes only when the name is given and the address, if any, is one.
#pragma once

#include "contacts/CGroupFormDialog.h"

struct st_ContactBook;

class CEditContactBookDialog : public CGroupFormDialog {
public:
    explicit CEditContactBookDialog(st_ContactBook* entry);

protected:
    void OnInit() override;
    void Apply() override;

private:
    st_ContactBook* m_entry;
};
