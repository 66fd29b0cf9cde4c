// Records the session owns, in arrival order. The list holds each record by its owner; readers walk
// it and are handed plain pointers, which stay valid until the session removes that record.
#pragma once

#include <cstddef>
#include <iterator>
#include <list>
#include <memory>

template <typename Record>
class COwnedList {
    using Storage = std::list<std::unique_ptr<Record>>;

public:
    // A record's place in the list, for taking it out without a search.
    using Slot = typename Storage::iterator;

    class const_iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = Record*;
        using difference_type = std::ptrdiff_t;
        using pointer = Record* const*;
        using reference = Record*;

        const_iterator() = default;
        explicit const_iterator(typename Storage::const_iterator at) : m_at(at) {}
        Record* operator*() const { return m_at->get(); }
        const_iterator& operator++() {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++m_at;
            return was;
        }
        const_iterator& operator--() {
            --m_at;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_at == other.m_at; }
        bool operator!=(const const_iterator& other) const { return m_at != other.m_at; }

    private:
        typename Storage::const_iterator m_at;
    };
    using iterator = const_iterator;

    const_iterator begin() const { return const_iterator(m_records.begin()); }
    const_iterator end() const { return const_iterator(m_records.end()); }
    size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    Record* front() const { return m_records.front().get(); }
    Record* back() const { return m_records.back().get(); }

    void push_back(std::unique_ptr<Record> record) { m_records.push_back(std::move(record)); }
    Slot Append(std::unique_ptr<Record> record) {
        return m_records.insert(m_records.end(), std::move(record));
    }
    // Takes the record at the place out of the list; it is the caller's now.
    std::unique_ptr<Record> Take(Slot at) {
        std::unique_ptr<Record> record = std::move(*at);
        m_records.erase(at);
        return record;
    }
    // Deletes the first record that matches; false when none does.
    template <typename Match>
    bool EraseFirst(Match match) {
        for (auto it = m_records.begin(); it != m_records.end(); ++it) {
            if (match(**it)) {
                m_records.erase(it);
                return true;
            }
        }
        return false;
    }
    void clear() { m_records.clear(); }

private:
    Storage m_records;
};
