#include "contacts/CSearchList.h"

#include <cwchar>

#include "contacts/SearchQuery.h"

using namespace DuiLib;

namespace {
bool IsLabelRow(CControlUI* row) {
    return row && std::wcscmp(row->GetClass(), L"ListLabelElementUI") == 0;
}
}  // namespace

CSearchList::CSearchList() {
    SetItemShowHtml(true);
}

CSearchList::~CSearchList() {
    // The rows go with the list; only the results they carry are freed here.
    for (int i = 0; i < GetCount(); ++i) {
        delete ResultOf(GetItemAt(i));
        GetItemAt(i)->SetTag(0);
    }
}

CSearchResult* CSearchList::ResultOf(CControlUI* row) {
    return row ? reinterpret_cast<CSearchResult*>(row->GetTag()) : nullptr;
}

bool CSearchList::AddResult(CSearchResult* result, int index) {
    auto* row = new CListLabelElementUI();
    row->SetFixedHeight(kRowHeight);
    row->SetText(search_query::RowText(*result).c_str());
    row->SetTag(UINT_PTR(result));
    if (!AddAt(row, index)) {
        delete row;
        delete result;
        return false;
    }
    return true;
}

bool CSearchList::Add(CControlUI* control) {
    return IsLabelRow(control) && CListUI::Add(control);
}

bool CSearchList::AddAt(CControlUI* control, int index) {
    return IsLabelRow(control) && index >= 0 && CListUI::AddAt(control, index);
}

bool CSearchList::Remove(CControlUI* control) {
    const int index = GetItemIndex(control);
    return index >= 0 && RemoveAt(index);
}

bool CSearchList::RemoveAt(int index) {
    CControlUI* row = index >= 0 ? GetItemAt(index) : nullptr;
    if (!row) {
        return false;
    }
    CSearchResult* result = ResultOf(row);
    if (!CListUI::RemoveAt(index)) {
        return false;
    }
    delete result;
    return true;
}

void CSearchList::RemoveAll() {
    for (int i = GetCount(); i-- > 0;) {
        RemoveAt(i);
    }
}
