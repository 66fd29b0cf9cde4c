// The address book's rows: the e-mail, edit and remove buttons of an entry show while the pointer is
// anywhere over its row, stay while it moves onto them, and the edit button opens the edit window.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "tests/toolkit_e2e/ToolkitDriver.h"

namespace {

using namespace toolkite2e;

TEST(AddressBookE2E, AnEntrysButtonsShowWhileThePointerIsOverItsRow) {
    std::unique_ptr<testserver::TestServer> server = StartDemoServer();
    Member m("ab", server->AccessPort());
    ASSERT_TRUE(m.Start());
    ASSERT_TRUE(m.SignIn("zhangsan", "demo123", "张三"));
    const std::string sheet = "/tmp/korvane_toolkit_book_" + std::to_string(getpid()) + ".csv";
    std::ofstream(sheet, std::ios::binary) << "姓名,电子邮箱,手机号码\nAlice,alice@example.com,13800000001\n";
    ASSERT_TRUE(IsOk(m.program->Ask("click\t" + std::string(kMain) + "\tbtncontact")));
    const std::string book = m.WaitWindow("WebContactDialog");
    ASSERT_FALSE(book.empty());
    ASSERT_TRUE(IsOk(m.program->Ask("choosefile\t" + sheet)));
    ASSERT_TRUE(IsOk(m.program->Ask("click\t" + book + "\tbtn_import")));
    std::remove(sheet.c_str());
    const int alice = RowOf(m, book, "contactbook_lst", "Alice");
    ASSERT_GE(alice, 0);
    const std::string row = "#" + std::to_string(alice);

    // Onto the name: the buttons show; along the row onto the edit button: they stay.
    ASSERT_TRUE(IsOk(m.program->Ask("hover\t" + book + "\ttxt_name" + row)));
    EXPECT_TRUE(ControlVisible(m, book, "small_bookoper" + row, true));
    ASSERT_TRUE(IsOk(m.program->Ask("hover\t" + book + "\tbtn_s_sendemail" + row)));
    ASSERT_TRUE(IsOk(m.program->Ask("hover\t" + book + "\tbtn_s_editcontact" + row)));
    EXPECT_TRUE(ControlVisible(m, book, "small_bookoper" + row, true));
    // Off the row: they go.
    ASSERT_TRUE(IsOk(m.program->Ask("hover\t" + book + "\tedt_search_cont")));
    EXPECT_TRUE(ControlVisible(m, book, "small_bookoper" + row, false));

    // Back over the row, the edit button opens the edit window of the entry.
    ASSERT_TRUE(IsOk(m.program->Ask("hover\t" + book + "\ttxt_name" + row)));
    ASSERT_TRUE(IsOk(m.program->Ask("clicklater\t" + book + "\tbtn_s_editcontact" + row)));
    EXPECT_FALSE(m.WaitWindow("EditContactBookDialog").empty());
}

}  // namespace
