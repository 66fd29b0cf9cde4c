/*
 * Guards a list so that only rows enter it or leave it, and builds those rows for the derived
 * lists. A derived list gets a row from BuildRow, fills its fields through SetSubText and hands it
 * to InsertRow, which settles who owns it. The unread marks and field colours are kept in the row
 * controls themselves, with no separate record.
 */
#include "trade/CTradeRowList.h"

#include <cwchar>

CTradeRowList::CTradeRowList(DuiLib::CPaintManagerUI* manager, const wchar_t* itemSkin,
                             DuiLib::IDialogBuilderCallback* callback)
    : m_manager(manager), m_itemSkin(itemSkin), m_callback(callback) {
    SetItemShowHtml(true);
}

CTradeRowList::~CTradeRowList() = default;

// The class name must match exactly, case included; null is no row, so callers may pass a lookup
// result unchecked.
bool CTradeRowList::IsRow(DuiLib::CControlUI* control) {
    return control != nullptr && std::wcscmp(control->GetClass(), L"ListContainerElementUI") == 0;
}

bool CTradeRowList::Add(DuiLib::CControlUI* control) {
    return IsRow(control) && CInertialListUI::Add(control);
}

bool CTradeRowList::AddAt(DuiLib::CControlUI* control, int index) {
    return IsRow(control) && CInertialListUI::AddAt(control, index);
}

bool CTradeRowList::Remove(DuiLib::CControlUI* control) {
    return IsRow(control) && CInertialListUI::Remove(control);
}

bool CTradeRowList::RemoveAt(int index) {
    return IsRow(GetItemAt(index)) && CInertialListUI::RemoveAt(index);
}

void CTradeRowList::RemoveAll() {
    // Going from the end keeps the indexes still to be visited valid, since a removal shifts only
    // the rows behind it.
    for (int i = GetCount() - 1; i >= 0; --i)
        RemoveAt(i);
}

bool CTradeRowList::SelectItem(int index, bool takeFocus) {
    // A negative index returns false and leaves the present selection alone, so -1 does not clear
    // it.
    return index >= 0 && CInertialListUI::SelectItem(index, takeFocus);
}

DuiLib::CControlUI* CTradeRowList::BuildRow() {
    // The first call parses the skin; once the markup is valid, later calls build from it without
    // naming the skin again.
    DuiLib::CControlUI* row = m_builder.GetMarkup()->IsValid()
                                  ? m_builder.Create(m_callback, m_manager)
                                  : m_builder.Create(m_itemSkin, (LPCTSTR) nullptr, m_callback, m_manager);
    if (row != nullptr && !IsRow(row)) {
        // No list owns the control yet, so it has to be destroyed here.
        row->Delete();
        return nullptr;
    }
    return row;
}

// After false the row is gone and the caller must not touch it.
bool CTradeRowList::InsertRow(DuiLib::CControlUI* row, int index) {
    if (AddAt(row, index))
        return true;
    row->Delete();
    return false;
}

DuiLib::CControlUI* CTradeRowList::Sub(DuiLib::CControlUI* row, const wchar_t* name) {
    // The cast is unchecked: the row must be a non-null container, which IsRow establishes for the
    // unread-mark methods.
    return static_cast<DuiLib::CContainerUI*>(row)->FindSubControl(name);
}

void CTradeRowList::SetSubText(DuiLib::CControlUI* row, const wchar_t* name, const std::wstring& text) {
    if (DuiLib::CControlUI* control = Sub(row, name))
        control->SetText(text.c_str());
}

bool CTradeRowList::IsItemRead(DuiLib::CControlUI* row) const {
    DuiLib::CControlUI* unread = IsRow(row) ? Sub(row, L"btn_unread") : nullptr;
    return unread != nullptr && !unread->IsVisible();
}

void CTradeRowList::ClearUnreadMark(DuiLib::CControlUI* row) {
    if (DuiLib::CControlUI* unread = IsRow(row) ? Sub(row, L"btn_unread") : nullptr)
        unread->SetVisible(false);
}

void CTradeRowList::ClearAllUnreadMarks() {
    for (int i = 0; i < GetCount(); ++i)
        ClearUnreadMark(GetItemAt(i));
}

void CTradeRowList::ResetColors(std::initializer_list<const wchar_t*> shaded,
                                std::initializer_list<const wchar_t*> plain) {
    for (int i = 0; i < GetCount(); ++i) {
        DuiLib::CControlUI* row = GetItemAt(i);
        for (const wchar_t* name : shaded)
            if (DuiLib::CControlUI* field = Sub(row, name))
                field->SetAttribute(L"bkcolor", L"#FFEBEBEB");
        for (const wchar_t* name : plain)
            if (DuiLib::CControlUI* field = Sub(row, name))
                field->SetAttribute(L"bkcolor", L"#FFFFFFFF");
    }
}
