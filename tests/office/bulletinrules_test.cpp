// The bulletin rules the windows build on: receivers, receipt counts, paging and the export page.
#include <gtest/gtest.h>

#include "office/CBulletinRules.h"

namespace {

using Button = CBulletinRules::PageButton;

// Checks the bulletin rules as plain functions of text and numbers, without a window or a store.
// Receiver ids travel as text with a comma after each id, the form that MemberString builds and
// CountReceipts takes apart. Counting and paging run through tables of cases.
TEST(BulletinRules, MemberStringListsInsideThenOutsideAscendingEachWithAComma) {
    // Ids are sorted as numbers within each group, so 3 comes before 12, and the outside group
    // follows the inside one.
    EXPECT_EQ(CBulletinRules::MemberString({12, 3}, {500}), "3,12,500,");
    EXPECT_EQ(CBulletinRules::MemberString({}, {}), "");
}

// Ids are compared as text here, so "12" comes before "3". The percentage is cut, not rounded: 3
// of 8 is 37.5 and shows as 37%. No receivers gives 0% instead of a division by zero.
TEST(BulletinRules, ReceiptsCountInTextOrderAndKeepConfirmationsFromStrangers) {
    struct Case {
        const char* receivers;
        const char* confirmed;
        std::vector<std::string> yes;
        std::vector<std::string> no;
        const wchar_t* count;
    } cases[] = {
        {"3,12,7,", "12,", {"12"}, {"3", "7"}, L"1/3 (33%)"},
        {"3,12,7,", "", {}, {"12", "3", "7"}, L"0/3 (0%)"},
        {"1,2,3,4,5,6,7,8,", "1,2,3,", {"1", "2", "3"}, {"4", "5", "6", "7", "8"}, L"3/8 (37%)"},
        {"", "", {}, {}, L"0/0 (0%)"},
        // Empty parts and repeats count once; an id outside the receivers still counts as confirmed.
        {",,5,5,", "9,", {"9"}, {"5"}, L"1/1 (100%)"},
    };
    for (const Case& c : cases) {
        const CBulletinRules::Tally tally = CBulletinRules::CountReceipts(c.receivers, c.confirmed);
        EXPECT_EQ(tally.confirmed, c.yes) << c.receivers << " / " << c.confirmed;
        EXPECT_EQ(tally.unconfirmed, c.no) << c.receivers << " / " << c.confirmed;
        EXPECT_EQ(tally.countText, c.count) << c.receivers << " / " << c.confirmed;
    }
}

TEST(BulletinRules, PagesOfFiftyAndWhatEachButtonLoads) {
    EXPECT_EQ(CBulletinRules::PageCount(0), 0);
    EXPECT_EQ(CBulletinRules::PageCount(100), 2);
    // 120 rows fill two pages of 50 and leave 20 for a third.
    EXPECT_EQ(CBulletinRules::PageCount(120), 3);
    // The range runs from first up to but not including end, and end stops at the total: page 3 of
    // 120 rows loads 100 to 120. Pages count from 1.
    struct Case {
        Button button;
        int total, page;
        bool acts;
        int first, end, next;
    } cases[] = {
        {Button::Last, 120, 1, true, 100, 120, 3},    {Button::Last, 100, 1, true, 50, 100, 2},
        {Button::Next, 120, 3, false, 0, 0, 0},       {Button::Next, 120, 2, true, 100, 120, 3},
        {Button::Previous, 120, 3, true, 50, 100, 2}, {Button::Previous, 120, 1, false, 0, 0, 0},
        {Button::First, 120, 1, false, 0, 0, 0},      {Button::First, 30, 2, true, 0, 30, 1},
        {Button::Last, 0, 1, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const CBulletinRules::PageLoad load = CBulletinRules::Turn(c.button, c.total, c.page);
        EXPECT_EQ(load.acts, c.acts) << c.total << " " << c.page;
        // When a button does nothing, the other fields are not checked, so the zeros in those rows
        // are only fillers.
        if (c.acts) {
            EXPECT_EQ(load.first, c.first);
            EXPECT_EQ(load.end, c.end);
            EXPECT_EQ(load.page, c.next);
        }
    }
}

TEST(BulletinRules, BlanksAroundTheTextGo) {
    // The ideographic space U+3000 and the tab count as blanks too.
    EXPECT_EQ(CBulletinRules::TrimSpaces(L"\u3000 标题 \t"), L"标题");
    EXPECT_EQ(CBulletinRules::TrimSpaces(L"   "), L"");
}

TEST(BulletinRules, TemplatePlaceholdersAreReplacedEverywhereInTheirOrder) {
    const std::wstring page = L"{\"title\"}|{\"sender\"}|{\"timer\"}|{\"recver\"}|{\"content\"}|{\"title\"}";
    // The title placeholder stands at both ends of the page, which shows that a replacement does
    // not stop at the first match.
    EXPECT_EQ(CBulletinRules::FillTemplate(page, L"T", L"S", L"2024-03-02 09:05", L"R", L"<b>C</b>"),
              L"T|S|2024-03-02 09:05|R|<b>C</b>|T");
    // A title holding a later placeholder is replaced again by it.
    EXPECT_EQ(CBulletinRules::FillTemplate(L"{\"title\"}", L"x{\"sender\"}", L"S", L"", L"", L""), L"xS");
}

}  // namespace
