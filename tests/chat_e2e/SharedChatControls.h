// The controls the one-to-one, community and discussion-group windows share, clicked in the real
// program through its automation channel: the caption, font, face, screenshot and send-key buttons, the
// right column, the contact search, the history panel with its search, the mail and the message
// manager. Each window answers them alike. The chat suite drives it under the headless presenter, the
// display suite on the screen.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "tests/chat_e2e/ChatMember.h"
#include "tests/login/DemoServer.h"

namespace sharedcontrols {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::kMain;
using chate2e::Member;
using programtest::Fields;

using chate2e::kNoParent;
// The fields of a "state" answer.
constexpr size_t kVisible = 1;
constexpr size_t kFocused = 3;
constexpr size_t kSelected = 4;

inline bool StateIs(Member& m, const std::string& window, const std::string& control, size_t field, bool want) {
    return m.program->AskUntil("state\t" + window + "\t" + control, [&](const Fields& f) {
        return f.size() == 5 && f[field] == (want ? "1" : "0");
    });
}

inline bool Click(Member& m, const std::string& window, const std::string& control) {
    return IsOk(m.program->Ask("click\t" + window + "\t" + control));
}

inline bool Shown(Member& m, const std::string& windowClass, bool want) {
    return apptest::WaitFor([&] { return m.program->VisibleWindow(windowClass).empty() != want; }, 5s);
}

inline size_t ShellOpens(Member& m) {
    const Fields f = m.program->Ask("shell");
    size_t opens = 0;
    for (size_t i = 1; i + 1 < f.size(); i += 2)
        opens += f[i] == "open";
    return opens;
}

struct Conversation {
    const char* label;
    const char* windowClass;
    // The main panel's tab button and list, and the row's text.
    const char* tab;
    const char* list;
    const char* row;
};

inline bool Open(Member& m, const Conversation& c) {
    const std::string main = kMain;
    if (c.tab == nullptr)
        return m.ActivateRow(c.list, c.row, "销售部");
    return Click(m, main, "grouporcommbtn") && Click(m, main, c.tab) &&
           m.ActivateRow(c.list, c.row, kNoParent);
}

// Signs 张三 in under the presenter and drives the shared controls of each of the three windows.
inline void DriveTheSharedControlsOfEachChatWindow(const char* presenter) {
    std::unique_ptr<testserver::TestServer> server = StartDemoServer();
    Member a("shared", server->AccessPort(), presenter);
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));
    const Conversation conversations[] = {
        {"one-to-one", "ChatDialog", nullptr, "organize", "李四"},
        {"community", "CommChatDialog", "communitybtn", "community", "现货交流群"},
        {"discussion group", "GroupChatDialog", "groupsbtn", "groups", "报价讨论"},
    };
    for (const Conversation& c : conversations) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(Open(a, c));
        const std::string w = a.WaitWindow(c.windowClass);
        ASSERT_FALSE(w.empty());

        // The caption: the button that undoes a maximise or a restore shows.
        ASSERT_TRUE(Click(a, w, "maxbtn"));
        EXPECT_TRUE(StateIs(a, w, "restorebtn", kVisible, true));
        EXPECT_TRUE(StateIs(a, w, "maxbtn", kVisible, false));
        ASSERT_TRUE(Click(a, w, "restorebtn"));
        EXPECT_TRUE(StateIs(a, w, "maxbtn", kVisible, true));

        // The font bar, the contact search bar and the right column each come and go.
        for (const char* toggled : {"fontbar", "sercontact"}) {
            const std::string button = std::string(toggled) == "fontbar" ? "fontbtn" : "sercontactbtn";
            ASSERT_TRUE(Click(a, w, button));
            EXPECT_TRUE(StateIs(a, w, toggled, kVisible, true)) << toggled;
            ASSERT_TRUE(Click(a, w, button));
            EXPECT_TRUE(StateIs(a, w, toggled, kVisible, false)) << toggled;
        }
        ASSERT_TRUE(Click(a, w, "hiderigbtn"));
        EXPECT_TRUE(StateIs(a, w, "rigcontact", kVisible, false));
        EXPECT_TRUE(StateIs(a, w, "showrigbtn", kVisible, true));
        ASSERT_TRUE(Click(a, w, "showrigbtn"));
        EXPECT_TRUE(StateIs(a, w, "rigcontact", kVisible, true));
        EXPECT_TRUE(StateIs(a, w, "hiderigbtn", kVisible, true));

        // The face picker, the send-key menu and the screenshot button's menu (right of its camera).
        ASSERT_TRUE(Click(a, w, "emotionbtn"));
        EXPECT_TRUE(a.program->AskUntil("find\tZE_DUI_FACE\tFaceCtrl1", IsOk, 2s));
        ASSERT_TRUE(IsOk(a.program->Ask("click\tZE_DUI_FACE\tFaceCtrl1")));
        EXPECT_TRUE(Shown(a, "ZE_DUI_FACE", false));
        EXPECT_TRUE(StateIs(a, w, "emotionbtn", kSelected, false));
        ASSERT_TRUE(Click(a, w, "sendbtnmenu"));
        ASSERT_TRUE(Shown(a, "MenuWnd", true));
        EXPECT_TRUE(a.program->AskUntil("find\tMenuWnd\tmenu_send_by_ctrl_enter", IsOk, 2s));
        ASSERT_TRUE(IsOk(a.program->Ask("key\tMenuWnd\tESCAPE")));
        ASSERT_TRUE(Shown(a, "MenuWnd", false));
        const Fields box = a.program->Ask("where\t" + w + "\tscreenshotsbtn");
        ASSERT_EQ(box.size(), 5u);
        const int width = std::stoi(box[3]) - std::stoi(box[1]);
        const int height = std::stoi(box[4]) - std::stoi(box[2]);
        ASSERT_GT(width, 24);
        ASSERT_TRUE(IsOk(a.program->Ask("clickat\t" + w + "\tscreenshotsbtn\t" + std::to_string(width - 3) +
                                        "\t" + std::to_string(height / 2))));
        ASSERT_TRUE(Shown(a, "MenuWnd", true));
        EXPECT_TRUE(a.program->AskUntil("find\tMenuWnd\tmenu_screen_hide_wnd", IsOk, 2s));
        ASSERT_TRUE(IsOk(a.program->Ask("key\tMenuWnd\tESCAPE")));
        ASSERT_TRUE(Shown(a, "MenuWnd", false));

        // The history panel: its search bar, a search that keeps the caret in the text, and its close.
        ASSERT_TRUE(Click(a, w, "recordbtn"));
        EXPECT_TRUE(StateIs(a, w, "chatrecord", kVisible, true));
        ASSERT_TRUE(Click(a, w, "opsearchrec"));
        EXPECT_TRUE(StateIs(a, w, "chatsearch", kVisible, true));
        ASSERT_TRUE(IsOk(a.program->Ask("type\t" + w + "\tsearchctn\t报价")));
        ASSERT_TRUE(Click(a, w, "oksearch"));
        EXPECT_TRUE(StateIs(a, w, "searchctn", kFocused, true));
        ASSERT_TRUE(Click(a, w, "opsearchrec"));
        EXPECT_TRUE(StateIs(a, w, "chatsearch", kVisible, false));
        // The panel's way into the message manager.
        ASSERT_TRUE(Click(a, w, "btnChatMgn"));
        EXPECT_TRUE(Shown(a, "MessageManageDialog", true));
        ASSERT_TRUE(IsOk(a.program->Ask("close\tMessageManageDialog")));
        EXPECT_TRUE(Shown(a, "MessageManageDialog", false));
        ASSERT_TRUE(Click(a, w, "closerecordbtn"));
        EXPECT_TRUE(StateIs(a, w, "chatrecord", kVisible, false));
        EXPECT_TRUE(StateIs(a, w, "recordbtn", kSelected, false));

        // The mail goes to the shell.
        const size_t opens = ShellOpens(a);
        ASSERT_TRUE(Click(a, w, "btn_sendemail"));
        EXPECT_TRUE(apptest::WaitFor([&] { return ShellOpens(a) == opens + 1; }, 5s));

        ASSERT_TRUE(Click(a, w, "closebtn"));
        EXPECT_TRUE(Shown(a, c.windowClass, false));
    }
}

}  // namespace sharedcontrols
