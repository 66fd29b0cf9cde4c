// Paging through a stored list: which rows a page button reads, given the number of matching rows and
// the page shown (1-based; -1 before the first page was shown).
#pragma once

class TradePager {
public:
    struct Range {
        int first = 0;
        int end = 0;   // one past the last row
        int page = 0;  // the page shown once the rows came back
        bool read = false;
    };

    TradePager(int count, int page, int pageSize) : m_count(count), m_page(page), m_size(pageSize) {}

    int Pages() const { return m_count <= 0 ? 0 : (m_count + m_size - 1) / m_size; }
    Range First() const;
    Range Next() const;
    Range Previous() const;
    Range Last() const;
    // Next and last are enabled exactly when the page is not the last; previous and first when it is
    // not the first.
    bool ForwardEnabled() const { return Pages() != m_page; }
    bool BackEnabled() const { return m_page != 1; }

private:
    int m_count;
    int m_page;
    int m_size;
};
