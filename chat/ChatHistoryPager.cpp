/*
 * Turns a row count and the page on display into row ranges and button states, keeping no state of
 * its own. A step either fills the range and returns true, or returns false and leaves the range
 * untouched. PageCount gives the upper bound for NextPage, LastPage and ButtonStates.
 */
#include "chat/ChatHistoryPager.h"

#include <algorithm>

int ChatHistoryPager::PageCount(int count) {
    if (count <= 0) {
        return 0;
    }
    return count / kRowsPerPage + (count % kRowsPerPage != 0 ? 1 : 0);
}

bool ChatHistoryPager::FirstPage(int count, int page, Range& range) {
    if (count <= 0 || page == 1) {
        return false;
    }
    range = {0, std::min(count, kRowsPerPage)};
    return true;
}

bool ChatHistoryPager::NextPage(int count, int page, Range& range) {
    if (count <= 0 || page < 1 || PageCount(count) < page + 1) {
        return false;
    }
    // Page counts from 1, so it is also the zero-based index of the page after it: page 2 of 120
    // rows gives {100, 120}.
    range = {page * kRowsPerPage, std::min(count, page * kRowsPerPage + kRowsPerPage)};
    return true;
}

bool ChatHistoryPager::PreviousPage(int count, int page, Range& range) {
    if (count <= 0 || page < 2) {
        return false;
    }
    // Page 3 gives {50, 100}. The end needs no clamp to count, because a page before an existing
    // one is full.
    range = {page * kRowsPerPage - 2 * kRowsPerPage, page * kRowsPerPage - kRowsPerPage};
    return true;
}

bool ChatHistoryPager::LastPage(int count, Range& range) {
    if (count <= 0) {
        return false;
    }
    const int pages = PageCount(count);
    range = {(pages - 1) * kRowsPerPage, std::min(count, pages * kRowsPerPage)};
    return true;
}

ChatHistoryPager::Buttons ChatHistoryPager::ButtonStates(int count, int page) {
    Buttons buttons;
    buttons.deleteAll = true;
    // Nothing shown or nothing stored: no page to go to.
    if (count <= 0 || page < 1) {
        return buttons;
    }
    const int pages = PageCount(count);
    buttons.down = buttons.tail = pages != page;
    buttons.up = buttons.first = page != 1;
    return buttons;
}
