// The main panel's window-free rules: presence looks, recent row kinds, chat-window cascade with its
// screen-edge rules, workspace widths, the search popup's rectangle and signatures.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "core/mainwindow/LoginPageRules.h"
#include "core/mainwindow/MainPanelRules.h"
#include "foundation/CWindowRegistry.h"

namespace {

using R = MainPanelRules;

// Each test hands plain values to static rule functions and checks the return value or the out
// parameter, so none of them opens a window. The panel rules are reached through the alias R, the
// cascade through CWindowRegistry and the logo names through LoginPageRules. The tests share no
// fixture or state, so they can run in any order.
TEST(MainPanelRules, PresenceLooks) {
    EXPECT_STREQ(R::Presence(0, L"张三").image, L"btn_state_online.png");
    EXPECT_EQ(R::Presence(0, L"张三").trayTip, L"ZIzEDE - 张三<在线>");
    EXPECT_STREQ(R::Presence(1, L"张三").toolTip, L"离开");
    EXPECT_EQ(R::Presence(2, L"张三").trayTip, L"ZIzEDE - 张三<忙碌>");
    EXPECT_EQ(R::Presence(3, L"张三").trayTip, L"ZIzEDE - 未登录");
    EXPECT_STREQ(R::Presence(99, L"").image, L"btn_state_offline.png");
    // A name full of mark-up is carried as it is, never read.
    EXPECT_EQ(R::Presence(0, L"<b>x</b>").trayTip, L"ZIzEDE - <b>x</b><在线>");
}

TEST(MainPanelRules, RecentRowKinds) {
    // The three arrays are read with one index, so a new type needs an entry in each. Types 5, 6
    // and 0 have removed kind 0 just like type 3, although their row kinds differ.
    const int types[] = {1, 2, 3, 4, 5, 6, 0};
    const int rows[] = {2, 1, 0, 11, 12, -1, -1};
    const int removed[] = {2, 1, 0, 11, 0, 0, 0};
    for (size_t i = 0; i < sizeof(types) / sizeof(types[0]); ++i) {
        EXPECT_EQ(R::RecentRowKind(types[i]), rows[i]) << types[i];
        EXPECT_EQ(R::RemovedRowKind(types[i]), removed[i]) << types[i];
    }
}

TEST(MainPanelRules, ChatWindowsCascadeAndStayOnScreen) {
    const SIZE screen{1024, 768};
    const SIZE window{500, 400};
    POINT at{};
    EXPECT_FALSE(CWindowRegistry::CascadeFrom(nullptr, window, screen, at));  // the first is centred
    // From a first window at (262, 184): the second 30 further, the third 60 further.
    POINT last{262, 184};
    ASSERT_TRUE(CWindowRegistry::CascadeFrom(&last, window, screen, at));
    // The result becomes the next call's starting point: 262 + 30 + 30 = 322 and 184 + 30 + 30 =
    // 244.
    last = at;
    ASSERT_TRUE(CWindowRegistry::CascadeFrom(&last, window, screen, at));
    EXPECT_EQ(at.x, 322);
    EXPECT_EQ(at.y, 244);
    // The tenth passes the right and the bottom edges: back to a fifth of the width, centred vertically.
    for (int i = 3; i < 10; ++i) {
        last = at;
        ASSERT_TRUE(CWindowRegistry::CascadeFrom(&last, window, screen, at));
    }
    // Both axes wrap on the way: y reaches 394, where 394 + 400 > 768, and restarts at 184; x
    // reaches 532, where 532 + 500 > 1024, and restarts at 204.
    EXPECT_LE(at.x + window.cx, screen.cx);
    EXPECT_LE(at.y + window.cy, screen.cy);
    // The axes wrap separately: only x overshoots here, so it becomes 1024 / 5 = 204 while y still
    // moves on by 30.
    last = {600, 100};
    ASSERT_TRUE(CWindowRegistry::CascadeFrom(&last, window, screen, at));
    EXPECT_EQ(at.x, 204);  // 630 + 500 > 1024
    EXPECT_EQ(at.y, 130);
    last = {100, 500};
    ASSERT_TRUE(CWindowRegistry::CascadeFrom(&last, window, screen, at));
    EXPECT_EQ(at.x, 130);
    EXPECT_EQ(at.y, 184);  // 530 + 400 > 768
}

TEST(MainPanelRules, WorkspaceWidths) {
    WorkspaceSize s = R::Workspace(true, 300, 600, 1024);
    EXPECT_EQ(s.width, 900);
    EXPECT_EQ(s.minWidth, 900);
    EXPECT_EQ(s.minHeight, 560);
    // Closing takes off the 600 that opening added, 900 - 600 = 300, and the minimum width follows
    // the width both ways.
    s = R::Workspace(false, 900, 600, 1024);
    EXPECT_EQ(s.width, 300);
    EXPECT_EQ(s.minWidth, 300);
    s = R::Workspace(true, 1024, 600, 1024);  // already as wide as the screen
    EXPECT_EQ(s.width, 1024);
}

TEST(MainPanelRules, SearchPopupHangsUnderTheBox) {
    const RECT box{110, 230, 330, 256};
    const RECT popup = R::SearchPopupRect(box, 156, 660);
    EXPECT_EQ(popup.left, 110);
    EXPECT_EQ(popup.top, 257);
    EXPECT_EQ(popup.right - popup.left, 244);
    EXPECT_EQ(popup.bottom - popup.top, 660 - 156 - 37);
}

TEST(MainPanelRules, WorkSignatureSendsOnlyChanges) {
    // An empty optional means nothing to send, while one holding an empty string is a real change
    // that clears the signature.
    EXPECT_EQ(R::WorkSignToSend(L"忙着", std::string("忙着")), std::nullopt);
    EXPECT_EQ(R::WorkSignToSend(L"新的", std::string("忙着")), std::optional<std::string>("新的"));
    // The placeholder counts as no text, so it clears a stored signature but sends nothing when
    // none is stored.
    EXPECT_EQ(R::WorkSignToSend(R::kSignaturePlaceholder, std::string("忙着")),
              std::optional<std::string>(""));
    EXPECT_EQ(R::WorkSignToSend(R::kSignaturePlaceholder, std::nullopt), std::nullopt);
    EXPECT_EQ(R::WorkSignToSend(L"", std::nullopt), std::nullopt);
    const std::wstring longText(10000, L'长');
    // The result is UTF-8 and is not cut: 10000 characters of three bytes each.
    EXPECT_EQ(R::WorkSignToSend(longText, std::nullopt)->size(), 30000u);
}

}  // namespace

