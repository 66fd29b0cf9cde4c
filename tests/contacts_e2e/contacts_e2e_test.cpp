// Contacts between two real programs through the test server: one asks, the other gets the request
// dialog and agrees, and both contact lists show the other. The address book of one program imports a
// sheet of a thousand rows and finds an entry by the initials of its pinyin.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/app/TempFolder.h"
#include "tests/chat_e2e/ChatMember.h"
#include "tests/contacts_e2e/ContactsServer.h"
#include "tools/testserver/Fixture.h"
#include "tools/testserver/TestServer.h"

namespace {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::kMain;
using chate2e::Member;
using programtest::Fields;

using contactse2e::kAdmin;

std::unique_ptr<testserver::TestServer> StartServer() {
    return contactse2e::StartContactsServer();
}

bool ListHolds(Member& member, const std::string& list, const std::string& text) {
    return member.program->AskUntil(
        "rows\t" + std::string(kMain) + "\t" + list,
        [&](const Fields& f) {
            for (size_t i = 2; i < f.size(); i += 2)
                if (f[i].find(text) != std::string::npos)
                    return true;
            return false;
        },
        10s);
}

// The index of the first row of the main window's list whose texts hold `text`; -1 when none.
int RowOf(Member& member, const std::string& list, const std::string& text, bool visibleOnly = true) {
    const Fields rows = member.program->Ask("rows\t" + std::string(kMain) + "\t" + list);
    for (size_t i = 1; i + 1 < rows.size(); i += 2) {
        if ((!visibleOnly || rows[i] == "1") && rows[i + 1].find(text) != std::string::npos)
            return static_cast<int>((i - 1) / 2);
    }
    return -1;
}

// Opens the parent row until the row holding `text` shows (a rebuilt list may have closed it).
bool ShowRow(Member& member, const std::string& text, const std::string& parent) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (apptest::WaitFor([&] { return RowOf(member, "contact", text) >= 0; }, 1s))
            return true;
        const int row = RowOf(member, "contact", parent);
        if (row >= 0)
            member.program->Ask("activate\t" + std::string(kMain) + "\tcontact\t" + std::to_string(row));
    }
    return RowOf(member, "contact", text) >= 0;
}

// The row's menu, then the item that opens a modal dialog; the dialog's handle. A list rebuilt under
// the pointer can leave another row's menu open: that one is closed and the row asked again.
std::string RowMenuDialog(Member& member, const std::string& text, const std::string& item,
                          const std::string& dialogClass) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        int row = -1;
        if (!apptest::WaitFor([&] { return (row = RowOf(member, "contact", text)) >= 0; }, 10s))
            return {};
        if (!IsOk(
                member.program->Ask("rowmenu\t" + std::string(kMain) + "\tcontact\t" + std::to_string(row))))
            continue;
        if (!member.program->AskUntil("find\tMenuWnd\t" + item, IsOk, 2s)) {
            member.program->Ask("key\tMenuWnd\tESCAPE");
            continue;
        }
        if (!IsOk(member.program->Ask("clicklater\tMenuWnd\t" + item)))
            continue;
        return dialogClass.empty() ? std::string("menu") : member.WaitWindow(dialogClass);
    }
    return {};
}

// The message box that shows, its text, closed with its OK button.
std::string TakeMessage(Member& member) {
    const std::string box = member.WaitWindow("MessageBoxDialog");
    if (box.empty())
        return {};
    const Fields text = member.program->Ask("text\t" + box + "\tTipMsg");
    for (const char* button : {"ButtonMiddleOK", "ButtonOK"}) {
        const Fields state = member.program->Ask("state\t" + box + "\t" + button);
        if (IsOk(state) && state.size() > 1 && state[1] == "1") {
            member.program->Ask("click\t" + box + "\t" + button);
            break;
        }
    }
    return text.size() == 2 ? text[1] : std::string();
}

