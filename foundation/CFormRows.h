// The rows of a form that grows a row at a time and loses one by the row's "btndelrow": each row built
// from one item skin, parsed once, and the "listlayout" as tall as the rows it holds. The window keeps
// its own size; these keep the list. UI thread only, like the window they belong to.
#pragma once

#include <UIlib.h>

class CFormRows {
public:
    static constexpr int kRowHeightPx = 31;
    static constexpr int kListBaseHeightPx = 43;

    CFormRows(DuiLib::CPaintManagerUI& manager, const wchar_t* listName, const wchar_t* itemSkin);

    DuiLib::CListUI* List() const;
    int Count() const;
    // The named control of a row, or null.
    DuiLib::CControlUI* Field(int row, const wchar_t* name) const;
    // A new row at the end; false when the list or the row could not be had.
    bool Add();
    // Removes the row whose "btndelrow" is `button`, while more than one row stays; true when one went.
    bool RemoveByButton(DuiLib::CControlUI* button);

private:
    void FitLayout(const DuiLib::CListUI& list);

    DuiLib::CPaintManagerUI& m_manager;
    const wchar_t* m_listName;
    const wchar_t* m_itemSkin;
    DuiLib::CDialogBuilder m_builder;
};
