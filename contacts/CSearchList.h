// The result list of the search popup ("SearchList"): one show-html row per hit, the hit as the row's
// tag, owned by the list and freed with its row.
// A search can find every member of a large company, so the rows are built as they come into view:
// SetResults builds the rows the list can show (and one more, so that it can scroll), and keeps the
// other hits until the view scrolls or the selection moves to them.
#pragma once

#include <memory>

#include "contacts/SearchQuery.h"
#include "foundation/CInertialListUI.h"
#include "foundation/CSearchResult.h"

class CSearchList : public CInertialListUI {
public:
    static constexpr int kRowHeight = 28;
    // Rows built beyond the last one in view, so that the list has room to scroll down.
    static constexpr int kSpareRows = 1;

    CSearchList();
    ~CSearchList() override;

    // Takes the result; false (and the result freed) when the list refuses the row.
    bool AddResult(std::unique_ptr<CSearchResult> result, int index);
    static CSearchResult* ResultOf(DuiLib::CControlUI* row);

    // Replaces every row and hit with the results, in their order.
    void SetResults(search_query::Hits&& results);
    // Every hit, built into a row or not yet.
    int ResultCount() const { return GetCount() + int(m_pending.size() - m_nextPending); }
    // Builds the rows up to the index (and as many after it as fit the view) and selects it.
    bool SelectResult(int index);

    bool Add(DuiLib::CControlUI* control) override;
    bool AddAt(DuiLib::CControlUI* control, int index) override;
    bool Remove(DuiLib::CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void SetScrollPos(SIZE szPos) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;

private:
    // The rows the view needs at this scroll position and height, with the spare ones.
    int RowsForView(int scrollY, int viewHeight) const;
    int ViewHeight() const;
    // Builds rows from the kept hits until there are `rows`; whether any were built.
    bool BuildRows(int rows);
    // Builds a page ahead when the view has come near the last built row.
    void BuildAhead();
    void DropPending();

    // The session the shown results were found in, which names and pictures their rows.
    const CSessionData* m_session = nullptr;
    search_query::Hits m_pending;
    size_t m_nextPending = 0;
};
