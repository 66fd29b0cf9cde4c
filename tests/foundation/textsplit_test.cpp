/*
 * Runs the text splitters and the two parsers for number lists and hotkeys through tables of
 * inputs and expected parts. The splitters clear the output, fill it and return how many items it
 * then holds. Outputs start with stale or opposite values, so a function that left one unwritten
 * would be caught.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/TextSplit.h"

// "a,,b," gives "a", "" and "b" when empty parts are kept: the gap in the middle counts, but
// nothing is added after the last comma. An empty part at the start is kept too. An empty
// separator gives no parts at all, not the whole text.
TEST(SplitStringA, KeepsEmptyPartsOnlyWhenAskedAndNeverATrailingOne) {
    const struct {
        const char* text;
        const char* separator;
        bool keepEmpty;
        std::vector<std::string> parts;
    } cases[] = {
        {"a,,b,", ",", false, {"a", "b"}},
        {"a,,b,", ",", true, {"a", "", "b"}},
        {",a", ",", true, {"", "a"}},
        {",a", ",", false, {"a"}},
        {"a + b + c", " + ", false, {"a", "b", "c"}},
        {"abc", ",", false, {"abc"}},
        {"", ",", true, {}},
        {"a,b", "", true, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> out = {"stale"};
        EXPECT_EQ(SplitStringA(c.text, c.separator, out, c.keepEmpty), static_cast<int>(c.parts.size()))
            << c.text;
        EXPECT_EQ(out, c.parts) << c.text;
    }
}

TEST(SplitStringW, SplitsWideText) {
    std::vector<std::wstring> out;
    // The output comes first here, unlike in SplitStringA.
    EXPECT_EQ(SplitStringW(out, L"张,,三", L",", true), 3);
    EXPECT_EQ(out, (std::vector<std::wstring>{L"张", L"", L"三"}));
}

TEST(SplitStringToSet, CountsDistinctItems) {
    std::set<std::string> out = {"stale"};
    // The text has three parts, but "b" occurs twice and the set holds it once, so the result is
    // 2.
    EXPECT_EQ(SplitStringToSet("b,a,b", ",", out, false), 2);
    EXPECT_EQ(out, (std::set<std::string>{"a", "b"}));
}

TEST(SplitByCommas, FallsBackToFullWidthCommaFromFifteenBytes) {
    // The full-width comma is 3 bytes: 4 + 3 + 7 = 14 bytes, then 5 + 3 + 7 = 15.
    std::set<std::string> out;
    // At 14 bytes the full-width comma is not looked for, so the whole text is one item.
    EXPECT_EQ(SplitByCommas("1234，6789012", out), 1);
    EXPECT_EQ(SplitByCommas("12345，6789012", out), 2);
    EXPECT_EQ(out, (std::set<std::string>{"12345", "6789012"}));
    // The ordinary comma has no such minimum: three bytes are enough.
    EXPECT_EQ(SplitByCommas("1,2", out), 2);
}

// Lengths of 6 and 11 pass, 5 and 12 do not. Empty items are skipped, so an empty list is valid.
// The full-width case has 6 + 3 + 7 = 16 bytes, enough for that comma to be recognised.
TEST(IsNumberList, ItemsMustBeSixToElevenDigits) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"12345", false},         {"123456", true},
        {"12345678901", true},    {"123456789012", false},
        {"123456,7654321", true}, {"123456，7654321", true},
        {"123456,12a456", false}, {"", true},
        {"123456,,654321", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsNumberList(c.text), c.valid) << c.text;
    }
}

// Parts are separated by " + " with its spaces, so "Ctrl+A" is one part and becomes the key as a
// whole. Modifier names are matched by exact case: "ctrl" sets no flag yet still counts as a part.
// If several keys are given the last one wins, so "Ctrl + W + X" yields X.
TEST(ParseHotkeyText, FlagsKeyAndPartCount) {
    const struct {
        const wchar_t* text;
        int parts;
        bool ctrl, shift, alt, hasKey;
        const wchar_t* key;
    } cases[] = {
        {L"Ctrl + Alt + A", 3, true, false, true, true, L"A"},
        {L"Ctrl + Shift + Q", 3, true, true, false, true, L"Q"},
        {L"Ctrl+A", 1, false, false, false, true, L"Ctrl+A"},
        {L"ctrl + A", 2, false, false, false, true, L"A"},
        {L"Ctrl + W + X", 3, true, false, false, true, L"X"},
        {L"无", 0, false, false, false, false, L""},
        {L"", 0, false, false, false, false, L""},
        {L"Ctrl + ", 1, true, false, false, false, L""},
    };
    for (const auto& c : cases) {
        // All flags start as true, so each false in the table proves that the function wrote it.
        bool ctrl = true, shift = true, alt = true, hasKey = true;
        std::wstring key = L"stale";
        EXPECT_EQ(ParseHotkeyText(c.text, &ctrl, &shift, &alt, &hasKey, key), c.parts) << c.text;
        EXPECT_EQ(ctrl, c.ctrl) << c.text;
        EXPECT_EQ(shift, c.shift) << c.text;
        EXPECT_EQ(alt, c.alt) << c.text;
        EXPECT_EQ(hasKey, c.hasKey) << c.text;
        EXPECT_EQ(key, c.key) << c.text;
    }
}
