// The workspace's rules: icon file names from server addresses, what a server command may be opened
// as, the checks of a new shortcut and the remove corner of the member's own buttons.
#include <gtest/gtest.h>

#include "core/mainwindow/WorkspaceRules.h"

namespace {

// Feeds literal strings and points to the static WorkspaceRules functions and checks each answer,
// with no window and no shared state. An empty string has two meanings here: from IconFileName it
// says that the address holds no usable name, and from the two Check functions it says that the
// input is accepted, any other text being the message about what is wrong.
TEST(WorkspaceRules, IconNamesAreTheLastPartMadeSafe) {
    struct Case {
        const wchar_t* url;
        const wchar_t* name;
    } cases[] = {
        {L"http://host/icons/mail", L"mail.png"},
        {L"http://host/icons/mail.gif", L"mail.gif"},
        {L"noslash", L""},
        {L"http://host/icons/", L""},
        {L"http://host/..", L""},
        {L"http://host/a/.hidden.png", L"hidden.png"},
        {L"http://host/a/\x01\u202E"
         L"evil.png",
         L"evil.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WorkspaceRules::IconFileName(c.url), c.name) << c.url;
    }
}

TEST(WorkspaceRules, OnlyWebAddressesAndOwnToolsRunWithoutAsking) {
    using Command = WorkspaceRules::Command;
    EXPECT_EQ(WorkspaceRules::ClassifyServerCommand(L"http://crm.example.com/"), Command::WebAddress);
    EXPECT_EQ(WorkspaceRules::ClassifyServerCommand(L"HTTPS://crm.example.com/"), Command::WebAddress);
    EXPECT_EQ(WorkspaceRules::ClassifyServerCommand(L"Ostrel"), Command::OwnTool);
    // ../Ostrel ends in the tool's name but still counts as Other, so matching the last part of a
    // path would not be enough.
    for (const wchar_t* other :
         {L"file:///etc/passwd", L"/bin/sh", L"rm -rf ~", L"javascript:alert(1)", L"", L"../Ostrel"}) {
        EXPECT_EQ(WorkspaceRules::ClassifyServerCommand(other), Command::Other) << other;
    }
}

TEST(WorkspaceRules, NewShortcutsAreChecked) {
    EXPECT_EQ(WorkspaceRules::CheckProgram(L"", L"/usr/bin/app"), L"请输入应用名称和应用位置");
    EXPECT_EQ(WorkspaceRules::CheckProgram(L"app", L""), L"请输入应用名称和应用位置");
    EXPECT_EQ(WorkspaceRules::CheckProgram(L"app", L"/usr/bin/app"), L"");
    EXPECT_EQ(WorkspaceRules::CheckWebAddress(L"", L"http://a.example"), L"请输入网址名称");
    // The prefix must be exactly "http://" and something must follow it.
    for (const wchar_t* refused : {L"http://", L"https://a.example", L"HTTP://a.example", L"a.example"}) {
        EXPECT_EQ(WorkspaceRules::CheckWebAddress(L"论坛", refused), L"请输入正确的网址") << refused;
    }
    EXPECT_EQ(WorkspaceRules::CheckWebAddress(L"论坛", L"http://a.example"), L"");
}

TEST(WorkspaceRules, TheRemoveCornerIsTheTopRightSquare) {
    // The corner covers x 141 to 161 and y 50 to 70, 21 pixels each way. The right edge, 162, is
    // already outside.
    const RECT button{100, 50, 162, 122};
    EXPECT_TRUE(WorkspaceRules::InRemoveCorner(button, POINT{161, 50}));
    EXPECT_TRUE(WorkspaceRules::InRemoveCorner(button, POINT{141, 70}));
    EXPECT_FALSE(WorkspaceRules::InRemoveCorner(button, POINT{140, 60}));
    EXPECT_FALSE(WorkspaceRules::InRemoveCorner(button, POINT{150, 71}));
    EXPECT_FALSE(WorkspaceRules::InRemoveCorner(button, POINT{162, 55}));
}

}  // namespace
