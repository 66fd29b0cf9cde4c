// A list of owned organisation records in arrival order, with the indexes that let a company of tens
// of thousands be looked up without walking the list.
//
// The list itself stays the order of record: readers walk it first to last. Beside it:
//   - by id: the records with one id, in list order, each with its place in the list (removal without
//     a search), its arrival number and the group it is filed under. The front is the record a search
//     from the front of the list would find (the lists take duplicates as they come).
//   - by group: the records filed under one group key (a member's DepId, a department's ParentId) as
//     (arrival number, record) pairs in arrival order, which is list order because records are only
//     ever appended. A removed record leaves a hole (null) that readers skip; a group is compacted
//     when half of it is holes, so removing a large group one record at a time stays linear.
// Keys are read once, when a record is appended. Afterwards records are found, taken out and moved
// by id, and taken out of the group they were filed under: a key written in place behind the list's
// back makes the indexes stale, never a dangling pointer. Moving goes through RegroupFirst.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/session/COwnedList.h"

template <typename Record, int Record::*IdKey, int Record::*GroupKey>
class COrgList {
public:
    COrgList() = default;
    ~COrgList() { Clear(); }
    COrgList(const COrgList&) = delete;
    COrgList& operator=(const COrgList&) = delete;

    const COwnedList<Record>& List() const { return m_list; }
    size_t Size() const { return m_list.size(); }
    // Changes whenever a record joins or leaves the list, to a number no list of the process has had:
    // a reader that keeps the records in their order knows by it whether they still stand.
    uint64_t Revision() const { return m_revision; }

    // Appends the record (null is ignored; a record must be appended once only).
    void Append(Record* record) {
        if (!record) {
            return;
        }
        Entry entry{record, m_list.Append(std::unique_ptr<Record>(record)), m_nextOrder++, record->*GroupKey};
        Revise();
        m_byGroup[entry.group].items.push_back({entry.order, record, entry.at});
        Ids& ids = m_byId[record->*IdKey];
        if (!ids.first.record) {
            ids.first = entry;
        } else {
            ids.rest.push_back(entry);
        }
    }

    // The first record with the id, or null.
    Record* First(int id) const {
        auto it = m_byId.find(id);
        return it == m_byId.end() ? nullptr : it->second.first.record;
    }

    // Takes the first record with the id out of the list and the indexes and returns it, now the
    // caller's; null when there is none.
    std::unique_ptr<Record> TakeFirst(int id) {
        auto it = m_byId.find(id);
        if (it == m_byId.end() || !it->second.first.record) {
            return nullptr;
        }
        Ids& ids = it->second;
        const Entry taken = ids.first;
        std::unique_ptr<Record> record = m_list.Take(taken.at);
        Revise();
        LeaveGroup(taken);
        if (ids.rest.empty()) {
            // The id's slot stays, empty, until Clear: removing a whole tree frees less that way.
            ids.first = Entry();
        } else {
            ids.first = ids.rest.front();
            ids.rest.erase(ids.rest.begin());
        }
        return record;
    }

    // Files the first record with the id under the group (and writes its group key), keeping its place
    // in list order. Null, nothing changed, when there is none.
    Record* RegroupFirst(int id, int group) {
        auto it = m_byId.find(id);
        if (it == m_byId.end() || !it->second.first.record) {
            return nullptr;
        }
        Entry& entry = it->second.first;
        if (entry.group == group) {
            entry.record->*GroupKey = group;
            return entry.record;
        }
        LeaveGroup(entry);
        entry.group = group;
        entry.record->*GroupKey = group;
        auto& items = m_byGroup[group].items;
        auto at = std::lower_bound(items.begin(), items.end(), entry.order,
                                   [](const Item& item, uint64_t order) { return item.order < order; });
        items.insert(at, {entry.order, entry.record, entry.at});
        return entry.record;
    }

