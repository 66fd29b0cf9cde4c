// One page of the stored inquiry records of one kind (the user's own inquiries, the received ones, the
// outside-chat ones), read from the record store with a model text, a snapshot id, a read filter and a
// period start, newest first. The trade lists build their rows from these pages; only the vector of
// the page's kind is filled.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "recordstore/RecordTypes.h"

struct InquiryRecords {
    enum Kind { kMine = 0, kTerminal = 1, kRavelto = 2 };
    struct Filter {
        std::string text;
        int snapshot = 0;     // 0: every record; else only records up to this id (not for kMine)
        int readFilter = -1;  // -1 every record, 0 unread records only (not for kMine)
        int start = 0;
    };

    static int Count(Kind kind, const Filter& filter);
    // Rows [first, end) of the matching records.
    static InquiryRecords Read(Kind kind, int first, int end, const Filter& filter);

    size_t size() const { return sent.size() + received.size() + outside.size(); }
    bool empty() const { return size() == 0; }
    // The record Id of the first received or outside record, 0 without one.
    int FirstId() const;

    std::vector<std::unique_ptr<st_SendXunjia>> sent;
    std::vector<std::unique_ptr<st_RecvXunjia>> received;
    std::vector<std::unique_ptr<st_QqXunjiaInfo>> outside;
};
