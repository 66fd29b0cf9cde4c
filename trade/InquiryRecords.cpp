/*
 * Turns a record kind and filter into the matching record store call, either to count the rows or
 * to read one page of them. Count and Read need the same filter, or the page bounds will not fit
 * the rows. An unknown kind gives 0 or an empty page.
 */
#include "trade/InquiryRecords.h"

#include <list>

#include "recordstore/RecordStore.h"

namespace {

// The store hands out records it allocated; the page owns them from here on.
template <class Record>
std::vector<std::unique_ptr<Record>> Take(std::list<Record*>& records) {
    std::vector<std::unique_ptr<Record>> owned;
    // With the space reserved, emplace_back cannot fail halfway and leave a record without an
    // owner.
    owned.reserve(records.size());
    for (Record* record : records)
        owned.emplace_back(record);
    // Clears only the raw pointers; the records now belong to the returned vector.
    records.clear();
    return owned;
}

}  // namespace

int InquiryRecords::Count(Kind kind, const Filter& f) {
    switch (kind) {
        case kMine:
            // The user's own inquiries are filtered by text and start alone; snapshot and
            // readFilter are ignored.
            return GetSendXunjiaCount(f.text, f.start);
        case kTerminal:
            return GetRecvXunjiaCount(f.text, f.snapshot, f.readFilter, f.start);
        case kRavelto:
            return GetQqXunjiaInfoCount(f.text, f.snapshot, f.readFilter, f.start);
    }
    return 0;
}

InquiryRecords InquiryRecords::Read(Kind kind, int first, int end, const Filter& f) {
    InquiryRecords page;
    switch (kind) {
        case kMine: {
            std::list<st_SendXunjia*> records;
            GetSendXunjiaInfo(first, end, records, f.text, f.start);
            page.sent = Take(records);
            break;
        }
        case kTerminal: {
            std::list<st_RecvXunjia*> records;
            GetRecvXunjiaInfo(first, end, records, f.text, f.snapshot, f.readFilter, f.start);
            page.received = Take(records);
            break;
        }
        case kRavelto: {
            std::list<st_QqXunjiaInfo*> records;
            GetQqXunjiaInfo(first, end, records, f.text, f.snapshot, f.readFilter, f.start);
            page.outside = Take(records);
            break;
        }
    }
    return page;
}

int InquiryRecords::FirstId() const {
    if (!received.empty())
        return received.front()->Id;
    // A page of the user's own inquiries also ends here with 0, which as a snapshot means no
    // limit.
    return outside.empty() ? 0 : outside.front()->Id;
}
