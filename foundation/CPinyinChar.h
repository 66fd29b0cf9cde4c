// One character of a text as the full-pinyin conversion sees it.
#pragma once

#include <string>

struct CPinyinChar {
    int IsIdeograph = 0;  // 1 for a two-byte GBK character
    int Index = -1;       // position of the character in the text
    std::string GbkBytes;
    std::string Syllable;  // the table syllable (possibly empty), or the byte itself
    int Start = -1;        // offset of the syllable in the pinyin form
    int End = -1;          // Start + length - 1, so Start - 1 for an empty syllable
};
