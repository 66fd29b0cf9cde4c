#include "trade/CTradeRowList.h"

#include <cwchar>

CTradeRowList::CTradeRowList(DuiLib::CPaintManagerUI* manager, const wchar_t* itemSkin,
                             DuiLib::IDialogBuilderCallback* callback)
    : m_manager(manager), m_itemSkin(itemSkin), m_callback(callback) {
    SetItemShowHtml(true);
}

CTradeRowList::~CTradeRowList() = default;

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
    for (int i = GetCount() - 1; i >= 0; --i)
        RemoveAt(i);
}

bool CTradeRowList::SelectItem(int index, bool takeFocus) {
    return index >= 0 && CInertialListUI::SelectItem(index, takeFocus);
}

DuiLib::CControlUI* CTradeRowList::BuildRow() {
    DuiLib::CControlUI* row = m_builder.GetMarkup()->IsValid()
                                  ? m_builder.Create(m_callback, m_manager)
                                  : m_builder.Create(m_itemSkin, (LPCTSTR) nullptr, m_callback, m_manager);
    if (row != nullptr && !IsRow(row)) {
        row->Delete();
        return nullptr;
    }
    return row;
}

bool CTradeRowList::InsertRow(DuiLib::CControlUI* row, int index) {
    if (AddAt(row, index))
        return true;
    row->Delete();
    return false;
}

DuiLib::CControlUI* CTradeRowList::Sub(DuiLib::CControlUI* row, const wchar_t* name) {
    return static_cast<DuiLib::CContainerUI*>(row)->FindSubControl(name);
}

void CTradeRowList::SetSubText(DuiLib::CControlUI* row, const wchar_t* name, const std::wstring& text) {
    if (DuiLib::CControlUI* control = Sub(row, name))
        control->SetText(text.c_str());
}
