/*
 * Checks the pinyin tables together with the text conversions and the name search that depend on
 * their readings. One table gives an initial for each code point and another a syllable for each
 * GBK code, and the syllables are also compared with the lookup by code point. GbkToPinyin returns
 * the joined syllables and appends a record per character saying where its syllable lies in them.
 * MakeSearchNameForm has to give the same offsets and text without that conversion, and
 * MatchSearchName searches the form and reports the characters that were hit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Pinyin.h"
#include "foundation/PinyinTables.h"
#include "foundation/SearchMatch.h"
#include "foundation/TextConvert.h"

namespace {

// The count from WideToGbk includes the closing zero, so a two-byte character returns 3 and keeps
// 2 bytes. A count of zero or less gives an empty string.
std::string WideToGbkString(wchar_t ch) {
    const wchar_t text[2] = {ch, L'\0'};
    char buffer[8] = {0};
    int written = WideToGbk(text, buffer, sizeof(buffer));
    return std::string(buffer, written > 0 ? written - 1 : 0);
}

// The table is indexed from kInitialsFirst. A character below that would wrap round to a huge
// unsigned index.
uint16_t InitialOf(wchar_t ideograph) {
    return pinyin_tables::InitialAt(static_cast<size_t>(ideograph) - pinyin_tables::kInitialsFirst);
}

// Works only for a character that GBK writes in two bytes. Each lead byte from 0x81 owns 192
// slots, counted from trail byte 0x40: 中 is D6 D0, so its slot is 85 * 192 + 144 = 16464. The
// casts matter because these bytes would be negative in a signed char.
std::string SyllableOf(wchar_t ideograph) {
    std::string gbk = WideToGbkString(ideograph);
    return pinyin_tables::GbkSyllableAt((static_cast<unsigned char>(gbk[0]) - 0x81) * 192 +
                                        (static_cast<unsigned char>(gbk[1]) - 0x40));
}

}  // namespace

TEST(PinyinTables, InitialsOfKnownIdeographs) {
    const struct {
        wchar_t ideograph;
        char initial;
    } rows[] = {{L'长', 'z'}, {L'曾', 'c'}, {L'单', 'd'}, {L'重', 'z'}, {L'行', 'x'},
                {L'一', 'y'}, {L'丁', 'd'}, {L'中', 'z'}, {L'国', 'g'}, {L'人', 'r'},
                {L'张', 'z'}, {L'李', 'l'}, {L'王', 'w'}, {L'覃', 't'}};
    for (const auto& row : rows) {
        EXPECT_EQ(InitialOf(row.ideograph), row.initial) << static_cast<int>(row.ideograph);
    }
}

// No pinyin syllable is spelled with i, u or v first, so such a value would mean damaged data. The
// index one past the end must give 0.
TEST(PinyinTables, InitialsAreSmallLettersButNeverIUOrV) {
    for (size_t i = 0; i < pinyin_tables::kInitialsCount; ++i) {
        uint16_t initial = pinyin_tables::InitialAt(i);
        if (initial >= 0x80) {
            continue;  // an ideograph without a reading keeps itself
        }
        ASSERT_TRUE(initial >= 'a' && initial <= 'z') << i;
        ASSERT_TRUE(initial != 'i' && initial != 'u' && initial != 'v') << i;
    }
    EXPECT_EQ(pinyin_tables::InitialAt(pinyin_tables::kInitialsCount), 0);
}

TEST(PinyinTables, SyllablesByGbkCode) {
    const struct {
        wchar_t ideograph;
        const char* syllable;
    } rows[] = {
        {L'中', "zhong"},
        {L'国', "guo"},
        {L'张', "zhang"},
        {L'三', "san"},
        {L'曾', "ceng"},
        // The two tables are separate data: the syllable of 长 differs from its initial's reading.
        {L'长', "chang"},
        // Each ideograph's most common reading, not a rare one that a dictionary lists first.
        {L'市', "shi"},
        {L'鸟', "niao"},
        {L'已', "yi"},
        {L'蓝', "lan"},
        {L'塔', "ta"},
        {L'派', "pai"},
        {L'末', "mo"},
        {L'呆', "dai"},
        {L'寻', "xun"},
        {L'帧', "zhen"},
        {L'橙', "cheng"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(SyllableOf(row.ideograph), row.syllable) << static_cast<int>(row.ideograph);
    }
}

// Position counts characters, not letters: "lan" lies at offset 4 of "wanglan" but is reported as
// character 1. A character that is matched only in part is included whole, so "chengz" ends on the
// first letter of "zi" and still highlights 橙子.
TEST(PinyinTables, FullPinyinSearchFindsCommonReadings) {
    const struct {
        const wchar_t* name;
        const wchar_t* query;
        int position;
        const wchar_t* matched;
    } rows[] = {
        {L"蓝天", L"lan", 0, L"蓝"},      {L"王蓝", L"lan", 1, L"蓝"},   {L"城市", L"shi", 1, L"市"},
        {L"橙子", L"chengz", 0, L"橙子"}, {L"长城", L"chang", 0, L"长"},
    };
    for (const auto& row : rows) {
        CSearchResult hit;
        ASSERT_TRUE(MatchSearchName(row.name, row.query, hit)) << static_cast<int>(row.name[0]);
        EXPECT_EQ(hit.Position, row.position);
        EXPECT_EQ(hit.MatchedText, row.matched);
    }
}

TEST(PinyinTables, SymbolRowsAreEmptyAndBoundsHold) {
    // Lead bytes A1 to A9 hold symbols, not ideographs, so every slot of these rows must be an
    // empty string and not a null pointer.
    for (unsigned lead = 0xA1; lead <= 0xA9; ++lead) {
        for (unsigned slot = 0; slot < 192; ++slot) {
            ASSERT_STREQ(pinyin_tables::GbkSyllableAt((lead - 0x81) * 192 + slot), "") << lead << " " << slot;
        }
    }
    EXPECT_STREQ(pinyin_tables::GbkSyllableAt(pinyin_tables::kGbkSyllableCount), "");
    size_t empty = 0;
    for (size_t i = 0; i < pinyin_tables::kGbkSyllableCount; ++i) {
        for (const char* p = pinyin_tables::GbkSyllableAt(i); *p; ++p) {
            ASSERT_TRUE(*p >= 'a' && *p <= 'z') << i;
        }
        // The nine symbol rows checked above already contribute 9 * 192 = 1728 to this count.
        empty += *pinyin_tables::GbkSyllableAt(i) == '\0';
    }
    // Roughly the share of GBK codes that are no ideograph; catches a generator that lost its input.
    EXPECT_GT(empty, 3000u);
    EXPECT_LT(empty, 4000u);
}

// Each input character gives exactly one output character, so a position in the initials is also a
// position in the name. Characters without an initial, such as the wide space, stand for
// themselves.
TEST(ToPinyinInitials, KeepsLengthAndLowersAscii) {
    EXPECT_EQ(ToPinyinInitials(L"张三"), L"zs");
    EXPECT_EQ(ToPinyinInitials(L"Li王A 1"), L"liwa 1");
    EXPECT_EQ(ToPinyinInitials(L"\u3000中国\u9FA6"), L"\u3000zg\u9FA6");
    EXPECT_EQ(ToPinyinInitials(L""), L"");
}

// Start and End are inclusive letter offsets into the returned text: "zhang" is 0 to 4, "san" 5 to
// 7 and "A" 8 to 8. Unlike the initials, ASCII keeps its case here.
TEST(GbkToPinyin, RecordsEveryCharacterWithSyllableOffsets) {
    std::vector<CPinyinChar> records;
    EXPECT_EQ(GbkToPinyin(L"张三A", records), L"zhangsanA");
    ASSERT_EQ(records.size(), 3u);
    const struct {
        int ideograph, index, start, end;
        const char* syllable;
    } expected[] = {{1, 0, 0, 4, "zhang"}, {1, 1, 5, 7, "san"}, {0, 2, 8, 8, "A"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(records[i].IsIdeograph, expected[i].ideograph);
        EXPECT_EQ(records[i].Index, expected[i].index);
        EXPECT_EQ(records[i].Start, expected[i].start);
        EXPECT_EQ(records[i].End, expected[i].end);
        EXPECT_EQ(records[i].Syllable, expected[i].syllable);
    }
    EXPECT_EQ(records[0].GbkBytes, WideToGbkString(L'张'));
    EXPECT_EQ(records[2].GbkBytes, "A");
}

// An empty syllable has End one below Start, so End - Start + 1 still gives its length, here 0.
// The next character then starts at the same offset.
TEST(GbkToPinyin, SymbolWithoutSyllableEndsBeforeItStarts) {
    std::vector<CPinyinChar> records;
    EXPECT_EQ(GbkToPinyin(L"、王", records), L"wang");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Syllable, "");
    EXPECT_EQ(records[0].Start, 0);
    EXPECT_EQ(records[0].End, -1);
    EXPECT_EQ(records[1].Start, 0);
}

TEST(GbkToPinyin, EmptyTextGivesNothingAndRecordsAreAppended) {
    // The record already present shows that the vector is not cleared, so a caller that reuses one
    // has to clear it first.
    std::vector<CPinyinChar> records(1);
    EXPECT_EQ(GbkToPinyin(L"", records), L"");
    EXPECT_EQ(records.size(), 1u);
    GbkToPinyin(L"a", records);
    EXPECT_EQ(records.size(), 2u);
}

// The search reads syllables by code point; they must be the syllables of the GBK codes the code-page
// layer writes, for every character it writes in two bytes.
TEST(PinyinTables, SyllablesByCodePointAgreeWithTheGbkConversion) {
    size_t twoByte = 0;
    for (uint32_t code = 0x80; code < 0x10000; ++code) {
        // Surrogates are halves of a pair and no characters by themselves, so they have nothing to
        // convert.
        if (code >= 0xD800 && code <= 0xDFFF)
            continue;
        const wchar_t text[2] = {static_cast<wchar_t>(code), L'\0'};
        // Has to be new for every code, since records are appended and the size is tested below.
        std::vector<CPinyinChar> records;
        GbkToPinyin(text, records);
        if (records.size() != 1 || records[0].IsIdeograph != 1) {
            // Not written in two bytes: no syllable of its own.
            ASSERT_STREQ(pinyin_tables::SyllableOfCodePoint(code), "") << std::hex << code;
            continue;
        }
        ++twoByte;
        ASSERT_EQ(pinyin_tables::SyllableOfCodePoint(code), records[0].Syllable) << std::hex << code;
    }
    // Without this bound the loop would also pass if both sides came out empty for every code.
    EXPECT_GT(twoByte, 21000u);
    // A code point above 0xFFFF has no entry and must give an empty string.
    EXPECT_STREQ(pinyin_tables::SyllableOfCodePoint(0x1F600), "");
}

// The name's forms made by code point are those the GBK conversion gives, character by character.
TEST(MakeSearchNameForm, AgreesWithTheGbkConversion) {
    for (const wchar_t* name : {L"张三", L"Li 长明", L"覃a1", L"行长WANG", L"·〇々", L"ａｂ１", L"x"}) {
        const CSearchNameForm form = MakeSearchNameForm(name);
        std::vector<CPinyinChar> records;
        // The search form is all lower case while GbkToPinyin keeps the case of ASCII, so its
        // result is lowered before the comparison.
        const std::wstring pinyin = LowerAscii(GbkToPinyin(name, records));
        EXPECT_EQ(form.pinyin, pinyin) << name;
        EXPECT_EQ(form.initials, ToPinyinInitials(name)) << name;
        // Fatal on a mismatch, because the loop below indexes both lists with one counter.
        ASSERT_EQ(form.chars.size(), records.size()) << name;
        for (size_t i = 0; i < records.size(); ++i) {
            std::wstring character;
            // The record holds GBK bytes and the form holds wide text, so the bytes are converted
            // back first.
            ASSERT_TRUE(AnsiToWide(records[i].GbkBytes.c_str(), character));
            EXPECT_EQ(form.chars[i].start, records[i].Start) << name << " " << i;
            EXPECT_EQ(form.chars[i].index, records[i].Index) << name << " " << i;
            EXPECT_EQ(form.chars[i].text, character) << name << " " << i;
        }
    }
}

// A character GBK cannot write adds nothing to the pinyin (the conversion would make it a '?', which
// a typed '?' would then find) and keeps its own text in the highlight.
TEST(MakeSearchNameForm, CharactersOutsideGbkAddNoPinyin) {
    const std::wstring name = L"a\U0001F600张";
    const CSearchNameForm form = MakeSearchNameForm(name);
    EXPECT_EQ(form.pinyin, L"azhang");
    ASSERT_EQ(form.chars.size(), 3u);
    // In "azhang" the 'a' takes offset 0. The emoji takes no letters, so it and 张 both start at
    // offset 1.
    EXPECT_EQ(form.chars[1].start, 1);
    EXPECT_EQ(form.chars[1].text, L"\U0001F600");
    EXPECT_EQ(form.chars[2].start, 1);
    CSearchResult hit;
    EXPECT_FALSE(MatchSearchName(name, form, L"?", hit));
    ASSERT_TRUE(MatchSearchName(name, form, L"zh", hit));
    EXPECT_EQ(hit.Position, 1);  // the first character whose syllable starts there
}
