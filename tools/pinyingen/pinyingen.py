#!/usr/bin/env python3
"""Builds the two pinyin tables of the search matchers from the Unihan readings.

The initials table holds one letter per ideograph U+4E00..U+9FA5. The syllable table is indexed by
two-byte GBK code and holds a toneless syllable. The same syllables are also keyed by code point: every
code point that the code-page layer writes as a two-byte GBK code gets that code's syllable, so a name is
read into pinyin without converting it to GBK. Both take each ideograph's most common Mandarin reading
(kMandarin); the dictionary fields, which list rare readings first, only serve ideographs without one.
A few syllables are fixed by hand (SYLLABLE_OVERRIDES), so the two tables disagree for some polyphonic
ideographs on purpose. GBK codes are decoded with the C library's iconv (CP936), the converter our
code-page layer uses.
"""

import argparse
import bz2
import ctypes
import ctypes.util
import io
import sys
import unicodedata
import zipfile

INITIALS_FIRST = 0x4E00
INITIALS_LAST = 0x9FA5
GBK_LEAD_FIRST = 0x81
GBK_LEAD_LAST = 0xFE
GBK_TRAIL_FIRST = 0x40
GBK_SLOTS_PER_LEAD = 192
GBK_LAST_TRAIL = 0xA0
FIELDS = ("kMandarin", "kXHC1983", "kHanyuPinyin")

# Syllables that differ from kMandarin's reading: the search finds 长 by "chang" (its initial stays the
# z of zhang), and 帧 by today's standard reading zhen where this Unihan release still gives zheng.
SYLLABLE_OVERRIDES = {
    0x957F: "chang",  # 长
    0x5E27: "zhen",  # 帧
}


def open_readings(path):
    if path.endswith(".zip"):
        archive = zipfile.ZipFile(path)
        return io.TextIOWrapper(archive.open("Unihan_Readings.txt"), encoding="utf-8")
    if path.endswith(".bz2"):
        return bz2.open(path, "rt", encoding="utf-8")
    return open(path, encoding="utf-8")


def load_readings(path):
    readings = {}
    with open_readings(path) as source:
        for line in source:
            if line.startswith("#") or not line.strip():
                continue
            code, field, value = line.rstrip("\n").split("\t", 2)
            if field in FIELDS:
                readings.setdefault(int(code[2:], 16), {})[field] = value
    return readings


def toneless(reading):
    """ASCII form of a pinyin reading: tone marks dropped, u with diaeresis written v."""
    text = unicodedata.normalize("NFD", reading.lower()).replace("u\u0308", "v")
    text = "".join(ch for ch in text if not unicodedata.combining(ch))
    return text if text.isascii() and text.isalpha() else ""


def first_reading(entry, fields):
    for field in fields:
        value = entry.get(field)
        if not value:
            continue
        first = value.split()[0]
        if ":" in first:  # "page.position:reading,reading"
            first = first.split(":", 1)[1]
        first = first.split(",")[0]
        syllable = toneless(first)
        if syllable:
            return syllable
    return ""


class GbkDecoder:
    """Two-byte GBK code to one code point through the C library's iconv."""

    def __init__(self):
        libc = ctypes.CDLL(ctypes.util.find_library("c") or "libc.so.6", use_errno=True)
        self.iconv_open = libc.iconv_open
        self.iconv_open.restype = ctypes.c_void_p
        self.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        self.iconv = libc.iconv
        self.iconv.restype = ctypes.c_size_t
        self.iconv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p),
                               ctypes.POINTER(ctypes.c_size_t), ctypes.POINTER(ctypes.c_char_p),
                               ctypes.POINTER(ctypes.c_size_t)]
        # The same converter names, in the same order, as the code-page layer tries them.
        for name in (b"CP936", b"GBK"):
            self.handle = self.iconv_open(b"UTF-32LE", name)
            if self.handle not in (None, ctypes.c_void_p(-1).value):
                break
        else:
            raise SystemExit("pinyingen: iconv cannot convert from GBK")

        for name in (b"CP936", b"GBK"):
            self.encoder = self.iconv_open(name, b"UTF-32LE")
            if self.encoder not in (None, ctypes.c_void_p(-1).value):
                break
        else:
            raise SystemExit("pinyingen: iconv cannot convert to GBK")

    def convert(self, handle, data):
        """One conversion from a fresh shift state: (bytes written, or None on failure)."""
        self.iconv(handle, None, None, None, None)
        source = ctypes.create_string_buffer(data, len(data))
        target = ctypes.create_string_buffer(16)
        in_ptr = ctypes.c_char_p(ctypes.addressof(source))
        out_ptr = ctypes.c_char_p(ctypes.addressof(target))
        in_left = ctypes.c_size_t(len(data))
        out_left = ctypes.c_size_t(16)
        result = self.iconv(handle, ctypes.byref(in_ptr), ctypes.byref(in_left),
                            ctypes.byref(out_ptr), ctypes.byref(out_left))
        if result == ctypes.c_size_t(-1).value or in_left.value != 0:
            return None
        return target.raw[:16 - out_left.value]

    def encode(self, code):
        """The GBK bytes of one code point, or None when GBK has none."""
        return self.convert(self.encoder, code.to_bytes(4, "little"))

    def decode(self, lead, trail):
        decoded = self.convert(self.handle, bytes([lead, trail]))
        if decoded is None or len(decoded) != 4:
            return None
        return int.from_bytes(decoded, "little")


