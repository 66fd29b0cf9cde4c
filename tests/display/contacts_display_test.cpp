// The contact windows on a real X server: someone's request to be added shows its dialog on the
// screen, the address book opens from the main panel with its entries, and the people picker shows
// its trees with a colleague checked. Each is photographed
// (into $KORVANE_SCREENSHOTS when set) and must show painted controls, not an empty frame.
#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "tests/chat_e2e/ChatMember.h"
#include "tests/contacts_e2e/ContactsServer.h"
#include "tests/display/WindowPicture.h"

namespace {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::kMain;
using chate2e::Member;
using programtest::Fields;
using windowpicture::Colours;
using windowpicture::Photograph;

// Two programs take part: zhangsan's sends the request, and admin's, the one started with "gtk",
// receives it and is photographed. The second half stays in admin's program and fills its address
// book from a file before taking that picture.
TEST(ContactsDisplay, TheRequestDialogAndTheAddressBookShowOnTheScreen) {
    // The skip returns from the test, so without a display no server or program is started.
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display";
    auto server = contactse2e::StartContactsServer();
    Member a("asker", server->AccessPort());
    Member b("shown", server->AccessPort(), "gtk");
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(b.Start());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(b.SignIn("admin", "admin123", "赵六"));
    // The request goes out only once the server counts admin as online, so the dialog is awaited
    // in a program that is already signed in.
    ASSERT_TRUE(server->WaitOnline(contactse2e::kAdmin, true, 5s));

    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + std::string(kMain) + "\taddcontact")));
    // The menu item is asked for repeatedly, since the menu may not be up yet when the click on
    // the button has been answered.
    ASSERT_TRUE(a.program->AskUntil("find\tMenuWnd\tmenu_add_contact", IsOk, 5s));
    ASSERT_TRUE(IsOk(a.program->Ask("clicklater\tMenuWnd\tmenu_add_contact")));
    const std::string add = a.WaitWindow("CommunitySetDialog");
    ASSERT_FALSE(add.empty());
    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + add + "\toutsitecontact")));
    ASSERT_TRUE(IsOk(a.program->Ask("type\t" + add + "\tedit_contact_account\tadmin@1")));
    ASSERT_TRUE(IsOk(a.program->Ask("type\t" + add + "\tedit_check_info\t您好，我是华芯电子的张三")));
    ASSERT_TRUE(IsOk(a.program->Ask("clicklater\t" + add + "\tapplybtn")));

    // The same window class serves both sides: in the sender's program it was the form just filled
    // in, here it is the incoming request.
    const std::string request = b.WaitWindow("CommunitySetDialog", 10s);
    ASSERT_FALSE(request.empty());
    // The process id keeps runs side by side from overwriting each other's files. The address
    // book's picture later reuses this path.
    const std::string picture = "/tmp/korvane_contacts_display_" + std::to_string(getpid()) + ".png";
    EXPECT_GT(Colours(b, request, picture), 20u);
    Photograph("request_add_contact");
    ASSERT_TRUE(IsOk(b.program->Ask("click\t" + request + "\tcancelbtn")));

    const std::string sheet = "/tmp/korvane_contacts_display_" + std::to_string(getpid()) + ".csv";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the import reads it.
    std::ofstream(sheet, std::ios::binary)
        << "姓名,电子邮箱,手机号码\n张三,zhangsan@example.com,13800000001\n"
        << "赵敏,zhaomin@example.com,13800000002\nAlice,alice@example.com,\n"
        << "王五,,13800000003\n";
    ASSERT_TRUE(IsOk(b.program->Ask("click\t" + std::string(kMain) + "\tbtncontact")));
    const std::string book = b.WaitWindow("WebContactDialog");
    ASSERT_FALSE(book.empty());
    // The file is named before the import button is clicked, so the choice is ready when the
    // import needs it.
    ASSERT_TRUE(IsOk(b.program->Ask("choosefile\t" + sheet)));
    ASSERT_TRUE(IsOk(b.program->Ask("click\t" + book + "\tbtn_import")));
    // Four rows follow the header, so the count is 4: Alice without a phone number and 王五 without
    // a mail address count too. The text is asked for once, so the import must be finished when
    // its click is answered.
    EXPECT_EQ(b.program->Ask("text\t" + book + "\ttxt_contact_count"), Fields({"ok", "共有 4 个联系人"}));
    ASSERT_TRUE(IsOk(b.program->Ask("click\t" + book + "\topt_showdetail")));
    EXPECT_GT(Colours(b, book, picture), 20u);
    Photograph("address_book");
    std::remove(sheet.c_str());
    std::remove(picture.c_str());
    server->Stop();
}

TEST(ContactsDisplay, ThePeoplePickerShowsOnTheScreen) {
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display";
    auto server = contactse2e::StartContactsServer();
    Member a("picker", server->AccessPort(), "gtk");
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));
    const std::string main = kMain;
    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + main + "\tgrouporcommbtn")));
    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + main + "\tcommunitybtn")));
    ASSERT_TRUE(a.ActivateRow("community", "现货交流群", "\x01"));
    const std::string community = a.WaitWindow("CommChatDialog");
    ASSERT_FALSE(community.empty());
    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + community + "\tbtn_invitecomm")));
    const std::string picker = a.WaitWindow("MulSelectDialog");
    ASSERT_FALSE(picker.empty());
    // The names are a path down the tree: the department first, then the colleague in it.
    ASSERT_TRUE(a.CheckInTree(picker, "listfindOrg", {"采购部", "王五"}));
    // The first field of an answer is its status, so three fields mean at least two about the
    // chosen people. A failure here still lets the picture be taken.
    EXPECT_TRUE(a.program->AskUntil("rows\t" + picker + "\tselectMemList",
                                    [](const Fields& f) { return f.size() >= 3; }));
    const std::string picture = "/tmp/korvane_picker_display_" + std::to_string(getpid()) + ".png";
    EXPECT_GT(Colours(a, picker, picture), 20u);
    Photograph("people_picker");
    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + picker + "\tcancelbtn")));
    std::remove(picture.c_str());
    server->Stop();
}

}  // namespace
