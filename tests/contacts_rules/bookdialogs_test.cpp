// The address book's entry windows over their real skins: the add window's rows between one and ten,
// its checks before it hands back new records, and the edit window changing a record only when saved.
#include <gtest/gtest.h>

#include <UIlib.h>
#include <duilib/UITesting.h>

#include <list>
#include <string>

#include "contacts/CAddContactBookDialog.h"
#include "contacts/CEditContactBookDialog.h"
#include "recordstore/RecordTypes.h"
#include "tests/dialogs/dialog_fixture.h"

namespace {

namespace ui = DuiLib::testing;

// Adds nothing to DialogTest; it gives these tests a suite name of their own.
class BookDialogsTest : public DialogTest {};

// The list is looked up again on each call and cast without a check, so the window must be open
// and its skin must hold a list under this name.
DuiLib::CListUI* Rows(HWND dialog) {
    return static_cast<DuiLib::CListUI*>(ui::FindControl(dialog, L"addcontbooklist"));
}

// Control names repeat from row to row, so the search starts at the row's own element. The row
// must exist, because the item is used without a null check.
DuiLib::CControlUI* Field(HWND dialog, int row, const wchar_t* name) {
    DuiLib::CControlUI* element = Rows(dialog)->GetItemAt(row);
    return element->GetManager()->FindSubControlByName(element, name);
}

// Returns 0 when the window can't be created, which no test expects, so a failed creation can't
// pass for the 1 of a save or the 2 of a cancel.
template <class Dialog>
UINT RunModal(Dialog* dialog) {
    if (dialog->Create(nullptr, L"test", 0x90cf0000, 0, 0, 0, 0, 0) == nullptr)
        return 0;
    return dialog->ShowModal();
}

TEST_F(BookDialogsTest, TheAddWindowKeepsOneToTenRowsAndHandsBackCheckedRecords) {
    std::list<st_ContactBook*> fresh;
    std::wstring refusal;
    size_t rowsAtMost = 0;
    size_t rowsAfterEmptyAdd = 0;
    bool nameFocused = false;
    // The callback is registered before RunModal because ShowModal returns only once the window
    // has ended. What it sees is kept in locals and checked afterwards.
    ui::OnNextModal([&](DuiLib::CWindowWnd* window) {
        const HWND dialog = window->GetHWND();
        // A row is added only after the last one has a name.
        ui::Click(dialog, L"btnadd");
        rowsAfterEmptyAdd = static_cast<size_t>(Rows(dialog)->GetCount());
        nameFocused = Field(dialog, 0, L"edticmodel")->IsFocused();
        // Rounds 0 to 8 each name the last row and add another, which takes the list from one row
        // to ten. Rounds 9 to 11 type into the tenth row and press add in vain.
        for (int i = 0; i < 12; ++i) {
            // A plain space in front and an ideographic space behind: the stored name is expected
            // without either.
            ui::TypeText(Field(dialog, Rows(dialog)->GetCount() - 1, L"edticmodel"),
                         L" 客户" + std::to_wstring(i) + L"\u3000");
            ui::Click(dialog, L"btnadd");
        }
        rowsAtMost = static_cast<size_t>(Rows(dialog)->GetCount());
        // Later rows move up after each removal, so index 0 removes customers 0 to 7 in turn and
        // leaves customer 8 and the tenth row.
        for (int i = 0; i < 8; ++i)
            ui::Click(Field(dialog, 0, L"btndelrow"));
        ui::TypeText(Field(dialog, 1, L"edticbatch"), L"a@b@c.cn");
        // Must be set before the save click, because the refusal box runs its own modal loop
        // inside that click. Set later, the test would hang on the open box.
        ui::OnNextModal([&](DuiLib::CWindowWnd* box) {
            refusal = ui::FindControl(box->GetHWND(), L"TipMsg")->GetText().GetData();
            ui::EndModal(box, 1);
        });
        ui::Click(dialog, L"btnSave");
        DuiLib::CControlUI* email = Field(dialog, 1, L"edticbatch");
        email->SetText(L"");
        ui::TypeText(email, L"li.wu_x-y@mail.example.cn");
        ui::TypeText(Field(dialog, 1, L"edticbrand"), L" 138 ");
        ui::Click(dialog, L"btnSave");
    });
    auto* dialog = new CAddContactBookDialog;
    dialog->SetNewEntryList(&fresh);
    EXPECT_EQ(RunModal(dialog), 1u);
    EXPECT_EQ(rowsAfterEmptyAdd, 1u);
    EXPECT_TRUE(nameFocused);
    EXPECT_EQ(rowsAtMost, 10u);
    EXPECT_EQ(refusal, L"请输入正确的邮箱!");
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(fresh.front()->ContName, "客户8");
    EXPECT_EQ(fresh.back()->ContEmail, "li.wu_x-y@mail.example.cn");
    EXPECT_EQ(fresh.back()->ContTel, "138");
    // No sex was picked in the row, so 1 is what a new record gets by default.
    EXPECT_EQ(fresh.back()->Sex, 1);
    for (st_ContactBook* entry : fresh)
        delete entry;

    // Closed with its button it ends with 1 and an empty list: nothing to store.
    std::list<st_ContactBook*> none;
    ui::OnNextModal([&](DuiLib::CWindowWnd* window) {
        // The row has a name and could be saved, so an empty list shows that closing discards it.
        // The result is 1 as after a save: a caller has to look at the list.
        ui::TypeText(Field(window->GetHWND(), 0, L"edticmodel"), L"不存");
        ui::Click(window->GetHWND(), L"closebtn");
    });
    auto* closed = new CAddContactBookDialog;
    closed->SetNewEntryList(&none);
    EXPECT_EQ(RunModal(closed), 1u);
    EXPECT_TRUE(none.empty());
}

TEST_F(BookDialogsTest, TheEditWindowChangesTheRecordOnlyWhenSaved) {
    st_ContactBook entry;
    entry.ContName = "张三";
    entry.ContEmail = "old@example.com";
    // A value the window has no choice for: it shows index 1 instead, and saving writes that 1
    // back to the record.
    entry.Sex = 5;
    int shownSex = -1;
    std::wstring refusal;
    ui::OnNextModal([&](DuiLib::CWindowWnd* window) {
        const HWND dialog = window->GetHWND();
        shownSex = static_cast<DuiLib::CComboUI*>(ui::FindControl(dialog, L"cmb_sex"))->GetCurSel();
        DuiLib::CControlUI* name = ui::FindControl(dialog, L"edit_cont_name");
        name->SetText(L"");
        ui::OnNextModal([&](DuiLib::CWindowWnd* box) {
            refusal = ui::FindControl(box->GetHWND(), L"TipMsg")->GetText().GetData();
            ui::EndModal(box, 1);
        });
        ui::Click(dialog, L"applybtn");
        ui::TypeText(name, L"张三丰");
        ui::TypeText(ui::FindControl(dialog, L"edit_cont_tag"), L"老客户");
        ui::Click(dialog, L"applybtn");
    });
    EXPECT_EQ(RunModal(new CEditContactBookDialog(&entry)), 1u);
    EXPECT_EQ(shownSex, 1);
    EXPECT_EQ(refusal, L"请输入联系人姓名！");
    EXPECT_EQ(entry.ContName, "张三丰");
    EXPECT_EQ(entry.Tag, "老客户");
    EXPECT_EQ(entry.Sex, 1);

    ui::OnNextModal([&](DuiLib::CWindowWnd* window) {
        ui::TypeText(ui::FindControl(window->GetHWND(), L"edit_cont_name"), L"不存");
        ui::Click(window->GetHWND(), L"cancelbtn");
    });
    // Cancel ends with 2, and the text typed before it does not reach the record.
    EXPECT_EQ(RunModal(new CEditContactBookDialog(&entry)), 2u);
    EXPECT_EQ(entry.ContName, "张三丰");
}

}  // namespace
