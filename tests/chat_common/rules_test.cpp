// The pure rules of the chat base: history paging, header and time texts, the search split, the
// rewrite of received sources, link texts and the shell parameter of a path.
#include <gtest/gtest.h>

#include "../chat/ChatFixtures.h"
#include "chat/CChatMarkup.h"
#include "chat/ChatHistoryPager.h"
#include "chat/ChatMessageText.h"

namespace {

using Pager = ChatHistoryPager;

// Pages hold 50 rows and count from 1, while a range counts rows from 0 and excludes its end. So
// 120 rows make pages of 50, 50 and 20, and exactly 100 rows make two pages with no empty third.
TEST(ChatHistoryPager, HundredTwentyRowsInThreePages) {
    const int count = 120;
    EXPECT_EQ(Pager::PageCount(count), 3);
    EXPECT_EQ(Pager::PageCount(100), 2);
    EXPECT_EQ(Pager::PageCount(0), 0);
    Pager::Range r;
    // Page -1 means that nothing is shown yet, which is when the first page may be asked for. With
    // page 1 already shown the same call returns false.
    ASSERT_TRUE(Pager::FirstPage(count, -1, r));
    EXPECT_EQ(r.first, 0);
    EXPECT_EQ(r.end, 50);
    EXPECT_FALSE(Pager::FirstPage(count, 1, r));
    // The page argument is the one now shown, not the one wanted: stepping on from page 1 gives
    // rows 50 to 100, which is page 2.
    ASSERT_TRUE(Pager::NextPage(count, 1, r));
    EXPECT_EQ(r.first, 50);
    EXPECT_EQ(r.end, 100);
    // The last range stops at the row count, 120, instead of running on to 150.
    ASSERT_TRUE(Pager::NextPage(count, 2, r));
    EXPECT_EQ(r.first, 100);
    EXPECT_EQ(r.end, 120);
    EXPECT_FALSE(Pager::NextPage(count, 3, r));
    // Going back from the short page 3 gives a full page 2 again, the same range that the step
    // forward from page 1 gave.
    ASSERT_TRUE(Pager::PreviousPage(count, 3, r));
    EXPECT_EQ(r.first, 50);
    EXPECT_EQ(r.end, 100);
    EXPECT_FALSE(Pager::PreviousPage(count, 1, r));
    ASSERT_TRUE(Pager::LastPage(count, r));
    EXPECT_EQ(r.first, 100);
    EXPECT_EQ(r.end, 120);
    // Nothing stored, or nothing shown yet: no step reaches outside the rows.
    EXPECT_FALSE(Pager::LastPage(0, r));
    EXPECT_FALSE(Pager::NextPage(count, -1, r));
    EXPECT_FALSE(Pager::FirstPage(0, -1, r));
}

// The first and up buttons need a page before the shown one, down and tail a page after it. With
// 120 rows page 2 has both, while 30 rows fill one page and leave all four off.
TEST(ChatHistoryPager, ButtonStates) {
    struct Case {
        int count, page;
        bool first, up, down, tail;
    } cases[] = {
        {120, 1, false, false, true, true},  {120, 2, true, true, true, true},
        {120, 3, true, true, false, false},  {30, 1, false, false, false, false},
        {0, -1, false, false, false, false}, {120, -1, false, false, false, false},
    };
    for (const Case& c : cases) {
        Pager::Buttons b = Pager::ButtonStates(c.count, c.page);
        SCOPED_TRACE(testing::Message() << c.count << " rows, page " << c.page);
        EXPECT_EQ(b.first, c.first);
        EXPECT_EQ(b.up, c.up);
        EXPECT_EQ(b.down, c.down);
        EXPECT_EQ(b.tail, c.tail);
        // Deleting everything stays enabled in each of these cases, even with no rows or no page
        // shown.
        EXPECT_TRUE(b.deleteAll);
    }
}

// Gives 12:05:09 local time on 7 March 2026. The year counts from 1900 and the month from 0, so 2
// is March; -1 for daylight saving leaves that decision to mktime.
int64_t LocalNoon() {
    tm day{};
    day.tm_year = 2026 - 1900;
    day.tm_mon = 2;
    day.tm_mday = 7;
    day.tm_hour = 12;
    day.tm_min = 5;
    day.tm_sec = 9;
    day.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&day));
}

TEST(ChatMessageText, TimeTexts) {
    const int64_t now = LocalNoon();
    // An hour earlier is still the same day, so the time stands alone. A day earlier, or 365 days
    // later, the date is written in front.
    EXPECT_EQ(ChatMessageText::ReceivedTimeText(now - 3600, now), L"11:05:09");
    EXPECT_EQ(ChatMessageText::ReceivedTimeText(now - 86400, now), L"2026-03-06 12:05:09");
    EXPECT_EQ(ChatMessageText::ReceivedTimeText(now + 86400 * 365, now), L"2027-03-07 12:05:09");
    EXPECT_EQ(ChatMessageText::OwnTimeText(now), L"12:05:09");
    EXPECT_EQ(ChatMessageText::HistoryTimeText(now), L"2026-03-07 12:05:09");
}

