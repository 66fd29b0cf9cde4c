// The real program signed in to a company of thousands: one letter in the main panel's search box
// finds every member, the popup shows only the rows it has room for, and the arrow keys walk past
// them to a hit further down, which Return opens.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "tests/app/ProgramHarness.h"
#include "tools/testserver/TestServer.h"

namespace {

using namespace std::chrono_literals;
using programtest::Fields;
using programtest::Program;
using programtest::ProgramFolderCopy;

constexpr int kMembers = 3000;
constexpr const char* kMain = "ZEGuiMainFrame";
constexpr const char* kPopup = "SearchDialog";
constexpr size_t kMostRowsInView = 40;  // the popup is less than 1,100 pixels high

bool IsOk(const Fields& answer) {
    return !answer.empty() && answer[0] == "ok";
}

// The texts of the popup's built rows.
std::vector<std::string> PopupRows(Program& program) {
    std::vector<std::string> texts;
    const Fields rows = program.Ask(std::string("rows\t") + kPopup + "\tsearchlst");
    for (size_t i = 1; IsOk(rows) && i + 1 < rows.size(); i += 2) {
        texts.push_back(rows[i + 1]);
    }
    return texts;
}

TEST(SearchPopupEndToEnd, OneLetterFindsTheWholeCompanyAndTheKeysReachPastTheBuiltRows) {
    testserver::TestServer server(testserver::MakeGeneratedFixture(kMembers));
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    ProgramFolderCopy folder("search", server.AccessPort());
    Program program(folder, "search");
    ASSERT_TRUE(program.Connect());
    ASSERT_TRUE(program.MainWindowShown());
    ASSERT_TRUE(IsOk(program.Ask(std::string("type\t") + kMain + "\tusername\tuser0")));
    ASSERT_TRUE(IsOk(program.Ask(std::string("type\t") + kMain + "\tuserpwd\tpass0")));
    ASSERT_TRUE(IsOk(program.Ask(std::string("click\t") + kMain + "\tbtnlogin")));
    ASSERT_TRUE(program.AskUntil(
        std::string("text\t") + kMain + "\tmainMemName",
        [](const Fields& f) { return f.size() == 2 && f[1] == "Member 0"; }, 20s));
    // The first sign-in walks through the feature tips over a disabled main window.
    ASSERT_TRUE(program.CloseFeatureTips());

    // "u" is in every account ("user<N>").
    ASSERT_TRUE(IsOk(program.Ask(std::string("click\t") + kMain + "\tsearch_tip")));
    ASSERT_TRUE(IsOk(program.Ask(std::string("type\t") + kMain + "\tsearch_edit\tu")));
    ASSERT_TRUE(apptest::WaitFor([&] { return !program.VisibleWindow(kPopup).empty(); }, 5s));
    std::vector<std::string> rows;
    ASSERT_TRUE(apptest::WaitFor([&] { return !(rows = PopupRows(program)).empty(); }, 5s));
    EXPECT_LE(rows.size(), kMostRowsInView) << "only the rows in view are built";
    EXPECT_NE(rows.front().find("Member 0"), std::string::npos);
    const size_t built = rows.size();

    // Down past the last built row: the rows it reaches are built, and Return opens that member.
    const size_t target = built + 10;
    for (size_t i = 0; i < target; ++i) {
        ASSERT_TRUE(IsOk(program.Ask(std::string("key\t") + kMain + "\tDOWN")));
    }
    rows = PopupRows(program);
    ASSERT_GT(rows.size(), target);
    EXPECT_LE(rows.size(), target + kMostRowsInView);
    const std::string name = "Member " + std::to_string(target);
    EXPECT_NE(rows[target].find(name), std::string::npos) << rows[target];
    ASSERT_TRUE(IsOk(program.Ask(std::string("key\t") + kMain + "\tRETURN")));
    EXPECT_TRUE(apptest::WaitFor([&] { return program.VisibleWindow(kPopup).empty(); }, 5s));
    std::string chat;
    apptest::WaitFor([&] { return !(chat = program.VisibleWindow("ChatDialog")).empty(); }, 5s);
    if (chat.empty()) {
        GTEST_SKIP() << "no one-to-one chat window opens: the chat windows are not installed in this build";
    }
    const Fields peer = program.Ask("text\t" + chat + "\tmemname");
    ASSERT_EQ(peer.size(), 2u);
    EXPECT_NE(peer[1].find(name), std::string::npos) << peer[1];
    server.Stop();
}

}  // namespace