namespace {

// A logo's local name is one safe component of the address's path, whatever the address holds.
TEST(MainPanelRules, LogoFileNames) {
    // The query and fragment are cut first, so the slashes in ?v=3&next=/../../etc/x cannot supply
    // the name. Backslashes separate like slashes, leading dots and control characters are
    // dropped, and .png is added when there is no extension. If nothing is left, or there is no
    // slash, the name is empty.
    const struct {
        const wchar_t* url;
        const wchar_t* name;
    } cases[] = {
        {L"http://img.example/logo/acme.png", L"acme.png"},
        {L"http://img.example/logo/acme", L"acme.png"},
        {L"http://img.example/logo/acme.png?v=3&next=/../../etc/x", L"acme.png"},
        {L"http://img.example/acme.gif#top", L"acme.gif"},
        {L"../../x", L"x.png"},
        {L"http://img.example/a\\..\\..\\evil.png", L"evil.png"},
        {L"http://img.example/..", L""},
        {L"http://img.example/.hidden.png", L"hidden.png"},
        {L"http://img.example/logo/", L""},
        {L"http://img.example/?/x.png", L""},
        {L"http://img.example/lo\x01go\x7f.png", L"logo.png"},
        {L"nologo", L""},
        {L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoginPageRules::LogoFileName(c.url), c.name) << std::string(c.url, c.url + wcslen(c.url));
    }
}

TEST(MainPanelRules, ChosenPeersOpenAndLocateByKind) {
    // Opening and locating are separate answers: kind 1 is located but opens nothing, and kinds 6,
    // 7 and -1 get neither.
    const struct {
        int kind;
        PeerChoice::Open open;
        bool locate;
    } cases[] = {
        {0, PeerChoice::kChat, true},          {1, PeerChoice::kNothing, true},
        {2, PeerChoice::kChat, true},          {3, PeerChoice::kChat, true},
        {4, PeerChoice::kCommunityChat, true}, {5, PeerChoice::kGroupChat, true},
        {6, PeerChoice::kNothing, false},      {7, PeerChoice::kNothing, false},
        {-1, PeerChoice::kNothing, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(R::ChoosePeer(c.kind).open, c.open) << c.kind;
        EXPECT_EQ(R::ChoosePeer(c.kind).locate, c.locate) << c.kind;
    }
}

}  // namespace
