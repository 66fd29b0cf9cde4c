#include "contacts/CSearchList.h"

#include <algorithm>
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
    DropPending();
}

CSearchResult* CSearchList::ResultOf(CControlUI* row) {
    return row ? reinterpret_cast<CSearchResult*>(row->GetTag()) : nullptr;
}

bool CSearchList::AddResult(std::unique_ptr<CSearchResult> result, int index) {
    if (m_session == nullptr) {
        return false;
    }
    auto* row = new CListLabelElementUI();
    row->SetFixedHeight(kRowHeight);
    row->SetText(search_query::RowText(*m_session, *result).c_str());
    row->SetTag(UINT_PTR(result.get()));
    if (!AddAt(row, index)) {
        delete row;
        return false;
    }
    result.release();  // the row's tag owns it now, freed with the row
    return true;
}

void CSearchList::SetResults(search_query::Hits&& results) {
    RemoveAll();
    CInertialListUI::SetScrollPos(SIZE{0, 0});
    m_session = results.session;
    m_pending = std::move(results);
    m_nextPending = 0;
    BuildRows(std::max(1, RowsForView(0, ViewHeight())));
}

bool CSearchList::SelectResult(int index) {
    if (index < 0 || index >= ResultCount()) {
        return false;
    }
    // The row and the one after it exist and have their places before the selection scrolls to it.
    if (BuildRows(std::max(index + 1 + kSpareRows, RowsForView(GetScrollPos().cy, ViewHeight()))) &&
        !::IsRectEmpty(&GetPos())) {
        SetPos(GetPos(), false);
    }
    return SelectItem(index, false);
}

int CSearchList::RowsForView(int scrollY, int viewHeight) const {
    return (std::max(scrollY, 0) + std::max(viewHeight, 0) + kRowHeight - 1) / kRowHeight + kSpareRows;
}

int CSearchList::ViewHeight() const {
    // The list fills its popup, whose size is known before the list is laid out again.
    RECT client{};
    if (m_pManager && ::GetClientRect(m_pManager->GetPaintWindow(), &client)) {
        return client.bottom - client.top;
    }
    const RECT& pos = GetPos();
    return pos.bottom - pos.top;
}

bool CSearchList::BuildRows(int rows) {
    bool built = false;
    while (GetCount() < rows && m_nextPending < m_pending.size()) {
        built =
            AddResult(std::make_unique<CSearchResult>(m_pending.Take(m_nextPending++)), GetCount()) || built;
    }
    if (m_nextPending == m_pending.size()) {
        m_pending = search_query::Hits();
        m_nextPending = 0;
    }
    return built;
}

void CSearchList::DropPending() {
    m_pending = search_query::Hits();
    m_nextPending = 0;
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
    DropPending();
}

void CSearchList::SetPos(RECT rc, bool bNeedInvalidate) {
    // Rows a taller list shows are built before the layout places them.
    BuildRows(RowsForView(GetScrollPos().cy, rc.bottom - rc.top));
    CInertialListUI::SetPos(rc, bNeedInvalidate);
}

void CSearchList::SetScrollPos(SIZE szPos) {
    CInertialListUI::SetScrollPos(szPos);
    BuildAhead();
}

void CSearchList::DoPaint(HDC hDC, const RECT& rcPaint) {
    // The scroll bar moves the list's body without telling the list: catch up before painting.
    BuildAhead();
    CInertialListUI::DoPaint(hDC, rcPaint);
}

void CSearchList::BuildAhead() {
    const int height = ViewHeight();
    const int rows = RowsForView(GetScrollPos().cy, height);
    if (rows > GetCount()) {
        // A page beyond the view, so that a glide of the wheel does not stop at every new row.
        BuildRows(rows + height / kRowHeight);
    }
}
