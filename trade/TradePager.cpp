/*
 * Works out row ranges, end excluded, for moving between pages without changing the current page;
 * an impossible move returns a default Range.
 */
#include "trade/TradePager.h"

#include <algorithm>

TradePager::Range TradePager::First() const {
    if (m_count <= 0)
        return Range{};
    return Range{0, std::min(m_count, m_size), 1, true};
}

TradePager::Range TradePager::Next() const {
    if (m_count <= 0 || m_page < 1 || Pages() < m_page + 1)
        return Range{};
    return Range{m_page * m_size, std::min(m_count, m_page * m_size + m_size), m_page + 1, true};
}

TradePager::Range TradePager::Previous() const {
    if (m_count <= 0 || m_page < 2)
        return Range{};
    // From page 3 with 10 rows a page this gives rows 10 to 20, page 2.
    return Range{(m_page - 2) * m_size, (m_page - 1) * m_size, m_page - 1, true};
}

TradePager::Range TradePager::Last() const {
    if (m_count <= 0)
        return Range{};
    const int last = Pages();
    return Range{(last - 1) * m_size, m_count, last, true};
}
