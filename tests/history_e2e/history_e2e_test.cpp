// The message manager of the real program: after two members chat (and a community chat), it opens
// from the main panel and from the chat windows, locates the peer, pages, searches literally, exports
// the whole conversation to a file that holds every message, reports an export it cannot write, and
// deletes the conversation.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/history_e2e/HistoryDriver.h"
#include "tests/login/DemoServer.h"

namespace {

using namespace std::chrono_literals;
using namespace historye2e;
using chate2e::kLisi;
using chate2e::kMain;
using chate2e::kZhangsan;

constexpr int kSeeded = 60;
constexpr const char* kNoParent = "\x01";
constexpr const char* kExportDialog = "AddAppDialog";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t Occurrences(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++n;
    return n;
}

bool Ok(Member& m, const std::string& line) {
    return IsOk(m.program->Ask(line));
}

// Runs an export to `path` from the manager and waits for its result text; the dialog is closed after.
std::string ExportTo(Member& m, const std::string& path) {
    if (!Ok(m, "choosefile\t" + path) || !Ok(m, std::string("click\t") + kManager + "\texportbtn"))
        return "no export";
    std::string result;
    m.program->AskUntil(
        std::string("text\t") + kExportDialog + "\tlbTip",
        [&](const Fields& f) {
            result = f.size() == 2 ? f[1] : "";
            return result == "导出对话记录完成" || result == "导出对话失败!";
        },
        10s);
    m.program->Ask(std::string("click\t") + kExportDialog + "\tclosebtn");
    m.program->AskUntil(std::string("find\t") + kExportDialog + "\tlbTip",
                        [](const Fields& f) { return !IsOk(f); });
    return result;
}

TEST(HistoryE2E, TheManagerLocatesPagesSearchesExportsAndDeletesAConversation) {
    std::unique_ptr<testserver::TestServer> server = StartDemoServer();
    Member a("ha", server->AccessPort());
    Member b("hb", server->AccessPort());
    ASSERT_TRUE(SeedHistory(a, kZhangsan, kLisi, kSeeded));
    ASSERT_TRUE(a.Start() && b.Start());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(b.SignIn("lisi", "demo123", "李四"));
    ASSERT_TRUE(server->WaitOnline(kLisi, true, 5s));

    // The two chat, and A writes in the community.
    ASSERT_TRUE(a.ActivateRow("organize", "李四", "销售部"));
    const std::string chatA = a.WaitWindow("ChatDialog");
    ASSERT_FALSE(chatA.empty());
    ASSERT_TRUE(a.Send(chatA, "你好，李四"));
    const std::string chatB = b.OpenFromTray();
    ASSERT_FALSE(chatB.empty());
    ASSERT_TRUE(b.Send(chatB, "收到"));
    ASSERT_TRUE(a.ViewShows(chatA, "收到"));
    ASSERT_TRUE(a.HistoryHolds(kZhangsan, kLisi, {"你好，李四", "收到"}));
    ASSERT_TRUE(Ok(a, std::string("click\t") + kMain + "\tgrouporcommbtn"));
    ASSERT_TRUE(Ok(a, std::string("click\t") + kMain + "\tcommunitybtn"));
    ASSERT_TRUE(a.ActivateRow("community", "现货交流群", kNoParent));
    const std::string commA = a.WaitWindow("CommChatDialog");
    ASSERT_FALSE(commA.empty());
    ASSERT_TRUE(a.Send(commA, "群里的消息"));

    // From the main panel: nothing is chosen yet, so there is nothing to page, delete or export.
    ASSERT_TRUE(Ok(a, std::string("click\t") + kMain + "\tpellith"));
    ASSERT_FALSE(a.WaitWindow(kManager).empty());
    for (const char* button :
         {"btnPageFirst", "btnPageUp", "btnPageDown", "btnPageTail", "delAllBtn", "exportbtn"})
        EXPECT_FALSE(Enabled(a, button)) << button;

    // From the chat window's history panel: the manager shows the peer's newest page of 50.
    ASSERT_TRUE(Ok(a, "click\t" + chatA + "\trecordbtn"));
    ASSERT_TRUE(Ok(a, "click\t" + chatA + "\tbtnChatMgn"));
    ASSERT_TRUE(ViewHolds(a, "收到"));
    EXPECT_TRUE(ViewHolds(a, "旧消息" + std::to_string(kSeeded - 1) + "#"));
    EXPECT_TRUE(ViewHolds(a, "旧消息11#", false));
    EXPECT_LT(Text(a, kManager, "rechat").find("旧消息59#"), Text(a, kManager, "rechat").find("收到"));
    EXPECT_FALSE(Enabled(a, "btnPageUp"));
    EXPECT_TRUE(Enabled(a, "btnPageDown"));
    EXPECT_TRUE(Enabled(a, "exportbtn"));
    // The oldest page, and back.
    ASSERT_TRUE(Ok(a, std::string("click\t") + kManager + "\tbtnPageTail"));
    EXPECT_TRUE(ViewHolds(a, "旧消息0#"));
    EXPECT_TRUE(ViewHolds(a, kSpecialText));
    EXPECT_TRUE(ViewHolds(a, "收到", false));
    EXPECT_FALSE(Enabled(a, "btnPageTail"));
    ASSERT_TRUE(Ok(a, std::string("click\t") + kManager + "\tbtnPageFirst"));
    EXPECT_TRUE(ViewHolds(a, "收到"));

    // Searching over all times matches the text literally: "%" and quotes are plain characters.
    ASSERT_TRUE(Ok(a, std::string("select\t") + kManager + "\tcombodate\t3"));
    for (const std::string& query : {std::string(kSpecialText), std::string("%_'"), std::string("\"含")}) {
        ASSERT_TRUE(Ok(a, std::string("type\t") + kManager + "\tsearchctn\t" + query));
        ASSERT_TRUE(Ok(a, std::string("click\t") + kManager + "\toksearch"));
        EXPECT_TRUE(ViewHolds(a, kSpecialText)) << query;
        EXPECT_TRUE(ViewHolds(a, "旧消息", false)) << query;
        ASSERT_TRUE(Ok(a, std::string("click\t") + kManager + "\tsearchctn"));
        a.program->Ask(std::string("key\t") + kManager + "\tA\tCTRL");
        a.program->Ask(std::string("key\t") + kManager + "\tDELETE");
    }
    // A long text that nothing holds: an empty view and nothing to page.
    ASSERT_TRUE(Ok(a, std::string("type\t") + kManager + "\tsearchctn\t" + std::string(2000, 'x')));
    ASSERT_TRUE(Ok(a, std::string("key\t") + kManager + "\tRETURN"));
    EXPECT_TRUE(ViewHolds(a, "李四", false));
    EXPECT_FALSE(Enabled(a, "btnPageDown"));

    // Showing the peer again brings the whole history back; its export holds every message of the
    // conversation, oldest first, in UTF-8 with a mark.
    ASSERT_TRUE(Ok(a, "click\t" + chatA + "\tbtnChatMgn"));
    ASSERT_TRUE(ViewHolds(a, "收到"));
    const std::string folder = a.folder.Folder();
    const std::string file = folder + "export.txt";
    EXPECT_EQ(ExportTo(a, file), "导出对话记录完成");
    const std::string text = ReadAll(file);
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);
    EXPECT_EQ(Occurrences(text, "旧消息"), static_cast<size_t>(kSeeded));
    EXPECT_EQ(Occurrences(text, kSpecialText), 1u);
    EXPECT_LT(text.find("旧消息0#"), text.find("你好，李四"));
    EXPECT_LT(text.find("你好，李四"), text.find("收到"));
    // A folder the program cannot write into is reported.
    EXPECT_EQ(ExportTo(a, "/proc/korvane-no-folder/export.txt"), "导出对话失败!");

