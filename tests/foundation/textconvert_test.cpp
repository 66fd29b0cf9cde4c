/*
 * Converts short Chinese texts between wide characters, UTF-8, GBK and Big5 and compares the exact
 * bytes. Functions that fill a caller's buffer return the size written with its terminating zero,
 * or 0 on failure, and a null buffer of size 0 asks for the size needed. Functions that fill a
 * string object replace its content on success. Null input is tested throughout, because the
 * functions do not all treat it alike.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/TextConvert.h"

namespace {

// The same two characters take six bytes in UTF-8 and four in GBK or Big5. They are spelled as
// byte values so that the encoding of the source text cannot change them.
const char kChineseUtf8[] = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文
const char kChineseGbk[] = "\xD6\xD0\xCE\xC4";
const char kChineseBig5[] = "\xA4\xA4\xA4\xE5";
const char kSimplifiedGbk[] = "\xBC\xF2\xCC\xE5";    // 简体
const char kTraditionalBig5[] = "\xC2\xB2\xC5\xE9";  // 簡體

TEST(Utf8Wide, ConvertsChineseBothWays) {
    std::wstring wide;
    ASSERT_TRUE(Utf8ToWide(kChineseUtf8, wide));
    EXPECT_EQ(wide, L"中文");
    std::string utf8 = "old";
    // The last character lies beyond U+FFFF and takes four bytes in UTF-8. The old content must be
    // replaced and not added to.
    ASSERT_TRUE(WideToUtf8(L"中文 ok \U0001F600", utf8));
    EXPECT_EQ(utf8, std::string(kChineseUtf8) + " ok \xF0\x9F\x98\x80");

    wchar_t* allocated = Utf8ToWideAlloc(kChineseUtf8);
    ASSERT_NE(allocated, nullptr);
    EXPECT_STREQ(allocated, L"中文");
    // The caller owns the returned array and must free it with delete[].
    delete[] allocated;
}

// Empty text is a valid conversion that clears the output, while null is a failure that leaves it
// as it was.
TEST(Utf8Wide, EmptyConvertsAndNullFailsLeavingTheOutput) {
    std::wstring wide = L"kept";
    EXPECT_TRUE(Utf8ToWide("", wide));
    EXPECT_EQ(wide, L"");
    wide = L"kept";
    EXPECT_FALSE(Utf8ToWide(nullptr, wide));
    EXPECT_EQ(wide, L"kept");
    std::string utf8 = "kept";
    EXPECT_FALSE(WideToUtf8(nullptr, utf8));
    EXPECT_EQ(utf8, "kept");
    EXPECT_EQ(Utf8ToWideAlloc(nullptr), nullptr);
}

TEST(Utf8Wide, InvalidBytesBecomeReplacementCharacters) {
    std::wstring wide;
    // The literal is split after \xFF because a hexadecimal escape takes in every digit that
    // follows, and "b" is one.
    ASSERT_TRUE(
        Utf8ToWide("a\xFF"
                   "b\xE4\xB8",
                   wide));
    // Only the start is checked: how many replacement characters the cut-off sequence at the end
    // gives is left open.
    ASSERT_GE(wide.size(), 3u);
    EXPECT_EQ(wide.front(), L'a');
    EXPECT_EQ(wide[1], L'\xFFFD');
    EXPECT_EQ(wide[2], L'b');
}

TEST(Utf8ToWideBuffer, FieldBufferTakesTextsUpTo2046CharactersAndDropsLongerOnesWhole) {
    wchar_t buffer[kFieldBufferChars];
    struct Case {
        size_t characters;
        int result;
    };
    // The result counts the terminating zero, so 2046 characters give 2047. One character more is
    // refused and not shortened.
    const Case cases[] = {{0, 1}, {1, 2}, {2046, 2047}, {2047, 0}, {5000, 0}};
    for (const Case& c : cases) {
        std::string text;
        for (size_t i = 0; i < c.characters; ++i) {
            text += "\xE4\xB8\xAD";  // three bytes each, so byte counts cannot pass for characters
        }
        // The filling makes any write visible, so a refused text can be shown to leave both ends
        // of the buffer alone.
        std::fill(std::begin(buffer), std::end(buffer), L'#');
        int written = Utf8ToWideBuffer(text.c_str(), buffer, kFieldBufferChars);
        EXPECT_EQ(written, c.result) << c.characters;
        if (written > 0) {
            EXPECT_EQ(std::wstring(buffer), std::wstring(c.characters, L'中'));
        } else {
            EXPECT_EQ(buffer[0], L'#') << "a dropped text leaves the buffer untouched";
            EXPECT_EQ(buffer[kFieldBufferChars - 1], L'#');
        }
    }
    EXPECT_EQ(Utf8ToWideBuffer(nullptr, buffer, kFieldBufferChars), 0);
    EXPECT_EQ(Utf8ToWideBuffer("x", buffer, 0), 0);
    EXPECT_EQ(Utf8ToWideBuffer("x", nullptr, 10), 0);
}

TEST(WideToGbk, SizeQueryExactBufferAndOneByteShort) {
    // Two characters of two bytes each and the terminating zero make 5.
    EXPECT_EQ(WideToGbk(L"中文", nullptr, 0), 5);
    char exact[5];
    ASSERT_EQ(WideToGbk(L"中文", exact, sizeof(exact)), 5);
    EXPECT_STREQ(exact, kChineseGbk);
    char small[4] = {'#', '#', '#', '#'};
    // The four bytes of text would fit but the zero would not, so the call fails and writes
    // nothing.
    EXPECT_EQ(WideToGbk(L"中文", small, sizeof(small)), 0);
    EXPECT_EQ(small[0], '#');
    EXPECT_EQ(WideToGbk(nullptr, exact, sizeof(exact)), 0);
}

TEST(WideToBig5, ConvertsAndMarksUnmappedCharacters) {
    char big5[16];
    ASSERT_EQ(WideToBig5(L"中文", big5, sizeof(big5)), 5);
    EXPECT_STREQ(big5, kChineseBig5);
    // A simplified-only character has no Big5 code: it becomes the default character.
    ASSERT_GT(WideToBig5(L"简", big5, sizeof(big5)), 0);
    EXPECT_STREQ(big5, "?");
}

TEST(GbkToTraditionalBig5, MapsSimplifiedCharactersToTraditionalOnes) {
    // Both scripts use two bytes per character here, so the size stays 5 although the characters
    // themselves change.
    int needed = GbkToTraditionalBig5(kSimplifiedGbk, nullptr, 0);
    EXPECT_EQ(needed, 5);
    char big5[16];
    ASSERT_EQ(GbkToTraditionalBig5(kSimplifiedGbk, big5, sizeof(big5)), 5);
    EXPECT_STREQ(big5, kTraditionalBig5);
    char small[4];
    EXPECT_EQ(GbkToTraditionalBig5(kSimplifiedGbk, small, sizeof(small)), 0);
    EXPECT_EQ(GbkToTraditionalBig5(nullptr, big5, sizeof(big5)), 0);
}

// The machine's ANSI code page here is GBK.
TEST(WideToAnsi, UsesTheAnsiCodePage) {
    EXPECT_EQ(WideToAnsi(L"中文", nullptr, 0), 5);
    char ansi[8];
    ASSERT_EQ(WideToAnsi(L"中文", ansi, sizeof(ansi)), 5);
    EXPECT_STREQ(ansi, kChineseGbk);
    EXPECT_EQ(WideToAnsiString(L"中文"), kChineseGbk);
    EXPECT_EQ(WideToAnsiString(L""), "");
    EXPECT_EQ(WideToAnsiString(nullptr), "");
    std::wstring longText(10000, L'发');
    // 10000 characters of two bytes each give 20000. The string's size leaves out the terminating
    // zero, and long text is not cut.
    EXPECT_EQ(WideToAnsiString(longText.c_str()).size(), 20000u);
}

TEST(AnsiToUtf8, ConvertsFromTheFileSystemCodePage) {
    std::string utf8 = "old";
    EXPECT_EQ(AnsiToUtf8String(kChineseGbk, utf8), 1);
    EXPECT_EQ(utf8, kChineseUtf8);
    EXPECT_EQ(AnsiToUtf8String("", utf8), 1);
    EXPECT_EQ(utf8, "");
    utf8 = "old";
    // Null counts as empty text here: the call returns 1 and clears the output. AnsiToWide below
    // fails on null and keeps the output.
    EXPECT_EQ(AnsiToUtf8String(nullptr, utf8), 1);
    EXPECT_EQ(utf8, "");

    std::wstring wide;
    ASSERT_TRUE(AnsiToWide(kChineseGbk, wide));
    EXPECT_EQ(wide, L"中文");
    EXPECT_FALSE(AnsiToWide(nullptr, wide));
    EXPECT_EQ(wide, L"中文");
}

// The user-defined code becomes the private character U+E000 and turns back into the same two
// bytes. Three characters of two bytes and the zero make 7.
TEST(AnsiToWide, AUserDefinedCharacterKeepsTheTextAfterIt) {
    std::wstring wide;
    ASSERT_TRUE(AnsiToWide("\xAA\xA1\xD6\xD0\xB9\xFA", wide));  // a user-defined code, then 中国
    EXPECT_EQ(wide, L"\xE000中国");
    char gbk[8];
    ASSERT_EQ(WideToGbk(wide.c_str(), gbk, sizeof(gbk)), 7);
    EXPECT_STREQ(gbk, "\xAA\xA1\xD6\xD0\xB9\xFA");
    // A tag character has no GBK form: it takes the default character rather than vanishing.
    const wchar_t tagged[] = {static_cast<wchar_t>(0xE0001), L'a', 0};
    ASSERT_EQ(WideToGbk(tagged, gbk, sizeof(gbk)), 3);
    EXPECT_STREQ(gbk, "?a");
}

}  // namespace