TEST(ContactsEndToEnd, ARequestIsAnsweredInTheOtherProgramAndBothListsShowIt) {
    auto server = StartServer();
    Member a("a", server->AccessPort());
    Member b("b", server->AccessPort());
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(b.Start());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(b.SignIn("admin", "admin123", "赵六"));
    ASSERT_TRUE(server->WaitOnline(kAdmin, true, 5s));

    // The add button's menu opens the add dialog.
    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + std::string(kMain) + "\taddcontact")));
    ASSERT_TRUE(a.program->AskUntil("find\tMenuWnd\tmenu_add_contact", IsOk, 5s));
    ASSERT_TRUE(IsOk(a.program->Ask("clicklater\tMenuWnd\tmenu_add_contact")));
    const std::string add = a.WaitWindow("CommunitySetDialog");
    ASSERT_FALSE(add.empty());

    // Without the company after the at sign the account names nobody outside.
    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + add + "\toutsitecontact")));
    ASSERT_TRUE(IsOk(a.program->Ask("type\t" + add + "\tedit_contact_account\tadmin")));
    ASSERT_TRUE(IsOk(a.program->Ask("clicklater\t" + add + "\tapplybtn")));
    EXPECT_EQ(TakeMessage(a), "该联系人不存在");

    ASSERT_TRUE(IsOk(a.program->Ask("type\t" + add + "\tedit_contact_account\t@1")));
    ASSERT_TRUE(IsOk(a.program->Ask("type\t" + add + "\tedit_check_info\t我是<b>张三</b>")));
    ASSERT_TRUE(IsOk(a.program->Ask("clicklater\t" + add + "\tapplybtn")));
    EXPECT_EQ(TakeMessage(a), "信息已成功发出，等待对方应答");

    // B is asked in a dialog of its own, the note shown as written.
    const std::string request = b.WaitWindow("CommunitySetDialog", 10s);
    ASSERT_FALSE(request.empty());
    EXPECT_EQ(b.program->Ask("text\t" + request + "\tlbrequest_info"),
              Fields({"ok", "收到张三【zhangsan】的添加联系人请求。"}));
    EXPECT_EQ(b.program->Ask("text\t" + request + "\tedit_check_info"), Fields({"ok", "我是<b>张三</b>"}));
    ASSERT_TRUE(IsOk(b.program->Ask("click\t" + request + "\tapplybtn")));

    ASSERT_TRUE(IsOk(b.program->Ask("click\t" + std::string(kMain) + "\tcontactbtn")));
    EXPECT_TRUE(ListHolds(b, "contact", "张三"));
    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + std::string(kMain) + "\tcontactbtn")));
    EXPECT_TRUE(ListHolds(a, "contact", "赵六"));

    // Asking again for someone who is a contact now is refused by the server.
    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + std::string(kMain) + "\taddcontact")));
    ASSERT_TRUE(a.program->AskUntil("find\tMenuWnd\tmenu_add_contact", IsOk, 5s));
    ASSERT_TRUE(IsOk(a.program->Ask("clicklater\tMenuWnd\tmenu_add_contact")));
    const std::string again = a.WaitWindow("CommunitySetDialog");
    ASSERT_FALSE(again.empty());
    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + again + "\toutsitecontact")));
    ASSERT_TRUE(IsOk(a.program->Ask("type\t" + again + "\tedit_contact_account\tadmin@1")));
    ASSERT_TRUE(IsOk(a.program->Ask("clicklater\t" + again + "\tapplybtn")));
    EXPECT_EQ(TakeMessage(a), "添加外部联系人失败，由于联系人不存在或者要添加的联系人已在你的联系人组里");
    EXPECT_TRUE(b.WaitWindow("CommunitySetDialog", 1s).empty());
    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + again + "\tcancelbtn")));

    // A makes an outside group (its name shown as typed, not as mark-up) and moves an outside contact
    // into it. (B is a colleague in the test company, so a move offers B the internal groups.)
    std::string dialog = RowMenuDialog(a, "外部联系人", "menu_create_group", "CreateNewGroupDialog");
    ASSERT_FALSE(dialog.empty());
    ASSERT_TRUE(IsOk(a.program->Ask("type\t" + dialog + "\tedit_group_name\t<b>重点</b>")));
    ASSERT_TRUE(IsOk(a.program->Ask("clicklater\t" + dialog + "\tapplybtn")));
    EXPECT_TRUE(ListHolds(a, "contact", "重点"));

    ASSERT_TRUE(ShowRow(a, "陈七", "供应商"));
    dialog = RowMenuDialog(a, "陈七", "menu_move_contact", "SelectContactGroupDialog");
    ASSERT_FALSE(dialog.empty());
    EXPECT_EQ(a.program->Ask("text\t" + dialog + "\tedit_select_tip"),
              Fields({"ok", "请选择要把【陈七】移到哪个联系人分组"}));
    ASSERT_TRUE(IsOk(a.program->Ask("clicklater\t" + dialog + "\tapplybtn")));
    // In the new group: its row comes right after the group's.
    EXPECT_TRUE(apptest::WaitFor(
        [&] {
            const int group = RowOf(a, "contact", "重点", false);
            return group >= 0 && RowOf(a, "contact", "陈七", false) == group + 1;
        },
        10s));

    dialog = RowMenuDialog(a, "重点", "menu_group_rename", "CreateNewGroupDialog");
    ASSERT_FALSE(dialog.empty());
    EXPECT_EQ(a.program->Ask("text\t" + dialog + "\tdlg_title"), Fields({"ok", "重命名组"}));
    ASSERT_TRUE(IsOk(a.program->Ask("type\t" + dialog + "\tedit_group_name\t大客户")));
    ASSERT_TRUE(IsOk(a.program->Ask("clicklater\t" + dialog + "\tapplybtn")));
    EXPECT_TRUE(ListHolds(a, "contact", "大客户"));

    // A removes B; the renamed group goes once it is empty.
    ASSERT_TRUE(ShowRow(a, "赵六", "供应商"));
    ASSERT_FALSE(RowMenuDialog(a, "赵六", "menu_del_contact", "").empty());
    EXPECT_TRUE(apptest::WaitFor([&] { return RowOf(a, "contact", "赵六", false) < 0; }, 10s));
    ASSERT_TRUE(ShowRow(a, "陈七", "大客户"));
    dialog = RowMenuDialog(a, "陈七", "menu_move_contact", "SelectContactGroupDialog");
    ASSERT_FALSE(dialog.empty());
    ASSERT_TRUE(IsOk(a.program->Ask("clicklater\t" + dialog + "\tapplybtn")));
    EXPECT_TRUE(apptest::WaitFor(
        [&] { return RowOf(a, "contact", "陈七", false) == RowOf(a, "contact", "供应商", false) + 1; }, 10s));
    ASSERT_FALSE(RowMenuDialog(a, "大客户", "menu_group_del", "").empty());
    EXPECT_TRUE(apptest::WaitFor([&] { return RowOf(a, "contact", "大客户", false) < 0; }, 10s));
    server->Stop();
}

