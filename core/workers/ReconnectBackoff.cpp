/*
 * Finds the reconnection delay by scanning a table upwards for the first row whose limit is not
 * below the attempt count: 3 attempts give 10 seconds, 4 give 60, and 11 give an hour.
 */
#include "core/workers/ReconnectBackoff.h"

#include <climits>

namespace {

const ReconnectBackoff::Row kRows[] = {
    {3, 10000},
    {6, 60000},
    {10, 600000},
    {INT_MAX, 3600000},
};

}  // namespace

const ReconnectBackoff::Row* ReconnectBackoff::Begin() {
    return kRows;
}

const ReconnectBackoff::Row* ReconnectBackoff::End() {
    return kRows + sizeof kRows / sizeof kRows[0];
}

UINT ReconnectBackoff::DelayForAttempts(int attempts) {
    for (const Row* row = Begin(); row != End(); ++row) {
        if (attempts <= row->maxAttempts) {
            return row->delayMs;
        }
    }
    return (End() - 1)->delayMs;
}
