/*
 * Builds note rows from a skin file and ties each added row to a heap record through the row's
 * tag. Lookups by note id walk the rows and read those tags, so a record must live as long as its
 * tag can be read. The removal methods are overridden so that a record is freed along with its
 * row. Selection is overridden too, to swap the tall and short looks as it moves.
 */
#include "office/CNoteBookList.h"

#include <cwchar>

namespace DuiLib {

namespace {

// Guards the casts in this file: a null row, or one whose class name differs in any letter, is
// refused.
bool IsContainerRow(CControlUI* row) {
    return row != nullptr && std::wcscmp(row->GetClass(), L"ListContainerElementUI") == 0;
}

void SetSub(CControlUI* row, const wchar_t* name, const std::wstring& text) {
    if (CControlUI* control = static_cast<CContainerUI*>(row)->FindSubControl(name)) {
        control->SetText(text.c_str());
    }
}

}  // namespace

CNoteBookList::CNoteBookList(CPaintManagerUI* manager) : m_manager(manager) {
    SetItemShowHtml(true);
}

CNoteBookList::~CNoteBookList() {
    // The rows go with the list; only their records are the list's to free here.
    for (int i = 0; i < GetCount(); ++i) {
        delete RowOf(GetItemAt(i));
    }
}

CNoteBookList::NoteRow* CNoteBookList::RowOf(CControlUI* row) {
    return IsContainerRow(row) ? reinterpret_cast<NoteRow*>(row->GetTag()) : nullptr;
}

// Walks the rows in order, so the cost grows with the list and the first match wins; -1 means no
// row has the id.
int CNoteBookList::FindRow(int id) const {
    for (int i = 0; i < GetCount(); ++i) {
        const NoteRow* note = RowOf(GetItemAt(i));
        if (note != nullptr && note->id == id) {
            return i;
        }
    }
    return -1;
}

bool CNoteBookList::AddItem(int id, const std::wstring& title, const std::wstring& dateText, int index) {
    // The first successful call parses the skin file; later calls let the builder create from the
    // markup it already holds.
    CControlUI* row = m_builderLoaded
                          ? m_builder.Create(static_cast<IDialogBuilderCallback*>(nullptr), m_manager)
                          : m_builder.Create(kItemSkin, static_cast<LPCTSTR>(nullptr), nullptr, m_manager);
    if (row == nullptr) {
        return false;
    }
    m_builderLoaded = true;
    if (!IsContainerRow(row)) {
        row->Delete();
        return false;
    }
    auto* note = new NoteRow{id, title, row};
    row->SetTag(reinterpret_cast<UINT_PTR>(note));
    row->SetFixedHeight(kRowHeight);
    SetSub(row, L"notetitle", title);
    SetSub(row, L"notetime", dateText);
    if (!CListUI::AddAt(row, index)) {
        // A row that was not added belongs to nobody, so both the record and the row are released
        // here.
        delete note;
        row->Delete();
        return false;
    }
    return true;
}

void CNoteBookList::UpdateItem(int id, const std::wstring& title, const std::wstring& dateText) {
    const int index = FindRow(id);
    if (index < 0) {
        return;
    }
    CControlUI* row = GetItemAt(index);
    RowOf(row)->title = title;
    SetSub(row, L"notetitle", title);
    SetSub(row, L"notetime", dateText);
}

void CNoteBookList::RemoveItem(int id) {
    const int index = FindRow(id);
    if (index >= 0) {
        RemoveAt(index);
    }
}

int CNoteBookList::GetSelectedNoteId() const {
    // With no selection, RowOf gets a null row and returns null, so the answer is 0.
    const NoteRow* note = RowOf(GetItemAt(GetCurSel()));
    return note != nullptr ? note->id : 0;
}

void CNoteBookList::SetLook(CControlUI* row, bool selected) {
    if (RowOf(row) == nullptr) {
        return;
    }
    row->SetFixedHeight(selected ? kSelectedRowHeight : kRowHeight);
    if (CControlUI* extra = static_cast<CContainerUI*>(row)->FindSubControl(L"extlayout")) {
        extra->SetVisible(selected);
    }
}

bool CNoteBookList::SelectItem(int iIndex, bool bTakeFocus) {
    if (iIndex == GetCurSel()) {
        return true;
    }
    if (CControlUI* previous = GetItemAt(GetCurSel())) {
        SetLook(previous, false);
        if (IListItemUI* item = static_cast<IListItemUI*>(previous->GetInterface(L"ListItem"))) {
            item->Select(false);
        }
    }
    // The old row is already shrunk and deselected, so the list holds no selection before the base
    // class picks one. SelectItem(-1) with row 2 selected thus ends with nothing selected and
    // returns false.
    m_iCurSel = -1;
    if (iIndex < 0 || !CInertialListUI::SelectItem(iIndex, bTakeFocus)) {
        return false;
    }
    SetLook(GetItemAt(iIndex), true);
    return true;
}

bool CNoteBookList::Remove(CControlUI* pControl) {
    if (!IsContainerRow(pControl)) {
        return false;
    }
    // The record is fetched first because the row may be gone after the base call; it is freed
    // only if the row really left the list.
    NoteRow* note = RowOf(pControl);
    const bool removed = CListUI::Remove(pControl);
    if (removed) {
        delete note;
    }
    return removed;
}

bool CNoteBookList::RemoveAt(int iIndex) {
    return iIndex >= 0 && Remove(GetItemAt(iIndex));
}

void CNoteBookList::RemoveAll() {
    for (int i = GetCount() - 1; i >= 0; --i) {
        delete RowOf(GetItemAt(i));
        if (CControlUI* row = GetItemAt(i)) {
            // With the tag at zero, RowOf gives null instead of a freed record while the base
            // class clears the rows.
            row->SetTag(0);
        }
    }
    CListUI::RemoveAll();
}

}  // namespace DuiLib