TEST(ContactsEndToEnd, TheAddressBookImportsTheTemplateAndFindsAnEntryByPinyin) {
    auto server = StartServer();
    Member a("book", server->AccessPort());
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));

    const std::string sheet = testtemp::Path("korvane_book") + ".csv";
    {
        std::ifstream header(programtest::ProgramFolder() + "html/ContackBook.csv", std::ios::binary);
        std::ofstream out(sheet, std::ios::binary);
        out << header.rdbuf();
        for (int i = 0; i < 999; ++i)
            out << "客户" << i << ",c" << i << "@example.com,1380000" << i << "\r\n";
        out << "\"赵飞燕, 采购\",zfy@example.com,13912345678\r\n";
    }

    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + std::string(kMain) + "\tbtncontact")));
    const std::string book = a.WaitWindow("WebContactDialog");
    ASSERT_FALSE(book.empty());
    EXPECT_EQ(a.program->Ask("text\t" + book + "\ttxt_contact_count"), Fields({"ok", "共有 0 个联系人"}));
    ASSERT_TRUE(IsOk(a.program->Ask("choosefile\t" + sheet)));
    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + book + "\tbtn_import")));
    EXPECT_TRUE(a.program->AskUntil(
        "text\t" + book + "\ttxt_contact_count",
        [](const Fields& f) {
            return f == Fields({"ok", "共有 1000 个联系人"});
        },
        10s));
    // The same sheet again adds nothing.
    ASSERT_TRUE(IsOk(a.program->Ask("choosefile\t" + sheet)));
    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + book + "\tbtn_import")));
    EXPECT_EQ(a.program->Ask("text\t" + book + "\ttxt_contact_count"), Fields({"ok", "共有 1000 个联系人"}));

    ASSERT_TRUE(IsOk(a.program->Ask("type\t" + book + "\tedt_search_cont\tzfy")));
    EXPECT_TRUE(a.program->AskUntil(
        "rows\tSearchDialog\tsearchlst",
        [](const Fields& f) {
            // One hit, the match marked in the name: the quoted comma stayed in the name.
            return f.size() == 3 && f[2].find(">赵飞燕<") != std::string::npos &&
                   f[2].find(", 采购") != std::string::npos;
        },
        5s));

    // The hit chosen with Enter empties the box and leaves the book as it was.
    ASSERT_TRUE(IsOk(a.program->Ask("key\t" + book + "\tRETURN")));
    ASSERT_TRUE(a.program->AskUntil(
        "text\t" + book + "\tedt_search_cont",
        [](const Fields& f) {
            return f == Fields({"ok", ""});
        },
        5s));
    const Fields rows = a.program->Ask("rows\t" + book + "\tcontactbook_lst");
    ASSERT_TRUE(IsOk(rows));
    EXPECT_EQ(rows.size(), 1u + 2 * (1000 + 2));  // the entries under the headers K and Z
    EXPECT_EQ(a.program->Ask("text\t" + book + "\ttxt_contact_count"), Fields({"ok", "共有 1000 个联系人"}));
    std::remove(sheet.c_str());
    server->Stop();
}

