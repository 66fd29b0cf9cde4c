// The stock import's rules without a window: cell checks, grid texts and refusals, the upload file and
// the auto-refresh schedule.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "trade/upload/CKuRefreshSchedule.h"
#include "trade/upload/CStockFields.h"
#include "trade/upload/CStoreGridRules.h"
#include "trade/upload/CStoreUploadFile.h"

namespace {

// Checks the rules of the import on plain values, comparing exact message texts and file bytes.
// Cell checks, grid texts and the upload file are functions of their arguments alone. The schedule
// keeps state between checks: Fixed and Interval build its settings, LocalAt makes the clock
// times, and DueMinutes walks one schedule object through the hours of a day. The last test calls
// Check directly to try late wakes and a clock that goes back.
TEST(StockFields, CellChecks) {
    // The expected text also settles which rule speaks first: four CJK characters as a price break
    // both the length and the digit rule, and the length message wins. `12345678.90` fails by one,
    // with 11 bytes. An empty price passes, an empty quantity does not.
    struct Case {
        int field;
        std::wstring text;
        std::wstring error;
    } cases[] = {
        {0, L"L", L"型号错误(字符长度2-64之间)"},
        {0, L"LM", L""},
        {0, std::wstring(64, L'型'), L""},
        {0, std::wstring(65, L'a'), L"型号错误(字符长度2-64之间)"},
        // A character beyond the basic plane counts as two.
        {0, std::wstring(32, static_cast<wchar_t>(0x1F600)), L""},
        {0, std::wstring(33, static_cast<wchar_t>(0x1F600)), L"型号错误(字符长度2-64之间)"},
        {1, L"", L""},
        {1, std::wstring(33, L'b'), L"品牌错误(字符长度0-32之间)"},
        {3, L"12", L""},
        {3, L"1234567890", L""},
        {3, L"12345678901", L"入库数量错误(必需为数字且不超过10位)"},
        {3, L"12.5", L"入库数量错误(必需为数字且不超过10位)"},
        {3, L"", L"入库数量错误(必需为数字且不超过10位)"},
        {3, L"１２", L"入库数量错误(必需为数字且不超过10位)"},  // only ASCII digits
        {9, L"", L""},
        {9, L"123456.789", L""},
        {9, L"12345678.90", L"采购价（含税）错误(字符长度0-10之间)"},
        {9, L"12,5", L"采购价（含税）错误(必需由数字或点组成)"},
        {10, L"1,2", L"采购价（未税）错误(必需由数字或点组成)"},
        {11, L"a", L"销售定价错误(必需由数字或点组成)"},
        {12, std::wstring(11, L'1'), L"建议销售价错误(字符长度0-10之间)"},
        // Prices count UTF-8 bytes: four CJK characters are twelve.
        {12, L"一二三四", L"建议销售价错误(字符长度0-10之间)"},
        {7, std::wstring(17, L'y'), L"年份（批号）错误(字符长度0-16之间)"},
        {16, std::wstring(128, L'注'), L""},
        {16, std::wstring(129, L'注'), L"备注错误(字符长度0-128之间)"},
        {17, std::wstring(65, L't'), L"标记错误(字符长度0-64之间)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CStockFields::Validate(c.text, c.field), c.error)
            << "field " << c.field << " length " << c.text.size();
    // The name has half-width brackets while the error texts above have full-width ones, so one
    // cannot be built from the other.
    EXPECT_STREQ(CStockFields::Name(7), L"年份(批号)");
    EXPECT_STREQ(CStockFields::TickBox(17), L"chkTag");
}

TEST(StoreGridRules, ImportedTextsAndPastedLines) {
    // One `.0` at the end is dropped if what stands before it is made of digits and dots, even
    // when that is no valid number, as in `1.5.0`. A letter keeps the text whole, and `12.00` does
    // not end in `.0`.
    EXPECT_EQ(CStoreGridRules::CellText(L"12.0"), L"12");
    EXPECT_EQ(CStoreGridRules::CellText(L".0"), L"");
    EXPECT_EQ(CStoreGridRules::CellText(L"1.5.0"), L"1.5");
    EXPECT_EQ(CStoreGridRules::CellText(L"A1.0"), L"A1.0");
    EXPECT_EQ(CStoreGridRules::CellText(L"12.00"), L"12.00");
    using Lines = std::vector<std::vector<std::wstring>>;
    // The blank line is skipped and the tab at the end of a line opens no further cell, but an
    // empty cell between two others stays, so later cells keep their columns.
    EXPECT_EQ(CStoreGridRules::SplitPasted(L"a\tb\r\n\r\nc\t\td\t\r\n"),
              (Lines{{L"a", L"b"}, {L"c", L"", L"d"}}));
    // A line holding just a tab is not blank: it gives a row with one empty cell.
    EXPECT_EQ(CStoreGridRules::SplitPasted(L"\t\r\nx"), (Lines{{L""}, {L"x"}}));
    EXPECT_TRUE(CStoreGridRules::SplitPasted(L"").empty());
}

TEST(StoreGridRules, RefusalsDuplicatesAndTexts) {
    // The arguments are new rows, columns and rows already waiting. 480 and 21 make 501, one too
    // many; the next line lands on exactly 500 and passes.
    EXPECT_EQ(CStoreGridRules::Refusal(21, 3, 480), L"单次最多导入500行，已有480行待导入数据，还可添加20行");
    EXPECT_EQ(CStoreGridRules::Refusal(20, 18, 480), L"");
    EXPECT_EQ(CStoreGridRules::Refusal(1, 19, 0), L"最多导入18列数据");
    // -1 marks a column without a field and may repeat. Field 0 is a real field, so "no duplicate"
    // is also told by -1.
    EXPECT_EQ(CStoreGridRules::DuplicateField({-1, 3, -1, 0, 3}), 3);
    EXPECT_EQ(CStoreGridRules::DuplicateField({-1, -1, 0, 3}), -1);
    EXPECT_EQ(CStoreGridRules::RowStateText(2, false), L"2|<c #FF0000>验证出错</c>");
    EXPECT_EQ(CStoreGridRules::ErrorItemText(1, 2, L"x"), L"<c #FF0000>1行2列x</c>");
    // Only a count of rows taken is a success; no answer and unknown answers are failures.
    struct Case {
        std::wstring answer;
        std::wstring shown;
    } cases[] = {{L"-2", L"库存空间不足"}, {L"-1", L"导入失败"},
                 {L"", L"导入失败"},       {L"<html>error</html>", L"导入失败"},
                 {L"0", L"导入成功"},      {L"37", L"导入成功"}};
    for (const Case& c : cases)
        EXPECT_EQ(CStoreGridRules::UploadOutcome(c.answer), c.shown)
            << std::string(c.answer.begin(), c.answer.end());
}

TEST(StoreUploadFile, LayoutAndEscapes) {
    // The first line carries the field numbers. The separator closes every cell, the last one
    // included, so an empty cell is a bare separator. The text is UTF-8, three bytes for each of
    // these characters.
    EXPECT_EQ(CStoreUploadFile::Build({0, 3}, {{L"LM358", L"12"}, {L"型号", L""}}),
              "0{$}3{$}\r\nLM358{$}12{$}\r\n\xE5\x9E\x8B\xE5\x8F\xB7{$}{$}\r\n");
    // The cells hold what has a meaning in the file: a separator, the escape character, a line
    // break and an unfinished separator. They must come back unchanged, with the field numbers as
    // row 0.
    const std::vector<std::vector<std::wstring>> rows = {{L"a{$}b", L"back\\slash", L"two\r\nlines", L"{$"}};
    std::vector<std::vector<std::wstring>> read;
    ASSERT_TRUE(CStoreUploadFile::Parse(CStoreUploadFile::Build({0, 1, 2, 16}, rows), read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], (std::vector<std::wstring>{L"0", L"1", L"2", L"16"}));
    EXPECT_EQ(read[1], rows[0]);
    // Parse refuses a line that no separator closes, and a file whose last escape has nothing
    // after it.
    EXPECT_FALSE(CStoreUploadFile::Parse("0{$}\r\nno separator\r\n", read));
    EXPECT_FALSE(CStoreUploadFile::Parse("0{$}\r\nends in escape\\", read));
}

st_AutoRefresh Fixed(std::initializer_list<std::pair<int, int>> times) {
    st_AutoRefresh s;
    s.Type = 0;
    s.IsRun = 1;
    int* slots[6][2] = {{&s.Hour1, &s.Minute1}, {&s.Hour2, &s.Minute2}, {&s.Hour3, &s.Minute3},
                        {&s.Hour4, &s.Minute4}, {&s.Hour5, &s.Minute5}, {&s.Hour6, &s.Minute6}};
    // Unused slots repeat the first time.
    for (int i = 0; i < 6; ++i) {
        // Past the end of the list the index stays on its last entry: 8:00, 8:00, 15:30 puts 15:30
        // into slots 4 to 6. The list needs at least one time.
        const auto& t = *(times.begin() + std::min<size_t>(static_cast<size_t>(i), times.size() - 1));
        *slots[i][0] = t.first;
        *slots[i][1] = t.second;
    }
    return s;
}

st_AutoRefresh Interval(int hour, int minute, int every) {
    st_AutoRefresh s;
    s.Type = 1;
    s.IsRun = 1;
    s.InterHour = hour;
    s.InterMinute = minute;
    s.InterTime = every;
    return s;
}

// Local seconds of a day of 2026 at the time, in the test's time zone.
int64_t LocalAt(int day, int hour, int minute) {
    struct tm t {};
    // Years count from 1900 and months from 0, so this is March 2026. An hour of 24 is carried
    // over to midnight of the next day, which DueMinutes uses as its end.
    t.tm_year = 126;
    t.tm_mon = 2;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&t));
}

// The minutes of a day (as "H:MM") at which a check once a minute finds the schedule due.
std::vector<std::string> DueMinutes(const st_AutoRefresh& schedule, int fromHour, int toHour, int day = 10) {
    // One object serves the whole walk, so a time that was found due once must not be found again
    // in a later minute.
    CKuRefreshSchedule due(schedule);
    std::vector<std::string> found;
    for (int64_t t = LocalAt(day, fromHour, 0); t < LocalAt(day, toHour, 0); t += 60) {
        if (due.Check(t)) {
            struct tm local {};
            const time_t at = static_cast<time_t>(t);
            localtime_r(&at, &local);
            found.push_back(std::to_string(local.tm_hour) + ":" + (local.tm_min < 10 ? "0" : "") +
                            std::to_string(local.tm_min));
        }
    }
    return found;
}

TEST(KuRefreshSchedule, DueTimes) {
    using V = std::vector<std::string>;
    // 8:00 stands in two slots and 15:30 in four, yet each is due once.
    EXPECT_EQ(DueMinutes(Fixed({{8, 0}, {8, 0}, {15, 30}}), 0, 24), (V{"8:00", "15:30"}));
    // The start itself is not due; the first time comes one interval later, 8:30 plus 40 minutes.
    // The next after 10:30 would be 11:10, outside the hours walked.
    EXPECT_EQ(DueMinutes(Interval(8, 30, 40), 0, 11), (V{"9:10", "9:50", "10:30"}));
    // 23:50 plus 20 minutes falls after midnight, so this schedule has no due time on any day.
    EXPECT_EQ(DueMinutes(Interval(23, 50, 20), 0, 24), V{});
    // The interval starts again each day: nothing before its start hour.
    EXPECT_FALSE(CKuRefreshSchedule::IsDue(Interval(8, 30, 40), 0, 10));
    EXPECT_FALSE(CKuRefreshSchedule::IsDue(Interval(8, 30, 40), 8, 30));
    const st_AutoRefresh defaults = CKuRefreshSchedule::Defaults();
    EXPECT_EQ(defaults.Type, 1);
    EXPECT_EQ(defaults.InterTime, 120);
    EXPECT_EQ(defaults.IsRun, 0);
    EXPECT_EQ(defaults.Hour5, 15);
}

TEST(KuRefreshSchedule, ALateWakeSendsLateAndAClockSetBackSendsNothingTwice) {
    CKuRefreshSchedule due(Fixed({{9, 0}}));
    EXPECT_FALSE(due.Check(LocalAt(10, 8, 59) + 30));
    // The wake came 70 s after the last: 9:00 was slept through, and is sent now.
    EXPECT_TRUE(due.Check(LocalAt(10, 9, 1) + 10));
    EXPECT_FALSE(due.Check(LocalAt(10, 9, 2)));
    // The clock set back over 9:00 does not send it again.
    EXPECT_FALSE(due.Check(LocalAt(10, 8, 58)));
    EXPECT_FALSE(due.Check(LocalAt(10, 9, 0)));
    // After the step back to 8:58 the hour of 9:00 is passed a second time. Knowing just the
    // previous check would not be enough to refuse it; the schedule has to remember what was
    // already sent.
    EXPECT_FALSE(due.Check(LocalAt(10, 9, 3)));
}

}  // namespace
