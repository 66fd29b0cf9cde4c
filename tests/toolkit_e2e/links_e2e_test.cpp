// Links in the program's rich-text boxes: a web address typed into a note becomes a link that a press
// opens, and text around it stays text.
#include <gtest/gtest.h>

#include <memory>

#include "tests/toolkit_e2e/ToolkitDriver.h"

namespace {

using namespace toolkite2e;

constexpr const char* kNoteBook = "NoteBookDialog";

// The addresses handed to the shell's "open" so far.
std::vector<std::string> Opened(Member& m) {
    const Fields f = m.program->Ask("shell");
    std::vector<std::string> opened;
    for (size_t i = 1; i + 1 < f.size(); i += 2)
        if (f[i] == "open")
            opened.push_back(f[i + 1]);
    return opened;
}

TEST(LinksE2E, AnAddressTypedIntoANoteOpensOnAPressAndTheTextBeforeItDoesNot) {
    std::unique_ptr<testserver::TestServer> server = StartDemoServer();
    Member m("ln", server->AccessPort());
    ASSERT_TRUE(m.Start());
    ASSERT_TRUE(m.SignIn("zhangsan", "demo123", "张三"));
    const std::string main = kMain;
    ASSERT_TRUE(IsOk(m.program->Ask("click\t" + main + "\tbtnnote")));
    ASSERT_FALSE(m.WaitWindow(kNoteBook).empty());
    ASSERT_TRUE(IsOk(m.program->Ask(std::string("click\t") + kNoteBook + "\tbtnnew")));
    // The first line is plain text; the address stands alone at the start of the second.
    ASSERT_TRUE(IsOk(m.program->Ask(std::string("type\t") + kNoteBook + "\tresignle\t询价备忘")));
    ASSERT_TRUE(IsOk(m.program->Ask(std::string("key\t") + kNoteBook + "\tRETURN")));
    ASSERT_TRUE(
        IsOk(m.program->Ask(std::string("type\t") + kNoteBook + "\tresignle\twww.korvane-demo.cn/stock")));
    ASSERT_TRUE(IsOk(m.program->Ask(std::string("key\t") + kNoteBook + "\tEND")));

    ASSERT_TRUE(IsOk(m.program->Ask(std::string("clickat\t") + kNoteBook + "\tresignle\t12\t12")));
    EXPECT_TRUE(Opened(m).empty());
    // One line down: the address, opened once with its scheme.
    ASSERT_TRUE(IsOk(m.program->Ask(std::string("clickat\t") + kNoteBook + "\tresignle\t20\t30")));
    EXPECT_TRUE(apptest::WaitFor([&] { return !Opened(m).empty(); }, 5s));
    EXPECT_EQ(Opened(m), std::vector<std::string>{"http://www.korvane-demo.cn/stock"});
}

}  // namespace
