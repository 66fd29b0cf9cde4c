// The two pinyin tables, generated at build time from the Unihan readings (tools/pinyingen).
#pragma once

#include <cstddef>
#include <cstdint>

namespace pinyin_tables {

// One entry per ideograph U+4E00..U+9FA5: the small letter that begins its reading.
constexpr uint32_t kInitialsFirst = 0x4E00;
constexpr uint32_t kInitialsLast = 0x9FA5;
constexpr size_t kInitialsCount = kInitialsLast - kInitialsFirst + 1;

// One entry per two-byte GBK code from 0x8140 to 0xFEA0; each lead byte owns 192 trail slots.
constexpr unsigned kGbkLeadFirst = 0x81;
constexpr unsigned kGbkTrailFirst = 0x40;
constexpr unsigned kGbkSlotsPerLead = 192;
constexpr size_t kGbkSyllableCount = 24097;

// Entry for code point kInitialsFirst + index; 0 outside the table.
uint16_t InitialAt(size_t index);

// Toneless syllable of a code point: the syllable of the GBK code the code-page layer writes it as,
// "" for a code point GBK writes in one byte or not at all, or whose code is no ideograph.
const char* SyllableOfCodePoint(uint32_t code);

// Toneless syllable of GBK slot index ("" for a code that is no ideograph or lies outside).
const char* GbkSyllableAt(size_t index);

}  // namespace pinyin_tables