TEST(ChatMessageText, Headers) {
    const std::wstring name = L"张三";
    EXPECT_EQ(ChatMessageText::MessageHeader(&name, 7, L"10:00:00"), L"张三 10:00:00\r\n");
    // Without a name the sender's number takes its place in the header.
    EXPECT_EQ(ChatMessageText::MessageHeader(nullptr, 777, L"10:00:00"), L"777 10:00:00\r\n");
    EXPECT_EQ(ChatMessageText::HistoryHeader(name, L"t"), L"张三  t\r\n");
}

// The split stops at the first match, so the second Hello remains in the text after it. When
// nothing matches in the exact letter case, the whole text comes back as the part before.
TEST(ChatMessageText, SearchSplitIsCaseSensitive) {
    ChatMessageText::SearchSplit s = ChatMessageText::SplitAtFirstMatch(L"a Hello b Hello", L"Hello");
    ASSERT_TRUE(s.found);
    EXPECT_EQ(s.before, L"a ");
    EXPECT_EQ(s.match, L"Hello");
    EXPECT_EQ(s.after, L" b Hello");
    s = ChatMessageText::SplitAtFirstMatch(L"a hello b", L"Hello");
    EXPECT_FALSE(s.found);
    EXPECT_EQ(s.before, L"a hello b");
}

class SourceRewrite : public fixtures::ChatTest {};

TEST_F(SourceRewrite, OnlyTokenSourcesChange) {
    const std::wstring address = L"http://files.example/p/abc";
    const std::map<std::wstring, std::wstring> files = {{address, L"/u/Image/abc.png"},
                                                        {L"http://v/x.spx", L"/u/Audio/x.spx.spx"}};
    // The same address appears as plain text, in two picture tokens and behind a doubled slash,
    // which is an escaped slash and so not a token. Just the two tokens change. In the voice token
    // the source is replaced and the 7 after the bar is kept.
    const std::wstring markup = L"see " + address + L" /c[\"" + address + L"\"] again /c[\"" + address +
                                L"\"] //c[\"" + address + L"\"] /a[http://v/x.spx|7] [!5]";
    EXPECT_EQ(ChatMessageText::ReplaceMediaSources(markup, faces, files),
              L"see " + address + L" /c[\"/u/Image/abc.png\"] again /c[\"/u/Image/abc.png\"] //c[\"" +
                  address + L"\"] /a[/u/Audio/x.spx.spx|7] [!5]");
    // A source inside a face token's payload, or an address not downloaded, is not rewritten; a path on
    // the sender's machine is stored as the failed picture, never as a file to open here.
    EXPECT_EQ(ChatMessageText::ReplaceMediaSources(L"/f[\"1\"] /c[\"http://x/other\"]", faces, files),
              L"/f[\"1\"] /c[\"http://x/other\"]");
    EXPECT_EQ(ChatMessageText::ReplaceMediaSources(L"a /c[\"/home/peer/secret.png\"] b", faces, files),
              L"a [!1000] b");
    EXPECT_EQ(ChatMessageText::ReplaceMediaSources(L"a /a[/tmp/peer-fifo|3] b", faces, files),
              L"a [!1000] b");
    // Past the message's share of downloads a picture is stored as the failed one too.
    std::wstring many;
    std::wstring stored;
    // Two pictures more than the limit, all with one address: the share counts tokens, not
    // distinct addresses, so the last two fail although their file is in the map.
    for (int i = 0; i < CChatMarkup::kMaxReceivedMedia + 2; ++i) {
        many += L"/c[\"" + address + L"\"]";
        if (i < CChatMarkup::kMaxReceivedMedia)
            stored += L"/c[\"/u/Image/abc.png\"]";
    }
    stored += L"[!1000]";  // the run past the share is one face
    EXPECT_EQ(ChatMessageText::ReplaceMediaSources(many, faces, files), stored);
}

TEST(ChatMessageText, LinkTexts) {
    using L = ChatMessageText::LinkText;
    // A scheme counts in all lower or all upper case but not mixed, and www in lower case alone.
    // The two Chinese link texts must match whole: a trailing space already makes one an ordinary
    // text.
    struct Case {
        const wchar_t* text;
        L kind;
    } cases[] = {{L"http://a", L::Address},      {L"HTTP://a", L::Address}, {L"https://a", L::Address},
                 {L"HTTPS://a", L::Address},     {L"www.a", L::Address},    {L"Http://a", L::Other},
                 {L"WWW.a", L::Other},           {L"Https://a", L::Other},  {L"打开文件", L::OpenFile},
                 {L"打开文件夹", L::OpenFolder}, {L"打开文件 ", L::Other}};
    for (const Case& c : cases) {
        EXPECT_EQ(ChatMessageText::ClassifyLinkText(c.text), c.kind) << std::wstring(c.text).size();
    }
}

// A path with a space is wrapped in quotes and one without is passed as it is. A path that
// contains a quote gives an empty parameter.
TEST(ChatMessageText, ShellParameters) {
    EXPECT_EQ(ChatMessageText::ShellParameter(L"/a/b.png"), L"/a/b.png");
    EXPECT_EQ(ChatMessageText::ShellParameter(L"/a b/c.png"), L"\"/a b/c.png\"");
    EXPECT_EQ(ChatMessageText::ShellParameter(L"/a\"b.png"), L"");
}

}  // namespace
