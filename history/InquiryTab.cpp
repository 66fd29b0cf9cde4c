/*
 * Keeps the state of one inquiry list and answers each user action with the rows to show. An
 * action that changes the filter recounts, sets the page to -1 and calls First, which reads page
 * one; page turns go through Turn. An empty optional means "leave the list alone", while empty
 * records mean "clear it". The total covers records up to the snapshot, and later arrivals are
 * held in a separate counter.
 */
#include "history/InquiryTab.h"

#include <algorithm>

#include "recordstore/RecordStore.h"

namespace {

// Indexed by the kind's value, so the order must follow the enumeration.
constexpr int kPageSizes[] = {20, 20, 30};
constexpr const wchar_t* kCountOpen = L"<c #F12C20><b> ";
constexpr const wchar_t* kCountClose = L" </b></c>";

std::wstring Counted(int n) {
    return kCountOpen + std::to_wstring(n) + kCountClose;
}

}  // namespace

InquiryTab::InquiryTab(Kind kind) : m_kind(kind) {}

int InquiryTab::PageSize() const {
    return kPageSizes[m_kind];
}

int InquiryTab::Pages() const {
    return Pager().Pages();
}

InquiryRecords::Filter InquiryTab::Filter(int readFilter) const {
    return InquiryRecords::Filter{m_text, m_snapshot, readFilter, m_start};
}

void InquiryTab::Count() {
    m_total = InquiryRecords::Count(m_kind, Filter(m_readFilter));
    if (m_kind != kMine) {
        // Counted with read filter 0 whatever the tab shows, so the label's unread number does not
        // depend on the filter.
        m_unread = InquiryRecords::Count(m_kind, Filter(0));
    }
}

InquiryTab::Records InquiryTab::Read(int first, int end) const {
    return InquiryRecords::Read(m_kind, first, end, Filter(m_readFilter));
}

InquiryTab::Rows InquiryTab::First() {
    if (m_total <= 0) {
        return Records();
    }
    // Already on page one, so nothing is read; callers that need a fresh read set the page to -1
    // first.
    if (m_page == 1) {
        return std::nullopt;
    }
    const TradePager::Range range = Pager().First();
    Records rows = Read(range.first, range.end);
    // Taken once, from the first row of the first fill. Later reads pass it on, so arrivals do not
    // shift the pages.
    if (m_kind != kMine && m_snapshot == 0 && !rows.empty()) {
        m_snapshot = rows.FirstId();
    }
    m_page = range.page;
    return rows;
}

InquiryTab::Rows InquiryTab::Turn(const TradePager::Range& range) {
    if (!range.read) {
        return std::nullopt;
    }
    Records rows = Read(range.first, range.end);
    // The page number moves only when rows came back, so a failed turn leaves page and bar as they
    // were.
    if (rows.empty()) {
        return std::nullopt;
    }
    m_page = range.page;
    return rows;
}

InquiryTab::Rows InquiryTab::Next() {
    return Turn(Pager().Next());
}

InquiryTab::Rows InquiryTab::Previous() {
    return Turn(Pager().Previous());
}

InquiryTab::Rows InquiryTab::Last() {
    return Turn(Pager().Last());
}

InquiryTab::Bar InquiryTab::PageBar() const {
    Bar bar;
    // Nothing stored or nothing loaded: no page to go to.
    if (m_total <= 0 || m_page < 1) {
        return bar;
    }
    bar.down = bar.tail = m_page != Pages();
    bar.up = bar.first = m_page != 1;
    return bar;
}

InquiryTab::Rows InquiryTab::Search(const std::string& text, int start) {
    m_text = text;
    m_start = start;
    if (m_kind != kMine) {
        // Both are cleared before counting: without a snapshot the total includes the arrivals,
        // and a leftover new count would add them to the label twice.
        m_new = 0;
        m_snapshot = 0;
    }
    Count();
    m_page = -1;
    return First();
}

InquiryTab::Rows InquiryTab::Refresh() {
    m_snapshot = 0;
    m_text.clear();
    m_start = 0;
    Count();
    m_new = 0;
    m_page = -1;
    return First();
}

InquiryTab::Rows InquiryTab::Reload() {
    // Passes references to the tab's own members, so Search must not clear them before it assigns.
    return Search(m_text, m_start);
}

InquiryTab::Rows InquiryTab::SetReadFilter(bool showRead) {
    // The snapshot and the new count stay, so the recount covers the same records.
    m_readFilter = showRead ? -1 : 0;
    Count();
    m_page = -1;
    return First();
}

InquiryTab::Rows InquiryTab::Load() {
    if (m_kind == kRavelto) {
        m_start = 0;
        m_text.clear();
    }
    Count();
    return First();
}

void InquiryTab::MarkRead(int id) {
    if (m_kind == kTerminal) {
        SetRecvXunjiaIsReader(id, 1, m_text, m_snapshot, m_start);
    } else if (m_kind == kRavelto) {
        SetQqXunjiaIsReader(id, 1, m_text, m_snapshot, m_start);
    } else {
        return;
    }
    m_unread = std::max(0, m_unread - 1);
}

void InquiryTab::MarkAllRead() {
    if (m_kind == kTerminal) {
        SetRecvXunjiaIsReader(-1, 1, m_text, m_snapshot, m_start);
    } else if (m_kind == kRavelto) {
        SetQqXunjiaIsReader(-1, 1, m_text, m_snapshot, m_start);
    } else {
        return;
    }
    // What arrived after the snapshot stays unread.
    m_unread = m_new;
}

void InquiryTab::Arrived(int count) {
    // The total stays untouched, as it ends at the snapshot; Label adds the two.
    m_new += count;
    m_unread += count;
}

// With total 40, new 3 and unread 5 the label names 3 new, 43 in all and 5 unread.
std::wstring InquiryTab::Label() const {
    if (m_kind == kMine) {
        return L"共有" + Counted(m_total) + L"条询价";
    }
    const std::wstring all =
        L"共有" + Counted(m_new + m_total) + L"条询价，其中" + Counted(m_unread) + L"条未读";
    return m_new <= 0 ? all : L"有" + Counted(m_new) + L"条新询价," + all;
}

std::wstring InquiryTab::Title(Kind kind) {
    return kind == kRavelto ? L"Ravelto" : L"终端询价";
}

std::wstring InquiryTab::TitleCount(int unread) {
    return unread < 1 ? std::wstring() : L"<c #F12C20><b>(" + std::to_wstring(unread) + L")</b></c>";
}

int InquiryTab::AllUnread(Kind kind) {
    if (kind == kRavelto) {
        return GetQqXunjiaInfoCount("", 0, 0, 0);
    }
    return kind == kTerminal ? GetRecvXunjiaCount("", 0, 0, 0) : 0;
}
