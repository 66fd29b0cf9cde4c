// Pinyin forms of a text for search: the initial letters of its ideographs, and its full pinyin.
#pragma once

#include <string>
#include <vector>

#include "foundation/CPinyinChar.h"

// Each ideograph U+4E00..U+9FA5 becomes its initial; then ASCII letters are lowered. The result has
// exactly as many characters as the text, so a position in it is a position in the text.
std::wstring ToPinyinInitials(const wchar_t* text);

// The full pinyin of the text's GBK form (ideographs by their syllable, other bytes as they are),
// appending one record per character to `records`.
std::wstring GbkToPinyin(const wchar_t* text, std::vector<CPinyinChar>& records);

// Lowers ASCII capitals only, the same way for queries and names whatever the locale.
std::wstring LowerAscii(std::wstring text);
