#include "history/InquiryTab.h"

#include <algorithm>
#include <list>

#include "recordstore/RecordStore.h"

namespace {

constexpr int kPageSizes[] = {20, 20, 30};
constexpr const wchar_t* kCountOpen = L"<c #F12C20><b> ";
constexpr const wchar_t* kCountClose = L" </b></c>";

std::wstring Counted(int n) {
    return kCountOpen + std::to_wstring(n) + kCountClose;
}

template <class Record, class Fill>
std::vector<InquiryTab::Row> Take(std::list<Record*>& records, Fill fill) {
    std::vector<InquiryTab::Row> rows;
    rows.reserve(records.size());
    for (Record* record : records) {
        InquiryTab::Row row;
        fill(*record, row);
        rows.push_back(std::move(row));
        delete record;
    }
    records.clear();
    return rows;
}

}  // namespace

InquiryTab::InquiryTab(Kind kind) : m_kind(kind) {}

int InquiryTab::PageSize() const {
    return kPageSizes[m_kind];
}

int InquiryTab::Pages() const {
    const int n = PageSize();
    return m_total <= 0 ? 0 : (m_total + n - 1) / n;
}

void InquiryTab::Count() {
    switch (m_kind) {
        case kMine:
            m_total = GetSendXunjiaCount(m_text, m_start);
            break;
        case kTerminal:
            m_total = GetRecvXunjiaCount(m_text, m_snapshot, m_readFilter, m_start);
            m_unread = GetRecvXunjiaCount(m_text, m_snapshot, 0, m_start);
            break;
        case kRavelto:
            m_total = GetQqXunjiaInfoCount(m_text, m_snapshot, m_readFilter, m_start);
            m_unread = GetQqXunjiaInfoCount(m_text, m_snapshot, 0, m_start);
            break;
    }
}

std::vector<InquiryTab::Row> InquiryTab::Read(int first, int end) const {
    switch (m_kind) {
        case kMine: {
            std::list<st_SendXunjia*> records;
            GetSendXunjiaInfo(first, end, records, m_text, m_start);
            return Take(records, [](const st_SendXunjia& r, Row& row) {
                row.inquiryId = r.XunjiaId;
                row.id = r.XunjiaId;
                row.time = r.XunjiaTime;
                row.model = r.IcModel;
                row.brand = r.IcBrank;
                row.batch = r.IcBatch;
                row.package = r.IcPackage;
                row.count = r.IcCount;
                row.other = r.Other;
            });
        }
        case kTerminal: {
            std::list<st_RecvXunjia*> records;
            GetRecvXunjiaInfo(first, end, records, m_text, m_snapshot, m_readFilter, m_start);
            return Take(records, [](const st_RecvXunjia& r, Row& row) {
                row.id = r.Id;
                row.inquiryId = r.XunjiaId;
                row.time = r.XunjiaTime;
                row.read = r.IsRead != 0;
                row.inquiryType = r.XunjiaType;
                row.requesterId = r.reqMemId;
                row.model = r.IcModel;
                row.brand = r.IcBrank;
                row.batch = r.IcBatch;
                row.package = r.IcPackage;
                row.count = r.IcCount;
                row.other = r.Other;
                row.contact = r.Contact;
                row.qq = r.QQ;
                row.tel = r.Tel;
                row.company = r.CompName;
            });
        }
        case kRavelto: {
            std::list<st_QqXunjiaInfo*> records;
            GetQqXunjiaInfo(first, end, records, m_text, m_snapshot, m_readFilter, m_start);
            return Take(records, [](const st_QqXunjiaInfo& r, Row& row) {
                row.id = r.Id;
                row.time = r.reqTime;
                row.read = r.IsRead != 0;
                row.model = r.IcModel;
                row.count = r.Count;
                row.contact = r.Contact;
                row.tel = r.Tel;
                row.qq = r.qq;
                row.request = r.Request;
            });
        }
    }
    return {};
}

std::optional<std::vector<InquiryTab::Row>> InquiryTab::First() {
    if (m_total <= 0) {
        return std::vector<Row>();
    }
    if (m_page == 1) {
        return std::nullopt;
    }
    std::vector<Row> rows = Read(0, std::min(PageSize(), m_total));
    if (m_kind != kMine && m_snapshot == 0 && !rows.empty()) {
        m_snapshot = rows.front().id;
    }
    m_page = 1;
    return rows;
}

std::optional<std::vector<InquiryTab::Row>> InquiryTab::Next() {
    const int n = PageSize();
    if (m_total <= 0 || m_page < 1 || Pages() < m_page + 1) {
        return std::nullopt;
    }
    std::vector<Row> rows = Read(m_page * n, std::min(m_total, m_page * n + n));
    if (rows.empty()) {
        return std::nullopt;
    }
    ++m_page;
    return rows;
}

std::optional<std::vector<InquiryTab::Row>> InquiryTab::Previous() {
    const int n = PageSize();
    if (m_total <= 0 || m_page < 2) {
        return std::nullopt;
    }
    std::vector<Row> rows = Read((m_page - 2) * n, (m_page - 1) * n);
    if (rows.empty()) {
        return std::nullopt;
    }
    --m_page;
    return rows;
}

std::optional<std::vector<InquiryTab::Row>> InquiryTab::Last() {
    if (m_total <= 0) {
        return std::nullopt;
    }
    std::vector<Row> rows = Read((Pages() - 1) * PageSize(), m_total);
    if (rows.empty()) {
        return std::nullopt;
    }
    m_page = Pages();
    return rows;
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

std::optional<std::vector<InquiryTab::Row>> InquiryTab::Search(const std::string& text, int start) {
    m_text = text;
    m_start = start;
    if (m_kind != kMine) {
        m_new = 0;
        m_snapshot = 0;
    }
    Count();
    m_page = -1;
    return First();
}

std::optional<std::vector<InquiryTab::Row>> InquiryTab::Refresh() {
    m_snapshot = 0;
    m_text.clear();
    m_start = 0;
    Count();
    m_new = 0;
    m_page = -1;
    return First();
}

std::optional<std::vector<InquiryTab::Row>> InquiryTab::SetReadFilter(bool showRead) {
    m_readFilter = showRead ? -1 : 0;
    Count();
    m_page = -1;
    return First();
}

std::optional<std::vector<InquiryTab::Row>> InquiryTab::Load() {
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
    m_new += count;
    m_unread += count;
}

std::wstring InquiryTab::Label() const {
    if (m_kind == kMine) {
        return L"共有" + Counted(m_total) + L"条询价";
    }
    const std::wstring all =
        L"共有" + Counted(m_new + m_total) + L"条询价，其中" + Counted(m_unread) + L"条未读";
    return m_new <= 0 ? all : L"有" + Counted(m_new) + L"条新询价," + all;
}

std::wstring InquiryTab::Title(Kind kind, int unread) {
    const std::wstring name = kind == kRavelto ? L"Ravelto" : L"终端询价";
    // The tree shows its texts as text, never as mark-up: the count stands in brackets.
    return unread < 1 ? name : name + L"(" + std::to_wstring(unread) + L")";
}

int InquiryTab::AllUnread(Kind kind) {
    if (kind == kRavelto) {
        return GetQqXunjiaInfoCount("", 0, 0, 0);
    }
    return kind == kTerminal ? GetRecvXunjiaCount("", 0, 0, 0) : 0;
}
