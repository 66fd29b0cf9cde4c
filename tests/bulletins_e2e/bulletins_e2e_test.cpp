// Bulletins between three real programs signed in at the test server: the administrator writes to the
// sales department, both members get it, one reads it and confirms, and the writer's receipt viewer
// shows who did and who did not.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "ChatMsg.pb.h"
#include "recordstore/RecordStore.h"
#include "tests/bulletins_e2e/BulletinDriver.h"
#include "tests/login/DemoServer.h"

namespace {

using namespace bulletine2e;

constexpr int kZhangsan = 1001;
constexpr int kLisi = 1002;

std::string Joined(const Fields& f) {
    std::string all;
    for (const std::string& field : f)
        all += field + " ";
    return all + "\n";
}

TEST(BulletinsEndToEnd, ABulletinToADepartmentIsReadByOneAndTheReceiptViewerShowsWhoReadIt) {
    auto server = StartDemoServer();
    Member admin("admin", server->AccessPort());
    Member b("zhangsan", server->AccessPort());
    Member c("lisi", server->AccessPort());
    ASSERT_TRUE(admin.Start());
    ASSERT_TRUE(b.Start());
    ASSERT_TRUE(c.Start());
    ASSERT_TRUE(admin.SignIn("admin", "admin123", "赵六"));
    ASSERT_TRUE(b.SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(c.SignIn("lisi", "demo123", "李四"));
    ASSERT_TRUE(server->WaitOnline(kZhangsan, true, 5s));
    ASSERT_TRUE(server->WaitOnline(kLisi, true, 5s));

    // From the department's menu: the send page comes up with the department and the writer as receivers.
    ASSERT_TRUE(OrgRowMenu(admin, "销售部", "总公司", "menu_notify"));
    ASSERT_FALSE(admin.WaitWindow(kBulletinClass).empty());
    EXPECT_TRUE(TextBecomes(admin, kBulletins, "rerecver", "销售部,赵六"));
    // Nothing to select while writing: the lists' select-all is away.
    const Fields selectAll = admin.program->Ask("state\t" + std::string(kBulletins) + "\tchkSelectall");
    ASSERT_GE(selectAll.size(), 2u);
    EXPECT_EQ(selectAll[1], "0");

    // The checks come before anything is stored or sent.
    ASSERT_TRUE(Ok(admin, "clicklater\t" + std::string(kBulletins) + "\tsendbtn"));
    EXPECT_EQ(TakeMessage(admin), "请输入公告标题");
    ASSERT_TRUE(Ok(admin, "type\t" + std::string(kBulletins) + "\tedittitle\t季度盘点通知"));
    ASSERT_TRUE(Ok(admin, "clicklater\t" + std::string(kBulletins) + "\tsendbtn"));
    EXPECT_EQ(TakeMessage(admin), "请输入公告内容");

    // The editor page's bulletin (played here by the recording engine): markup it typed as text stays text.
    ASSERT_TRUE(Ok(admin, "page\t" + std::string(kBulletins) +
                              "\tnotifyedit\trecording:answer\tgetnotify\t<p>周五<b>盘点</"
                              "b>&lt;script&gt;alert(1)&lt;/script&gt;</p>"));
    ASSERT_TRUE(Ok(admin, "click\t" + std::string(kBulletins) + "\tchkreceipt"));
    ASSERT_TRUE(Ok(admin, "click\t" + std::string(kBulletins) + "\tsendbtn"));
    const auto sent = server->WaitForPacket(1434, 1004, 5s);
    ASSERT_TRUE(sent.has_value());
    // Both receivers, and the writer himself, get the window with the bulletin at the top, unread.
    for (Member* m : {&b, &c, &admin}) {
        ASSERT_FALSE(m->WaitWindow(kBulletinClass, 10s).empty());
        EXPECT_TRUE(TextBecomes(*m, kBulletins, "optsee", "查看公告(1)"));
        EXPECT_TRUE(
            m->program->AskUntil("rows\t" + std::string(kBulletins) + "\tnotifylist", [](const Fields& f) {
                return f.size() == 3 && f[2].find("季度盘点通知") != std::string::npos &&
                       f[2].find("赵六") != std::string::npos;
            }));
    }

    // B opens it: the writer asked for a receipt, which B sends; a second later it counts as read. B
    // takes his time over the receipt box, which the read mark waits for.
    ASSERT_TRUE(Ok(b, "advance\t0"));
    ASSERT_FALSE(ClickForWindow(b, kBulletins, "notifyrow", "MessageBoxDialog").empty());
    ASSERT_TRUE(Ok(b, "advance\t1500"));
    EXPECT_EQ(TakeMessage(b), "发送者要求发送一条回执");
    ASSERT_TRUE(server->WaitForPacket(1439, kZhangsan, 5s).has_value());
    EXPECT_EQ(Text(b, kBulletins, "lbTitle"), "季度盘点通知");
    EXPECT_EQ(Text(b, kBulletins, "lbsender"), "赵六");
    EXPECT_EQ(Text(b, kBulletins, "lbrecver"), "销售部,赵六");
    const Fields receiptMark = b.program->Ask("state\t" + std::string(kBulletins) + "\tele_receipt_sended");
    ASSERT_GE(receiptMark.size(), 2u);
    EXPECT_EQ(receiptMark[1], "1");
    ASSERT_TRUE(Ok(b, "advance\t1000"));
    EXPECT_TRUE(TextBecomes(b, kBulletins, "optsee", "查看公告"));

    // Exported as a page of its own, the markup it carried still text.
    char pattern[] = "/tmp/bulletin_export_XXXXXX";
    const std::string folder = mkdtemp(pattern);
    ASSERT_TRUE(Ok(b, "click\t" + std::string(kBulletins) + "\tele_select"));
    ASSERT_TRUE(Ok(b, "choosefolder\t" + folder));
    ASSERT_TRUE(Ok(b, "clicklater\t" + std::string(kBulletins) + "\texportbtn"));
    EXPECT_EQ(TakeMessage(b), "导出完成。");
    std::string page;
    for (const auto& sub : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(sub.path() / "季度盘点通知.html", std::ios::binary);
        page.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string text;  // the UTF-16LE page's ASCII, enough to read the markup
    for (size_t i = 0; i + 1 < page.size(); i += 2)
        if (page[i + 1] == 0)
            text += page[i];
    EXPECT_NE(text.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos) << text;
    EXPECT_EQ(text.find("<script>alert"), std::string::npos);
    EXPECT_EQ(text.find("{\"title\"}"), std::string::npos);
    std::filesystem::remove_all(folder);

    // The writer's records: the receipt viewer counts the writer among the receivers.
    ASSERT_TRUE(OrgRowMenu(admin, "销售部", "总公司", "menu_notify"));
    ASSERT_FALSE(admin.WaitWindow(kBulletinClass).empty());
    ASSERT_TRUE(ClickUntilShown(admin, kBulletins, "optrecord", "notifylistRecord"));
    EXPECT_TRUE(admin.program->AskUntil(
        "rows\t" + std::string(kBulletins) + "\tnotifylistRecord",
        [](const Fields& f) { return f.size() == 3 && f[2].find("季度盘点通知") != std::string::npos; }));
    ASSERT_FALSE(ClickForWindow(admin, kBulletins, "ele_showreceipt", kReceipts).empty())
        << Joined(admin.program->Ask("where\t" + std::string(kBulletins) + "\tele_showreceipt"))
        << Joined(admin.program->Ask("state\t" + std::string(kBulletins) + "\tele_showreceipt"))
        << Joined(admin.program->Ask("windows"));
    EXPECT_TRUE(TextBecomes(admin, kReceipts, "lbrecv", "1/3 (33%)"));
    EXPECT_EQ(Text(admin, kReceipts, "rerecvmember"), "张三，");
    EXPECT_EQ(Text(admin, kReceipts, "renorecvmember"), "李四，赵六，");
    // A press on a name opens the chat with that person.
    ASSERT_TRUE(Ok(admin, "clickat\t" + std::string(kReceipts) + "\trerecvmember\t12\t12"));
    const std::string chat = admin.WaitWindow("ChatDialog");
    ASSERT_FALSE(chat.empty());
    EXPECT_NE(Text(admin, chat, "memname").find("张三"), std::string::npos);
    ASSERT_TRUE(Ok(admin, "close\t" + std::string(kReceipts)));
}

// What the writer is told when the editor page cannot give the bulletin, and when the server refuses it.
TEST(BulletinsEndToEnd, AFailedEditorPageAndARefusedBulletinAreToldToTheWriter) {
    auto server = StartDemoServer();
    Member admin("bulletinrefused", server->AccessPort());
    ASSERT_TRUE(admin.Start());
    ASSERT_TRUE(admin.SignIn("admin", "admin123", "赵六"));
    ASSERT_TRUE(OpenSendPage(admin));
    ASSERT_TRUE(Ok(admin, "type\t" + std::string(kBulletins) + "\tedittitle\t仓库搬迁"));
    const std::string editor = "\tnotifyedit\t";

    ASSERT_TRUE(Ok(admin, "page\t" + std::string(kBulletins) + editor + "recording:fail\tgetnotify"));
    ASSERT_TRUE(Ok(admin, "clicklater\t" + std::string(kBulletins) + "\tsendbtn"));
    EXPECT_EQ(TakeMessage(admin), "取公告内容失败!");
    EXPECT_FALSE(server->WaitForPacket(1434, 1004, 500ms).has_value());

    // Spaces, ASCII and ideographic, are no bulletin.
    ASSERT_TRUE(
        Ok(admin, "page\t" + std::string(kBulletins) + editor + "recording:answer\tgetnotify\t \u3000 "));
    ASSERT_TRUE(Ok(admin, "clicklater\t" + std::string(kBulletins) + "\tsendbtn"));
    EXPECT_EQ(TakeMessage(admin), "请输入公告内容");

    // Characters no Chinese code page holds arrive as they were written.
    server->RefuseBulletins(7);
    const std::string content = "<p>下周一搬迁 ✓ 𠀀 Größe</p>";
    ASSERT_TRUE(
        Ok(admin, "page\t" + std::string(kBulletins) + editor + "recording:answer\tgetnotify\t" + content));
    ASSERT_TRUE(Ok(admin, "click\t" + std::string(kBulletins) + "\tsendbtn"));
    const auto sent = server->WaitForPacket(1434, 1004, 5s);
    ASSERT_TRUE(sent.has_value());
    ChatMsgPack::WebNotifyMsg_c2s bulletin;
    ASSERT_TRUE(bulletin.ParseFromString(sent->body));
    EXPECT_EQ(bulletin.msgctn(), content);
    EXPECT_EQ(TakeMessage(admin), "发送电子公告失败，服务器拒绝了这条公告（错误码 7）");
}

// A member without the bulletin rights who picks the send page is told once, and stays on the received page.
TEST(BulletinsEndToEnd, TheSendPageRefusesAMemberWithoutTheRightOnce) {
    auto server = StartDemoServer();
    Member b("bulletinnoright", server->AccessPort());
    ASSERT_TRUE(b.Start());
    ASSERT_TRUE(b.SignIn("zhangsan", "demo123", "张三"));
    const Fields shown = b.program->Ask("state\t" + std::string(kMain) + "\tbtnnotify");
    if (!IsOk(shown) || shown.size() < 2 || shown[1] != "1") {
        ASSERT_TRUE(Ok(b, "click\t" + std::string(kMain) + "\tbtnShowSpace"));
    }
    ASSERT_TRUE(Ok(b, "click\t" + std::string(kMain) + "\tbtnnotify"));
    ASSERT_FALSE(b.WaitWindow(kBulletinClass).empty());
    ASSERT_FALSE(ClickForWindow(b, kBulletins, "optsend", "MessageBoxDialog").empty());
    EXPECT_EQ(TakeMessage(b), "对不起，您没有【允许使用电子公告】的权限，如需该权限，请与管理员联系。");
    EXPECT_TRUE(b.WaitWindow("MessageBoxDialog", 1s).empty());
    const Fields see = b.program->Ask("state\t" + std::string(kBulletins) + "\toptsee");
    ASSERT_EQ(see.size(), 5u);
    EXPECT_EQ(see[4], "1");
    const Fields send = b.program->Ask("state\t" + std::string(kBulletins) + "\tsendbtn");
    ASSERT_GE(send.size(), 2u);
    EXPECT_EQ(send[1], "0");
}

// The received list builds its rows a hundred at a time as it scrolls; "全选" still ticks every bulletin,
// and the export writes every one.
TEST(BulletinsEndToEnd, SelectAllTicksEveryReceivedBulletinAlsoThoseWithoutRowsYet) {
    constexpr int kAdmin = 1004;
    constexpr int kStored = 150;
    auto server = StartDemoServer();
    Member admin("bulletinmany", server->AccessPort());
    const std::string base = admin.folder.Folder() + "UserData/" + std::to_string(kAdmin) + "/";
    std::filesystem::create_directories(base);
    std::string store = base + "plugs.dll";
    ASSERT_TRUE(OpenRecordTabel(store));
    for (int i = 0; i < kStored; ++i) {
        std::string receivers = "销售部", title = "公告" + std::to_string(i),
                    content = "<p>第" + std::to_string(i) + "条</p>", none;
        st_TextFormat font;
        ASSERT_GT(InsertRecvWebNotify(1001, receivers, title, 1700000000 + i, content, none, 0, 0, 1, &font),
                  0);
    }
    CloseRecordTabel();
    ASSERT_TRUE(admin.Start());
    ASSERT_TRUE(admin.SignIn("admin", "admin123", "赵六"));
    const Fields shown = admin.program->Ask("state\t" + std::string(kMain) + "\tbtnnotify");
    if (!IsOk(shown) || shown.size() < 2 || shown[1] != "1") {
        ASSERT_TRUE(Ok(admin, "click\t" + std::string(kMain) + "\tbtnShowSpace"));
    }
    ASSERT_TRUE(Ok(admin, "click\t" + std::string(kMain) + "\tbtnnotify"));
    ASSERT_FALSE(admin.WaitWindow(kBulletinClass).empty());
    ASSERT_TRUE(admin.program->AskUntil("rows\t" + std::string(kBulletins) + "\tnotifylist",
                                        [](const Fields& f) { return f.size() == 1 + 2 * 100; }));

    ASSERT_TRUE(Ok(admin, "click\t" + std::string(kBulletins) + "\tchkSelectall"));
    char pattern[] = "/tmp/bulletin_all_XXXXXX";
    const std::string folder = mkdtemp(pattern);
    ASSERT_TRUE(Ok(admin, "choosefolder\t" + folder));
    ASSERT_TRUE(Ok(admin, "clicklater\t" + std::string(kBulletins) + "\texportbtn"));
    EXPECT_EQ(TakeMessage(admin), "导出完成。");
    int files = 0;
    for (const auto& sub : std::filesystem::recursive_directory_iterator(folder))
        files += sub.path().extension() == ".html" ? 1 : 0;
    EXPECT_EQ(files, kStored);
    std::filesystem::remove_all(folder);
}

}  // namespace