def gbk_codes():
    for lead in range(GBK_LEAD_FIRST, GBK_LEAD_LAST + 1):
        for slot in range(GBK_SLOTS_PER_LEAD):
            trail = GBK_TRAIL_FIRST + slot
            if lead == GBK_LEAD_LAST and trail > GBK_LAST_TRAIL:
                return
            yield lead, trail


def build(readings):
    initials = []
    for code in range(INITIALS_FIRST, INITIALS_LAST + 1):
        syllable = first_reading(readings.get(code, {}), FIELDS)
        # An ideograph without a reading keeps itself, so it never matches a letter.
        initials.append(ord(syllable[0]) if syllable else code)

    decoder = GbkDecoder()
    syllables = [""]
    syllable_index = {"": 0}
    gbk_table = []
    for lead, trail in gbk_codes():
        code = decoder.decode(lead, trail)
        syllable = ""
        if code in SYLLABLE_OVERRIDES:
            syllable = SYLLABLE_OVERRIDES[code]
        elif code is not None and code in readings:
            syllable = first_reading(readings[code], FIELDS)
        if syllable not in syllable_index:
            syllable_index[syllable] = len(syllables)
            syllables.append(syllable)
        gbk_table.append(syllable_index[syllable])

    # By code point, as the code-page layer encodes it (a code point may share a GBK code with another).
    ideograph_syllables = [0] * (INITIALS_LAST - INITIALS_FIRST + 1)
    other_syllables = []
    for code in range(0x80, 0x10000):
        if 0xD800 <= code <= 0xDFFF:
            continue
        encoded = decoder.encode(code)
        if encoded is None or len(encoded) != 2:
            continue
        lead, trail = encoded[0], encoded[1]
        if lead < GBK_LEAD_FIRST or trail < GBK_TRAIL_FIRST:
            continue
        slot = (lead - GBK_LEAD_FIRST) * GBK_SLOTS_PER_LEAD + (trail - GBK_TRAIL_FIRST)
        if slot >= len(gbk_table) or gbk_table[slot] == 0:
            continue
        if INITIALS_FIRST <= code <= INITIALS_LAST:
            ideograph_syllables[code - INITIALS_FIRST] = gbk_table[slot]
        else:
            other_syllables.append((code, gbk_table[slot]))
    return initials, syllables, gbk_table, ideograph_syllables, other_syllables


def write_source(path, initials, syllables, gbk_table, ideograph_syllables, other_syllables):
    def rows(values, per_line):
        for start in range(0, len(values), per_line):
            yield "    " + ", ".join(values[start:start + per_line]) + ","

    lines = [
        "// Generated by tools/pinyingen/pinyingen.py from the Unihan readings. Do not edit.",
        '#include "foundation/PinyinTables.h"',
        "",
        "#include <algorithm>",
        "",
        "namespace pinyin_tables {",
        "",
        f"static_assert(kInitialsCount == {len(initials)}, \"initials table size\");",
        f"static_assert(kGbkSyllableCount == {len(gbk_table)}, \"syllable table size\");",
        "",
        f"static const uint16_t kInitials[{len(initials)}] = {{",
        *rows([f"0x{value:04X}" for value in initials], 12),
        "};",
        "",
        f"static const char* const kSyllables[{len(syllables)}] = {{",
        *rows([f'"{value}"' for value in syllables], 10),
        "};",
        "",
        f"static const uint16_t kGbkSyllable[{len(gbk_table)}] = {{",
        *rows([str(value) for value in gbk_table], 20),
        "};",
        "",
        f"static const uint16_t kIdeographSyllable[{len(ideograph_syllables)}] = {{",
        *rows([str(value) for value in ideograph_syllables], 20),
        "};",
        "",
        "// The other code points with a syllable, ascending.",
        f"static const uint32_t kOtherCodes[{len(other_syllables)}] = {{",
        *rows([f"0x{code:04X}" for code, _ in other_syllables], 12),
        "};",
        f"static const uint16_t kOtherSyllable[{len(other_syllables)}] = {{",
        *rows([str(value) for _, value in other_syllables], 20),
        "};",
        "",
        "uint16_t InitialAt(size_t index) { return index < kInitialsCount ? kInitials[index] : 0; }",
        "",
        "const char* SyllableOfCodePoint(uint32_t code) {",
        "    if (code >= kInitialsFirst && code <= kInitialsLast)",
        "        return kSyllables[kIdeographSyllable[code - kInitialsFirst]];",
        "    const uint32_t* end = kOtherCodes + sizeof kOtherCodes / sizeof kOtherCodes[0];",
        "    const uint32_t* at = std::lower_bound(kOtherCodes, end, code);",
        "    return at != end && *at == code ? kSyllables[kOtherSyllable[at - kOtherCodes]] : \"\";",
        "}",
        "",
        "const char* GbkSyllableAt(size_t index) {",
        "    return index < kGbkSyllableCount ? kSyllables[kGbkSyllable[index]] : \"\";",
        "}",
        "",
        "}  // namespace pinyin_tables",
        "",
    ]
    with open(path, "w", encoding="ascii") as out:
        out.write("\n".join(lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--readings", required=True, help="Unihan_Readings.txt(.bz2) or Unihan.zip")
    parser.add_argument("--output", required=True, help="C++ source to write")
    args = parser.parse_args()
    initials, syllables, gbk_table, ideograph_syllables, other_syllables = build(load_readings(args.readings))
    write_source(args.output, initials, syllables, gbk_table, ideograph_syllables, other_syllables)
    empty = sum(1 for value in gbk_table if value == 0)
    print(f"pinyingen: {len(syllables) - 1} syllables, {empty} empty GBK slots", file=sys.stderr)


if __name__ == "__main__":
    main()
