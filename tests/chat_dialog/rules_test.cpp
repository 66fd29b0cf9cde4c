/*
 * Pins down the chat window's decision rules as plain function calls: whether a message may be
 * sent, how the window shakes and widens, which tips and titles appear, and how a head picture is
 * named. No window, server or fixture is involved. Times and screen widths are passed in as
 * arguments, so results depend on neither the clock nor the display. The tests share no state and
 * can run in any order; the table-driven ones print the failing input after the mismatch.
 */
#include <gtest/gtest.h>

#include "chat/ChatDialogRules.h"

namespace {

using R = ChatDialogRules;

TEST(ChatDialogRules, LengthLimitsAreInclusiveAndCountUtf16Units) {
    struct Case {
        int kind;
        size_t units;
        R::SendCheck expected;
    } cases[] = {
        {R::kMemberKind, 4500, R::SendCheck::kSend},
        {R::kMemberKind, 4501, R::SendCheck::kTooLong},
        {R::kVisitorKind, 1000, R::SendCheck::kSend},
        {R::kVisitorKind, 1001, R::SendCheck::kTooLong},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(R::CheckSend(true, c.kind, std::wstring(c.units, L'a'), 0), c.expected) << c.units;
    }
    // A character outside the basic plane is two units: 999 + 1 such character is 1001.
    std::wstring visitor(999, L'a');
    // Where wchar_t is 32 bits wide this adds one element, so size() is 1000 and would pass; only
    // counting UTF-16 units gives 1001 and a refusal.
    visitor += L'\U0001F600';
    EXPECT_EQ(R::CheckSend(true, R::kVisitorKind, visitor, 0), R::SendCheck::kTooLong);
    // The wstring on the right makes this compare text; two bare pointers would compare addresses.
    EXPECT_EQ(R::RefusalNotice(R::SendCheck::kTooLong), std::wstring(L"发送消息内容超长，请分条发送。"));
}

TEST(ChatDialogRules, PicturesOfflineAndEmpty) {
    EXPECT_EQ(R::CheckSend(true, R::kMemberKind, L"x", 5), R::SendCheck::kSend);
    EXPECT_EQ(R::CheckSend(true, R::kMemberKind, L"x", 6), R::SendCheck::kTooManyPictures);
    EXPECT_EQ(R::RefusalNotice(R::SendCheck::kTooManyPictures),
              std::wstring(L"发送的图片太多，请分条发送。"));
    EXPECT_EQ(R::CheckSend(false, R::kMemberKind, L"x", 0), R::SendCheck::kOffline);
    EXPECT_EQ(R::RefusalNotice(R::SendCheck::kOffline), std::wstring(L"您当前处于离线状态,不能发送消息。"));
    EXPECT_EQ(R::CheckSend(true, R::kMemberKind, L"", 0), R::SendCheck::kEmpty);
    // An empty message is refused without a notice, so callers must handle null before showing
    // one.
    EXPECT_EQ(R::RefusalNotice(R::SendCheck::kEmpty), nullptr);
}

// Sizes with no entry of their own, such as 23, 31, 0 and -4, fall back to entry 1, the one size
// 10 uses.
TEST(ChatDialogRules, FontSizeTable) {
    const int sizes[][2] = {{9, 0},   {10, 1},  {11, 2},  {12, 3}, {16, 7}, {22, 13}, {23, 1},
                            {24, 14}, {28, 15}, {32, 16}, {0, 1},  {31, 1}, {-4, 1}};
    for (const auto& s : sizes) {
        EXPECT_EQ(R::FontSizeEntry(s[0]), s[1]) << s[0];
    }
}

TEST(ChatDialogRules, ShakeRateLimit) {
    EXPECT_TRUE(R::ShakeAllowed(false, 0, 10));
    // 4999 ticks have passed here and 5000 in the next check, so the limit ends exactly at 5000.
    EXPECT_FALSE(R::ShakeAllowed(true, 1000, 5999));
    EXPECT_TRUE(R::ShakeAllowed(true, 1000, 6000));
    // Across the tick count's wrap.
    EXPECT_FALSE(R::ShakeAllowed(true, 0xFFFFF000u, 0x00000100u));
    // Unsigned subtraction carries over the wrap: 0x1000 - 0xFFFFF000 is 0x2000, or 8192 ticks,
    // while the check above gets 0x1100, or 4352.
    EXPECT_TRUE(R::ShakeAllowed(true, 0xFFFFF000u, 0x00001000u));
}

TEST(ChatDialogRules, ShakePathIsFourPassesBackToTheStart) {
    const auto& path = R::ShakePath();
    ASSERT_EQ(path.size(), 32u);
    int pauses = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        pauses += path[i].pauseAfter ? 1 : 0;
        // Eight steps make a pass, and its last one must be at offset zero, or the window would
        // end up displaced.
        if (i % 8 == 7) {
            EXPECT_EQ(path[i].dx, 0);
            EXPECT_EQ(path[i].dy, 0);
        }
    }
    // 32 steps with 28 pauses leave four without one; index 6 is among them.
    EXPECT_EQ(pauses, 28);
    EXPECT_EQ(path[0].dx, -3);
    EXPECT_EQ(path[0].dy, 3);
    EXPECT_EQ(path[6].dx, 6);
    EXPECT_EQ(path[6].dy, 3);
    EXPECT_FALSE(path[6].pauseAfter);
}

