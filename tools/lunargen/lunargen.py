#!/usr/bin/env python3
"""Builds the three constant tables of the lunar calendar for the years 1901 to 2050.

Month lengths and leap months come from the published Chinese calendar table that Debian ships in
python3-lunardate (one word per lunar year). The solar-term days are the days, in China's time zone
(UTC+8), on which the Sun's apparent ecliptic longitude reaches each multiple of 15 degrees, found with
the Swiss Ephemeris of Debian's libswe (its built-in analytical ephemeris, so no data files are read).

The rows the calendar is known to hold are checked before anything is written, so a changed source
fails the build instead of shipping a wrong calendar.
"""

import argparse
import ctypes
import ctypes.util
import sys

FIRST_YEAR = 1901
LAST_YEAR = 2050
YEARS = LAST_YEAR - FIRST_YEAR + 1
MONTH_WORDS = YEARS + 2  # two zero words end the table
LEAP_BYTES = YEARS // 2 + 5  # two years to a byte, then five zero bytes
CHINA_UTC_OFFSET_DAYS = 8 / 24.0
FIRST_TERM_LONGITUDE = 285  # the first term of January (minor cold)
SWISS_BUILTIN_EPHEMERIS = 4  # SEFLG_MOSEPH

KNOWN_YEARS = {  # year: (month-length word, leap month)
    1901: (0x4AE0, 0),
    1903: (0x5268, 5),
    2020: (0x74A8, 4),
    2023: (0x4DA8, 2),
    2033: (0x4AE8, 11),
}
KNOWN_TERM_BYTES = {
    1901: [0x96, 0xB4, 0x96, 0xA6, 0x97, 0x97, 0x78, 0x79, 0x79, 0x69, 0x78, 0x77],
}


def fail(message):
    sys.exit("lunargen: " + message)


def month_tables():
    """Month-length words (bit 15 = first month, a leap month right after its month) and leap months."""
    try:
        import lunardate
    except ImportError:
        fail("python3-lunardate is not installed")
    infos = lunardate.yearInfos
    first = lunardate.LunarDate._startDate.year  # the source's table starts with this lunar year
    if first > FIRST_YEAR or first + len(infos) <= LAST_YEAR:
        fail("the lunardate table does not cover %d-%d" % (FIRST_YEAR, LAST_YEAR))
    words, leaps = [], []
    for year in range(FIRST_YEAR, LAST_YEAR + 1):
        info = infos[year - first]
        # Source layout: bit 16 the leap month's length, bits 15..4 months 1..12, bits 3..0 the leap month.
        leap = info & 0xF
        if leap > 12:
            fail("year %d: leap month %d" % (year, leap))
        longs = [(info >> (16 - month)) & 1 for month in range(1, 13)]
        if leap:
            longs.insert(leap, (info >> 16) & 1)
        word = 0
        for index, long_month in enumerate(longs):
            word |= long_month << (15 - index)
        words.append(word)
        leaps.append(leap)
    return words, leaps


def open_swiss_ephemeris():
    name = ctypes.util.find_library("swe") or "libswe.so.2"
    try:
        swe = ctypes.CDLL(name)
    except OSError:
        fail("the Swiss Ephemeris library (libswe2.0) is not installed")
    swe.swe_julday.restype = ctypes.c_double
    swe.swe_julday.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_double, ctypes.c_int]
    swe.swe_solcross_ut.restype = ctypes.c_double
    swe.swe_solcross_ut.argtypes = [ctypes.c_double, ctypes.c_double, ctypes.c_int32, ctypes.c_char_p]
    swe.swe_revjul.restype = None
    swe.swe_revjul.argtypes = [ctypes.c_double, ctypes.c_int] + [ctypes.POINTER(ctypes.c_int)] * 3 + [
        ctypes.POINTER(ctypes.c_double)
    ]
    return swe


def term_bytes(swe):
    """Twelve bytes a year: high nibble 15 - day of the month's first term, low nibble its second's - 15."""
    error = ctypes.create_string_buffer(256)
    year_out, month_out, day_out = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
    hour_out = ctypes.c_double()
    table = []
    for year in range(FIRST_YEAR, LAST_YEAR + 1):
        # Start the search a day before 1 January in China so the first term of January is found.
        start = swe.swe_julday(year, 1, 1, 0.0, 1) - CHINA_UTC_OFFSET_DAYS - 1
        days = []
        for index in range(24):
            longitude = (FIRST_TERM_LONGITUDE + 15 * index) % 360
            moment = swe.swe_solcross_ut(float(longitude), start, SWISS_BUILTIN_EPHEMERIS, error)
            if moment < start:
                fail("year %d, term %d: %s" % (year, index + 1, error.value.decode(errors="replace")))
            swe.swe_revjul(moment + CHINA_UTC_OFFSET_DAYS, 1, ctypes.byref(year_out), ctypes.byref(month_out),
                           ctypes.byref(day_out), ctypes.byref(hour_out))
            if year_out.value != year or month_out.value != index // 2 + 1:
                fail("year %d: term %d falls in %d-%d" % (year, index + 1, year_out.value, month_out.value))
            days.append(day_out.value)
            start = moment + 1
        for month in range(12):
            first, second = days[2 * month], days[2 * month + 1]
            if not (3 <= first <= 9 and 18 <= second <= 24):
                fail("year %d, month %d: terms on days %d and %d" % (year, month + 1, first, second))
            table.append(((15 - first) << 4) | (second - 15))
    return table


def check_known_rows(words, leaps, terms):
    for year, (word, leap) in KNOWN_YEARS.items():
        index = year - FIRST_YEAR
        if (words[index], leaps[index]) != (word, leap):
            fail("year %d gives 0x%04X, leap %d; expected 0x%04X, leap %d" %
                 (year, words[index], leaps[index], word, leap))
    for year, row in KNOWN_TERM_BYTES.items():
        index = (year - FIRST_YEAR) * 12
        if terms[index:index + 12] != row:
            fail("solar terms of %d differ from the known row" % year)


def hex_rows(values, digits, per_line):
    lines = []
    for start in range(0, len(values), per_line):
        chunk = values[start:start + per_line]
        lines.append("    " + ", ".join("0x%0*X" % (digits, value) for value in chunk) + ",")
    return "\n".join(lines)


def write_source(path, words, leaps, terms):
    words = words + [0] * (MONTH_WORDS - len(words))
    packed = [(leaps[i] << 4) | leaps[i + 1] for i in range(0, YEARS, 2)]
    packed += [0] * (LEAP_BYTES - len(packed))
    text = f"""// Generated by tools/lunargen/lunargen.py at build time; do not edit.
#include "office/LunarTables.h"

namespace lunar_tables {{

const uint16_t kMonthLengthWords[kMonthLengthWordCount] = {{
{hex_rows(words, 4, 10)}
}};

const uint8_t kLeapMonthNibbles[kLeapMonthByteCount] = {{
{hex_rows(packed, 2, 16)}
}};

const uint8_t kSolarTermBytes[kSolarTermByteCount] = {{
{hex_rows(terms, 2, 12)}
}};

}}  // namespace lunar_tables
"""
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", required=True)
    args = parser.parse_args()
    words, leaps = month_tables()
    terms = term_bytes(open_swiss_ephemeris())
    check_known_rows(words, leaps, terms)
    write_source(args.output, words, leaps, terms)


if __name__ == "__main__":
    main()
