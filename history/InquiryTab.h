// One inquiry record tab of the message manager: my inquiries, the received (terminal) inquiries or
// the outside-chat (Ravelto) inquiries. It keeps the tab's counters, page, snapshot, read filter and
// search, reads its rows from the record store page by page, and words its label. The snapshot keeps
// pages stable while inquiries arrive: counts and pages cover only records up to the snapshot's id,
// and later ones are counted as new until the tab is refreshed.
#pragma once

#include <optional>
#include <string>

#include "trade/InquiryRecords.h"
#include "trade/TradePager.h"

class InquiryTab {
public:
    using Kind = InquiryRecords::Kind;
    static constexpr Kind kMine = InquiryRecords::kMine;
    static constexpr Kind kTerminal = InquiryRecords::kTerminal;
    static constexpr Kind kRavelto = InquiryRecords::kRavelto;

    // One page of the tab's store records; the trade lists build the rows from them.
    using Records = InquiryRecords;
    using Rows = std::optional<Records>;
    struct Bar {
        bool first = false;
        bool up = false;
        bool down = false;
        bool tail = false;
    };

    explicit InquiryTab(Kind kind);

    Kind GetKind() const { return m_kind; }
    int PageSize() const;
    int Pages() const;

    // total (and unread) from the store with the tab's filters.
    void Count();
    // Each gives the rows to fill the list with, or nothing when the list stays as it is. The first
    // page of an empty tab empties the list; the first page fill takes the snapshot.
    Rows First();
    Rows Next();
    Rows Previous();
    Rows Last();
    Bar PageBar() const;

    // The tab's reload after a search, a refresh or a change of the read filter.
    Rows Search(const std::string& text, int start);
    Rows Refresh();
    // Purchases arrived while the tab is shown: its rows again with the same search and filter.
    Rows Reload();
    Rows SetReadFilter(bool showRead);
    // The first showing (Ravelto starts without search and period).
    Rows Load();
    bool Loaded() const { return m_page != -1; }

    // Marks one record read, or every unread one that the search and snapshot cover.
    void MarkRead(int id);
    void MarkAllRead();
    // Inquiries stored since the snapshot (2054, 2055).
    void Arrived(int count);

    std::wstring Label() const;
    // The tree titles of the received kinds; the count of all unread follows as red mark-up.
    static std::wstring Title(Kind kind);
    static std::wstring TitleCount(int unread);
    static int AllUnread(Kind kind);

    int Total() const { return m_total; }
    int Page() const { return m_page; }
    int Unread() const { return m_unread; }
    int New() const { return m_new; }
    int Snapshot() const { return m_snapshot; }

private:
    InquiryRecords::Filter Filter(int readFilter) const;
    Records Read(int first, int end) const;
    // The rows of a page range, or nothing when there is no such page or it came back empty.
    Rows Turn(const TradePager::Range& range);
    TradePager Pager() const { return TradePager(m_total, m_page, PageSize()); }

    Kind m_kind;
    int m_total = 0;
    int m_page = -1;
    int m_new = 0;
    int m_snapshot = 0;
    int m_readFilter = -1;  // -1 every row, 0 unread rows only
    int m_unread = 0;
    std::string m_text;
    int m_start = 0;
};
