// The paging arithmetic of a chat window's history panel: pages of 50 rows counted from the newest
// row, the row range each paging step asks of the record store, and which buttons can be used.
#pragma once

class ChatHistoryPager {
public:
    static constexpr int kRowsPerPage = 50;

    // Rows [first, end) counted from the newest stored row.
    struct Range {
        int first = 0;
        int end = 0;
    };
    struct Buttons {
        bool first = false;
        bool up = false;
        bool down = false;
        bool tail = false;
        bool deleteAll = false;
    };

    // Whole pages plus one for a remainder.
    static int PageCount(int count);
    // Each false when the step does nothing; `page` is the page shown (1 = newest, -1 = none).
    static bool FirstPage(int count, int page, Range& range);
    static bool NextPage(int count, int page, Range& range);
    static bool PreviousPage(int count, int page, Range& range);
    static bool LastPage(int count, Range& range);
    static Buttons ButtonStates(int count, int page);
};