// Below the screen width the result is current + shown - hidden, as in 600 + 400 - 168 = 832. The
// limit looks at the current width, not the result, which is why 1900 may become 2132.
TEST(ChatDialogRules, RightColumnWidth) {
    struct Case {
        int current, shown, hidden, screen, expected;
    } cases[] = {
        {600, 400, 168, 1920, 832},    // history replaces the peer card
        {832, 168, 400, 1920, 600},    // and back
        {600, 400, 220, 1920, 780},    // history replaces the file panel
        {1920, 400, 168, 1920, 1920},  // as wide as the screen stays so
        {2500, 168, 400, 1920, 1920},  // wider than the screen is clamped
        {1900, 400, 168, 1920, 2132},  // narrower may grow past it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(R::RightColumnWidth(c.current, c.shown, c.hidden, c.screen), c.expected) << c.current;
    }
}

TEST(ChatDialogRules, TitleAndTips) {
    const std::wstring dep = L"销售部";
    EXPECT_EQ(R::MemberTitle(L"李四", &dep), L"李四-销售部");
    // Without a department the title is empty, not the bare name.
    EXPECT_EQ(R::MemberTitle(L"李四", nullptr), L"");

    R::Tip online = R::CardTip(L"李四", 0, 3);
    EXPECT_FALSE(online.show);
    EXPECT_TRUE(online.shakeEnabled);
    R::Tip mobile = R::CardTip(L"李四", 3, 0);
    EXPECT_TRUE(mobile.show);
    EXPECT_EQ(mobile.text, L"李四 手机端在线");
    EXPECT_FALSE(mobile.shakeEnabled);
    // Only when both states are 3 does the card say offline; a 0 in the last one gives the mobile
    // text above.
    EXPECT_EQ(R::CardTip(L"李四", 3, 3).text, L"李四 不在线，他/她在下次登录时看到你的留言");
    R::Tip gone = R::PresenceChangeTip(L"李四", 3, 3);
    EXPECT_EQ(gone.text, L"李四 离线了，他/她在下次登录时看到你的留言");
    EXPECT_TRUE(gone.shakeEnabled);
    EXPECT_FALSE(R::PresenceChangeTip(L"李四", 1, 3).show);
    EXPECT_TRUE(R::VisitorChangeTip(L"访客", 3).show);
    EXPECT_FALSE(R::VisitorChangeTip(L"访客", 0).show);
}

// The ranges are 7, 30 and 90 days in seconds; choice 3 starts at 0, which sets no lower bound.
TEST(ChatDialogRules, SearchStartTime) {
    EXPECT_EQ(R::SearchStartTime(0, 10000000), 10000000 - 604800);
    EXPECT_EQ(R::SearchStartTime(1, 10000000), 10000000 - 2592000);
    EXPECT_EQ(R::SearchStartTime(2, 10000000), 10000000 - 7776000);
    EXPECT_EQ(R::SearchStartTime(3, 10000000), 0);
}

// The name is what follows the last slash or backslash, without a leading dot, and gains .png if
// it has no extension. Nothing usable, as with "..", gives an empty name.
TEST(ChatDialogRules, HeadPictureNamesStayInsideTheirFolder) {
    struct Case {
        const wchar_t* icon;
        const wchar_t* name;
        bool builtIn;
    } cases[] = {
        {L"head_man.png", L"head_man.png", true},
        {L"anything", L"head_women.png", true},
        {L"http://img.example/h/abc", L"abc.png", false},
        {L"http://img.example/h/abc.jpg", L"abc.jpg", false},
        {L"http://img.example/h/..", L"", false},
        {L"http://img.example/h/", L"", false},
        {L"http://x/a\\..\\..\\Korvane", L"Korvane.png", false},
        {L"http://x/.hidden", L"hidden.png", false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so the check fails if the function never
        // writes it.
        bool builtIn = !c.builtIn;
        EXPECT_EQ(R::HeadPictureName(c.icon, &builtIn), c.name) << c.icon;
        EXPECT_EQ(builtIn, c.builtIn) << c.icon;
    }
    EXPECT_TRUE(R::IsDownloadableAddress(L"HTTPS://img.example/a.png"));
    EXPECT_FALSE(R::IsDownloadableAddress(L"file:///etc/passwd"));
}

}  // namespace