    // The community's window shows its history in the same manager.
    ASSERT_TRUE(Ok(a, "click\t" + commA + "\trecordbtn"));
    ASSERT_TRUE(Ok(a, "click\t" + commA + "\tbtnChatMgn"));
    EXPECT_TRUE(ViewHolds(a, "群里的消息"));
    EXPECT_TRUE(ViewHolds(a, "收到", false));

    // The communities' folder lists them; a double click on one shows its history.
    const int commFolder = [&] {
        const Fields rows = a.program->Ask(std::string("rows\t") + kManager + "\tallinfolist");
        for (size_t i = 1; i + 1 < rows.size(); i += 2)
            if (rows[i] == "1" && rows[i + 1].size() >= 3 &&
                rows[i + 1].compare(rows[i + 1].size() - 3, 3, "群") == 0)
                return static_cast<int>((i - 1) / 2);
        return -1;
    }();
    ASSERT_GE(commFolder, 0);
    ASSERT_TRUE(Ok(a, std::string("activate\t") + kManager + "\tallinfolist\t" + std::to_string(commFolder)));
    ASSERT_TRUE(a.program->AskUntil(std::string("rows\t") + kManager + "\tcommlist",
                                    [](const Fields& f) { return IsOk(f) && f.size() >= 3; }));
    const int commRow = RowIndex(a, kManager, "commlist", "现货交流群");
    ASSERT_GE(commRow, 0);
    ASSERT_TRUE(Ok(a, std::string("activate\t") + kManager + "\tcommlist\t" + std::to_string(commRow)));
    EXPECT_TRUE(ViewHolds(a, "群里的消息"));

    // The peer finder above the tree: typing a name and Enter shows that peer's history.
    ASSERT_TRUE(Ok(a, std::string("type\t") + kManager + "\tsearch_edit\t李四"));
    ASSERT_TRUE(a.program->AskUntil(
        "windows", [](const Fields& f) { return std::find(f.begin(), f.end(), "search_dlg") != f.end(); }));
    ASSERT_TRUE(Ok(a, std::string("key\t") + kManager + "\tRETURN"));
    ASSERT_TRUE(ViewHolds(a, "收到"));

    // The peer's whole history goes after the question.
    ASSERT_TRUE(Ok(a, "clickmodal\tButtonOK"));
    ASSERT_TRUE(Ok(a, std::string("click\t") + kManager + "\tdelAllBtn"));
    EXPECT_TRUE(ViewHolds(a, "收到", false));
    EXPECT_FALSE(Enabled(a, "delAllBtn"));
    EXPECT_FALSE(Enabled(a, "btnPageDown"));
    EXPECT_TRUE(apptest::WaitFor([&] { return a.History(kZhangsan, kLisi).empty(); }, 5s));
    server->Stop();
}

}  // namespace