// Sheets saved in other text forms: UTF-16 with its mark is read as such, a file in no known form
// is refused with the import's failure text (the program goes on), and a sheet deep in folders whose
// path is far longer than 259 characters is chosen and imported.
TEST(ContactsEndToEnd, TheAddressBookReadsUtf16RefusesUnknownBytesAndTakesLongPaths) {
    auto server = StartServer();
    Member a("bookforms", server->AccessPort());
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));
    testtemp::Folder temp("korvane-book-forms");
    ASSERT_FALSE(temp.Path().empty());
    auto write = [](const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    // "name,mail,phone" then "王五,w@x.cn,139" in UTF-16LE.
    std::string utf16 = "\xFF\xFE";
    for (wchar_t c : std::wstring(L"name,mail,phone\r\n王五,w@x.cn,139\r\n")) {
        utf16.push_back(static_cast<char>(c & 0xFF));
        utf16.push_back(static_cast<char>(c >> 8));
    }
    std::string deep = temp.Path();
    for (int i = 0; i < 6; ++i)
        deep += "/" + std::string(60, static_cast<char>('a' + i));
    std::filesystem::create_directories(deep);
    ASSERT_GT(deep.size(), 300u);

    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + std::string(kMain) + "\tbtncontact")));
    const std::string book = a.WaitWindow("WebContactDialog");
    ASSERT_FALSE(book.empty());
    auto import = [&](const std::string& path) {
        return IsOk(a.program->Ask("choosefile\t" + path)) &&
               IsOk(a.program->Ask("clicklater\t" + book + "\tbtn_import"));
    };
    auto count = [&](const std::string& text) {
        return a.program->AskUntil(
            "text\t" + book + "\ttxt_contact_count",
            [&](const Fields& f) {
                return f == Fields({"ok", text});
            },
            10s);
    };

    ASSERT_TRUE(import(write(temp.Path() + "/utf16.csv", utf16)));
    EXPECT_TRUE(count("共有 1 个联系人"));
    const Fields rows = a.program->Ask("rows\t" + book + "\tcontactbook_lst");
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                            [](const std::string& row) { return row.find("王五") != std::string::npos; }));

    for (const std::string& bytes : {std::string("\xFF"), std::string("h\n\x81\x20,,\n")}) {
        ASSERT_TRUE(import(write(temp.Path() + "/unknown.csv", bytes)));
        EXPECT_EQ(TakeMessage(a), "导入通讯录信息失败");
        EXPECT_TRUE(count("共有 1 个联系人"));
    }

    ASSERT_TRUE(import(write(deep + "/deep.csv", "h\n赵六,z@x.cn,137\n")));
    EXPECT_TRUE(count("共有 2 个联系人"));
    server->Stop();
}

}  // namespace
