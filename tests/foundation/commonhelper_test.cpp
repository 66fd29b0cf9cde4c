/*
 * Fixes the behaviour of small helpers for text, input checks, icon names, identifiers, host
 * lookup, the clipboard, the shell and sounds. Pure functions are fed values on both sides of
 * their limits, often from a table whose rows hold input and expected result. Helpers that act on
 * the outside are judged by what they leave behind: the clipboard's contents, or a list of
 * recorded shell calls or sounds. Those records are shared by the whole process, so they are
 * cleared before a test counts its own entries.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>

#include "foundation/CommonHelper.h"
#include "foundation/TextConvert.h"

// The results fit one pass per kind of space, each taking a whole run: three ASCII spaces vanish
// entirely, yet a run hidden behind the other kind stays once its own pass has gone by.
TEST(TrimSpaces, RemovesEachKindOnceInOrder) {
    const struct {
        const wchar_t* text;
        const wchar_t* trimmed;
    } cases[] = {
        {L"\u3000张三 ", L"张三"},
        {L"word \u3000 ", L"word "},  // the last two go; the first ASCII space stays
        {L" \u3000x", L"\u3000x"},    // the ideographic space behind a leading ASCII one stays
        {L"   ", L""},
        {L"\u3000\u3000", L""},
        {L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimSpaces(c.text), c.trimmed);
    }
    EXPECT_EQ(TrimSpaces(nullptr), L"");
}

// Scanning must go on behind the inserted text: with "a" becoming "aa", a search that looked at
// its own output would never finish. An empty search text would match everywhere, so it changes
// nothing. An empty replacement deletes, while a null one leaves the text alone.
TEST(ReplaceAll, NeverSearchesInsertedTextAgain) {
    std::wstring text = L"aaa";
    ReplaceAllW(text, L"a", L"aa");
    EXPECT_EQ(text, L"aaaaaa");
    text = L"a-b-c";
    ReplaceAllW(text, L"-", L"");
    EXPECT_EQ(text, L"abc");
    ReplaceAllW(text, L"", L"x");
    EXPECT_EQ(text, L"abc");
    ReplaceAllCStr(text, nullptr, L"x");
    ReplaceAllCStr(text, L"b", nullptr);
    EXPECT_EQ(text, L"abc");
    ReplaceAllCStr(text, L"b", L"BB");
    EXPECT_EQ(text, L"aBBc");
}

// A missing marker, nothing between the markers and a null argument all give an empty string, so
// the result alone does not tell a caller which it was.
TEST(TextBetween, FindsTheEndMarkerAfterTheStartMarker) {
    EXPECT_EQ(TextBetween(L"x<id>42</id>", L"<id>", L"</id>"), L"42");
    EXPECT_EQ(TextBetween(L"]a[b", L"[", L"]"), L"");  // the only end marker lies before the start
    EXPECT_EQ(TextBetween(L"[]", L"[", L"]"), L"");
    EXPECT_EQ(TextBetween(L"abc", L"x", L"c"), L"");
    EXPECT_EQ(TextBetween(nullptr, L"[", L"]"), L"");
    EXPECT_EQ(TextBetween(L"[a]", nullptr, L"]"), L"");
}

// The last argument is returned when the text between the markers is empty or holds a non-digit,
// and a minus sign counts as one. A number too large for int is not such a case: it is held at
// 2147483647. IsDigitsW accepts empty text, so the empty case cannot rest on that check alone.
TEST(IntBetween, ReadsOnlyPureDigits) {
    EXPECT_EQ(IntBetween(L"id=42;", L"id=", L";", -1), 42);
    EXPECT_EQ(IntBetween(L"id=42a;", L"id=", L";", -1), -1);
    EXPECT_EQ(IntBetween(L"id=;", L"id=", L";", 7), 7);
    EXPECT_EQ(IntBetween(L"id=-3;", L"id=", L";", 7), 7);
    EXPECT_EQ(IntBetween(L"id=99999999999;", L"id=", L";", 7), 2147483647);
    EXPECT_TRUE(IsDigitsW(L""));
    EXPECT_FALSE(IsDigitsW(L"1 2"));
    EXPECT_EQ(IntToWString(-15), L"-15");
}

TEST(InputChecks, AcceptAndRefuseAtTheirBounds) {
    // Lengths 5 and 6 stand on either side of the lower password limit, 32 and 33 on either side
    // of the upper one.
    const std::string five(5, 'a'), six(6, 'a'), thirtyTwo(32, 'a'), thirtyThree(33, 'a');
    // One table serves all the checks because they share a signature. An empty user name is
    // accepted, so a caller that needs a name must test for that separately.
    const struct {
        bool (*check)(const std::string&);
        std::string text;
        bool accepted;
    } cases[] = {
        {IsValidPassword, five, false},
        {IsValidPassword, six, true},
        {IsValidPassword, thirtyTwo, true},
        {IsValidPassword, thirtyThree, false},
        {IsValidPassword, "abc def", false},
        {IsValidPassword, "abc-def", false},
        {IsValidPassword, "A1~!@#$%^&*()_+", true},
        {IsEmailAddress, "a@bc", false},  // four characters
        {IsEmailAddress, "ab.c@d.e", true},
        {IsEmailAddress, "abc@def", false},
        {IsEmailAddress, "a@b.c.d.e.f", false},  // four dots after '@'
        {IsEmailAddress, "a@b.c.d.e", true},
        {IsEmailAddress, "a@b@c.de", false},
        {IsEmailAddress, "_a@b.cd", false},
        {IsEmailAddress, "ab@c.de.", false},
        {IsEmailAddress, "ab@.cde", false},
        {IsEmailAddress, "ab.@cde.f", false},
        {IsValidUserName, "zhang_san-01", true},
        {IsValidUserName, "Zhang", false},
        {IsValidUserName, "", true},
        {IsAllDigits, "0123", true},
        {IsAllDigits, "12a", false},
        {IsDigitsAndDots, "192.168.0.1", true},
        {IsDigitsAndDots, "1,2", false},
        {IsValidPhoneText, "0755-1", true},
        {IsValidPhoneText, "12345", false},
        {IsValidPhoneText, "12 3456", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.check(c.text), c.accepted) << c.text;
    }
}

// With a first argument of 3, the second decides between offline (3) and phone (0). The last
// argument gives the male icon for 0 and the female one for both 1 and 2. One male icon starts
// with "men" instead of "man", so the names cannot be built from a single prefix.
TEST(IconNames, StateIconsByPresenceAndSex) {
    EXPECT_EQ(GetStateIconName(0, 3, 0), L"man_online.png");
    EXPECT_EQ(GetStateIconName(1, 3, 1), L"women_leave.png");
    EXPECT_EQ(GetStateIconName(2, 0, 0), L"man_busy.png");
    EXPECT_EQ(GetStateIconName(3, 3, 1), L"women_offline.png");
    EXPECT_EQ(GetStateIconName(3, 0, 0), L"man_phone.png");
    EXPECT_EQ(GetStateIconName(4, 3, 0), L"men_no_interrupt.png");
    EXPECT_EQ(GetStateIconName(0xFFFFFFFFu, 3, 2), L"women_no_interrupt.png");
    EXPECT_EQ(GetWebStateIconName(0), L"web_online.png");
    EXPECT_EQ(GetWebStateIconName(3), L"web_offline.png");
    EXPECT_EQ(FontFaceName(2), L"微软雅黑");
    EXPECT_EQ(FontFaceName(9), L"宋体");
}

TEST(Identifiers, GuidTextAndRandomNumbers) {
    // The 36 characters are 32 upper-case hexadecimal digits and four hyphens, with no braces
    // around them.
    std::string guid = NewGuidString();
    ASSERT_EQ(guid.size(), 36u);
    for (size_t i = 0; i < guid.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            EXPECT_EQ(guid[i], '-');
        } else {
            EXPECT_TRUE(std::strchr("0123456789ABCDEF", guid[i])) << guid;
        }
    }
    EXPECT_NE(NewGuidString(), guid);

    // Seeded once, so calls in the same second do not repeat one value.
    std::set<int> values;
    for (int i = 0; i < 20; ++i) {
        int value = GetRandomNumber();
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 32767);
        values.insert(value);
    }
    // Repeats are legitimate among twenty random draws, so two different values are enough; one
    // value throughout would mean reseeding on each call.
    EXPECT_GT(values.size(), 1u);
}

TEST(ResolveHostIpv4, DottedNamesAndFailures) {
    EXPECT_EQ(ResolveHostIpv4("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(ResolveHostIpv4(""), "");
    // The .invalid ending is reserved and never resolves, which makes the failure repeatable.
    // Failure shows as an empty string.
    EXPECT_EQ(ResolveHostIpv4("no-such-host.invalid"), "");
}

TEST(CopyTextToClipboard, PlacesAnsiTextThatEndsWhereTheTextEnds) {
    win32::testing::ResetClipboard();
    EXPECT_TRUE(CopyTextToClipboard(L"中文ab", NULL));
    ASSERT_TRUE(OpenClipboard(NULL));
    HANDLE data = GetClipboardData(CF_TEXT);
    ASSERT_NE(data, nullptr);
    const char* text = static_cast<const char*>(GlobalLock(data));
    std::string gbk = WideToAnsiString(L"中文ab");
    // The block must be measured in ANSI bytes, not characters: the four characters take 2+2+1+1 =
    // 6 bytes, and the terminator makes 7.
    EXPECT_EQ(GlobalSize(data), gbk.size() + 1);
    EXPECT_EQ(std::string(text), gbk);
    GlobalUnlock(data);
    CloseClipboard();
    win32::testing::ResetClipboard();
}

TEST(CopyTextToClipboard, TrueEvenWhenTheClipboardIsBusy) {
    win32::testing::ResetClipboard();
    std::thread holder([] { OpenClipboard(NULL); });
    holder.join();  // the clipboard stays open by a thread that has ended
    // A true result does not prove that the text was placed, as the next check shows.
    EXPECT_TRUE(CopyTextToClipboard(L"x", NULL));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    win32::testing::ResetClipboard();
}

class ShellHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        // Real mode is off and the record empty before each case, so the counts below cover that
        // case's own calls.
        ShellSetRealMode(FALSE);
        win32::testing::ClearShellCalls();
    }
    void TearDown() override { win32::testing::ClearShellCalls(); }
};

TEST_F(ShellHelpers, MailAndLinksGoToTheShellAsOpen) {
    OpenMailTo(L" a@b.cn ");
    ShellOpen(L"https://example.com/x");
    OpenMailTo(L"");
    ShellOpen(L"");
    // Everything from the question mark on is dropped, so an address cannot bring further mail
    // fields such as an attachment.
    OpenMailTo(L"c@d.cn?attach=/home/u/.ssh/id_rsa");
    auto calls = win32::testing::ShellCalls();
    // Five requests leave three records, because the empty address and the empty link never reach
    // the shell.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].file, L"mailto:c@d.cn");
    EXPECT_EQ(calls[0].verb, L"open");
    EXPECT_EQ(calls[0].file, L"mailto:a@b.cn");
    EXPECT_EQ(calls[0].show, SW_SHOWNORMAL);
    EXPECT_TRUE(calls[0].allowed);
    EXPECT_EQ(calls[1].file, L"https://example.com/x");
    EXPECT_TRUE(calls[1].parameters.empty());
}

TEST_F(ShellHelpers, OutsideChatTakesDigitsOnly) {
    SetQQChatUrlPrefix(L"chatclient://open?uin=");
    std::wstring number = L" 123456 ";
    OpenQQChat(number);
    // The argument is also the output: the trimmed digits are replaced by the full link. Text with
    // anything but digits comes back unchanged and opens nothing.
    EXPECT_EQ(number, L"chatclient://open?uin=123456&Site=&menu=yes");
    std::wstring hostile = L"1&cmd=x";
    OpenQQChat(hostile);
    EXPECT_EQ(hostile, L"1&cmd=x");
    auto calls = win32::testing::ShellCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].file, L"chatclient://open?uin=123456&Site=&menu=yes");
    EXPECT_TRUE(calls[0].allowed);
}

TEST_F(ShellHelpers, PlayNotifySoundRecordsTheFileByKind) {
    win32::testing::ClearPlayedSounds();
    EXPECT_FALSE(PlayNotifySound(0));  // no sound files beside the test program
    PlayNotifySound(2);
    PlayNotifySound(7);
    auto played = win32::testing::PlayedSounds();
    ASSERT_EQ(played.size(), 3u);
    // Only the endings are compared, since the front of each path depends on where the test
    // program lies. The requests are recorded even though no file can be played.
    const wchar_t* endings[] = {L"sound/MSG.WAV", L"sound/call.wav", L"sound/online.wav"};
    for (size_t i = 0; i < 3; ++i) {
        const std::wstring& sound = played[i].sound;
        std::wstring ending = endings[i];
        ASSERT_GE(sound.size(), ending.size());
        EXPECT_EQ(sound.substr(sound.size() - ending.size()), ending);
        EXPECT_EQ(played[i].flags, static_cast<DWORD>(SND_FILENAME | SND_ASYNC));
        EXPECT_FALSE(played[i].played);
    }
}