    // Calls f(Record*) for the group's records in list order.
    template <typename F>
    void ForEachInGroup(int group, F f) const {
        auto it = m_byGroup.find(group);
        if (it == m_byGroup.end()) {
            return;
        }
        for (const Item& item : it->second.items) {
            if (item.record) {
                f(item.record);
            }
        }
    }

    // How many records the group holds.
    size_t GroupSize(int group) const {
        auto it = m_byGroup.find(group);
        return it == m_byGroup.end() ? 0 : it->second.items.size() - it->second.holes;
    }

    // The group's first record in list order, or null.
    Record* FirstInGroup(int group) const {
        Record* first = nullptr;
        auto it = m_byGroup.find(group);
        if (it != m_byGroup.end()) {
            for (const Item& item : it->second.items) {
                if (item.record) {
                    first = item.record;
                    break;
                }
            }
        }
        return first;
    }

    // Takes every record filed under the groups out of the list and the indexes at once and appends
    // them to `taken` in list order (now the caller's); the same as TakeFirst of each one's id. False,
    // nothing changed, when one of those ids has more than one record: then which record TakeFirst
    // takes depends on the order of removal, and the caller must remove one by one.
    bool TakeGroups(const std::vector<int>& groups, std::vector<std::unique_ptr<Record>>& taken) {
        std::vector<Item> items;
        for (int group : groups) {
            auto it = m_byGroup.find(group);
            if (it == m_byGroup.end()) {
                continue;
            }
            for (const Item& item : it->second.items) {
                if (item.record) {
                    items.push_back(item);
                }
            }
        }
        // List order touches the list's nodes and the records in the order they were made.
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.order < b.order; });
        std::vector<Ids*> owners;
        owners.reserve(items.size());
        for (const Item& item : items) {
            auto it = m_byId.find(item.record->*IdKey);
            if (it == m_byId.end() || it->second.first.record != item.record || !it->second.rest.empty()) {
                return false;
            }
            owners.push_back(&it->second);
        }
        taken.reserve(taken.size() + items.size());
        Revise();
        for (size_t i = 0; i < items.size(); ++i) {
            owners[i]->first = Entry();
            taken.push_back(m_list.Take(items[i].at));
        }
        for (int group : groups) {
            m_byGroup.erase(group);
        }
        return true;
    }

    // Deletes every record.
    void Clear() {
        Revise();
        m_list.clear();
        m_byId.clear();
        m_byGroup.clear();
    }

private:
    struct Entry {
        Record* record = nullptr;
        typename COwnedList<Record>::Slot at;
        uint64_t order = 0;
        int group = 0;  // the group the record is filed under
    };
    // The records of one id: almost always one, so the first is kept without an allocation.
    struct Ids {
        Entry first;
        std::vector<Entry> rest;
    };
    struct Item {
        uint64_t order;
        Record* record;  // null: a hole left by a removal
        typename COwnedList<Record>::Slot at;
    };
    struct Group {
        std::vector<Item> items;  // ascending order
        size_t holes = 0;
    };

    void LeaveGroup(const Entry& entry) {
        auto it = m_byGroup.find(entry.group);
        Group& group = it->second;
        auto at = std::lower_bound(group.items.begin(), group.items.end(), entry.order,
                                   [](const Item& item, uint64_t order) { return item.order < order; });
        at->record = nullptr;
        ++group.holes;
        if (group.holes == group.items.size()) {
            m_byGroup.erase(it);
        } else if (group.holes * 2 > group.items.size()) {
            group.items.erase(std::remove_if(group.items.begin(), group.items.end(),
                                             [](const Item& item) { return !item.record; }),
                              group.items.end());
            group.holes = 0;
        }
    }

    void Revise() {
        static std::atomic<uint64_t> last{0};
        m_revision = ++last;
    }

    COwnedList<Record> m_list;
    uint64_t m_revision = 0;
    std::unordered_map<int, Ids> m_byId;
    std::unordered_map<int, Group> m_byGroup;
    uint64_t m_nextOrder = 0;
};
