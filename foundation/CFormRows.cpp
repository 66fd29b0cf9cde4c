/*
 * Adds, finds and removes rows in a list that is looked up by name on each call, so no pointer to
 * it is kept between calls. Add and RemoveByButton both finish with FitLayout, which derives the
 * height from the row count.
 */
#include "foundation/CFormRows.h"

// Only the two string pointers are stored, so the strings must outlive this object.
CFormRows::CFormRows(DuiLib::CPaintManagerUI& manager, const wchar_t* listName, const wchar_t* itemSkin)
    : m_manager(manager), m_listName(listName), m_itemSkin(itemSkin) {}

DuiLib::CListUI* CFormRows::List() const {
    return m_manager.FindControl<DuiLib::CListUI>(m_listName);
}

int CFormRows::Count() const {
    DuiLib::CListUI* list = List();
    return list != nullptr ? list->GetCount() : 0;
}

DuiLib::CControlUI* CFormRows::Field(int row, const wchar_t* name) const {
    DuiLib::CListUI* list = List();
    DuiLib::CControlUI* element = list != nullptr ? list->GetItemAt(row) : nullptr;
    return element != nullptr ? m_manager.FindSubControlByName(element, name) : nullptr;
}

bool CFormRows::Add() {
    DuiLib::CListUI* list = List();
    if (list == nullptr)
        return false;
    // The first successful Create parses the skin file and leaves its markup in m_builder; later
    // rows are built from that markup.
    DuiLib::CControlUI* row = m_builder.GetMarkup()->IsValid()
                                  ? m_builder.Create(nullptr, &m_manager)
                                  : m_builder.Create(m_itemSkin, (LPCTSTR) nullptr, nullptr, &m_manager);
    if (row == nullptr)
        return false;
    if (!list->Add(row)) {
        // The list owns a row only once Add has taken it, so a refused one is deleted here.
        delete row;
        return false;
    }
    FitLayout(*list);
    return true;
}

bool CFormRows::RemoveByButton(DuiLib::CControlUI* button) {
    DuiLib::CListUI* list = List();
    if (list == nullptr || list->GetCount() < 2)
        return false;
    for (int i = 0; i < list->GetCount(); ++i) {
        if (m_manager.FindSubControlByName(list->GetItemAt(i), L"btndelrow") != button)
            continue;
        list->RemoveAt(i);
        FitLayout(*list);
        return true;
    }
    return false;
}

// Three rows give 43 + 31 * 3 = 136 px.
void CFormRows::FitLayout(const DuiLib::CListUI& list) {
    if (DuiLib::CControlUI* layout = m_manager.FindControl(L"listlayout"))
        layout->SetFixedHeight(kListBaseHeightPx + kRowHeightPx * list.GetCount());
}
