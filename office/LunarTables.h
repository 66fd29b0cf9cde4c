// The three constant tables of the lunar calendar, indexed by year - 1901 for 1901 to 2050. They are
// generated at build time (tools/lunargen) from published calendar data, never written by hand.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lunar_tables {

constexpr int kFirstYear = 1901;
constexpr int kLastYear = 2050;
constexpr int kYearCount = kLastYear - kFirstYear + 1;

// One word per lunar year: bit 15 is the first month, a leap month takes the bit after its month; a set
// bit is a month of 30 days, a clear bit one of 29. Two zero words end the table.
constexpr size_t kMonthLengthWordCount = kYearCount + 2;
extern const uint16_t kMonthLengthWords[kMonthLengthWordCount];

// The month a leap month follows (0 for none), two years to a byte: the even offset takes the high
// nibble. Five zero bytes end the table.
constexpr size_t kLeapMonthByteCount = kYearCount / 2 + 5;
extern const uint8_t kLeapMonthNibbles[kLeapMonthByteCount];

// Twelve bytes per Gregorian year: the month's first term falls on day 15 - high nibble, the second on
// day 15 + low nibble.
constexpr size_t kSolarTermBytesPerYear = 12;
constexpr size_t kSolarTermByteCount = kYearCount * kSolarTermBytesPerYear;
extern const uint8_t kSolarTermBytes[kSolarTermByteCount];

}  // namespace lunar_tables
