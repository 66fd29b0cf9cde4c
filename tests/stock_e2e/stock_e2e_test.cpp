// The stock upload in the real program signed in against the test server: a workbook imported into
// the import window, its bad row found and fixed, the list uploaded to the stock desk and the answer
// shown; and the auto-refresh sending 1608 at its time on the program's clock.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "sheets/CSpreadsheetDriver.h"
#include "tests/app/TempFolder.h"
#include "tests/chat_e2e/ChatMember.h"
#include "tests/login/DemoServer.h"
#include "tools/testserver/WebPageServer.h"

namespace {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::kMain;
using chate2e::Member;
using programtest::Fields;

constexpr const char* kImport = "auto";
constexpr const char* kStock = "ErpStockDialog";
constexpr const char* kBox = "MessageBoxDialog";
constexpr const char* kRefresh = "AutoRefreshDialog";
constexpr const char* kProgress = "uploadpic";

class StockEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // As most desktops start programs: files made without a mode of their own become 0644.
        savedUmask = umask(022);
        server = StartDemoServer();
        folder = testtemp::Path("korvane_stock_e2e");
        std::filesystem::create_directories(folder);
        // The company site's upload handler is the test server's stock desk on its file server.
        const std::string lines = server->Transfers().ServerFileLines() +
                                  "<WebService site=\"127.0.0.1:" + std::to_string(SitePort()) + "\"/>\n";
        member = std::make_unique<Member>("stock", server->AccessPort(), "headless", lines);
        ASSERT_TRUE(member->Start());
        ASSERT_TRUE(member->SignIn("zhangsan", "demo123", "张三"));
    }
    void TearDown() override {
        member.reset();
        server->Stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        umask(savedUmask);
    }
    virtual uint16_t SitePort() { return server->Transfers().FilePort(); }
    bool Ok(const std::string& line) { return IsOk(member->program->Ask(line)); }
    std::string Text(const std::string& window, const std::string& control) {
        const Fields f = member->program->Ask("text\t" + window + "\t" + control);
        return IsOk(f) && f.size() == 2 ? f[1] : std::string("<none>");
    }
    // The message box's text once one shows, after which it is closed with OK.
    std::string TakeMessage() {
        std::string text;
        apptest::WaitFor(
            [&] {
                if (member->WaitWindow(kBox, 100ms).empty())
                    return false;
                text = Text(kBox, "TipMsg");
                return true;
            },
            10s);
        Ok("click\t" + std::string(kBox) + "\tButtonMiddleOK");
        return text;
    }
    // The import window as a person reaches it: the stock page's import button asks the program for it
    // (the page played by the recording engine).
    void OpenImportWindow() {
        ASSERT_TRUE(Ok("click\t" + std::string(kMain) + "\tbtnStock"));
        ASSERT_FALSE(member->WaitWindow(kStock).empty());
        ASSERT_TRUE(Ok("page\t" + std::string(kStock) + "\twebcontact\trecording:external\tze_uploadstore"));
        ASSERT_FALSE(member->WaitWindow(kImport).empty());
    }
    int ErrorRows() {
        const Fields f = member->program->Ask("rows\t" + std::string(kImport) + "\tErrorList");
        return IsOk(f) ? static_cast<int>((f.size() - 1) / 2) : -1;
    }

    std::unique_ptr<testserver::TestServer> server;
    std::unique_ptr<Member> member;
    std::string folder;
    mode_t savedUmask = 0;
};

TEST_F(StockEndToEnd, ImportFixAndUploadAStockList) {
    // A workbook whose second data row lacks its quantity.
    const std::string book = folder + "/stock.xls";
    sheets::SheetTable sheet{L"库存", {L"型号", L"数量"}, {{L"LM358DR", L"12"}, {L"NE555", L""}}};
    std::wstring error;
    ASSERT_TRUE(
        sheets::CSpreadsheetDriver::WriteWorkbook(std::wstring(book.begin(), book.end()), {sheet}, error));

    // The stock page is the way there: the workspace has no tile of its own that would skip the
    // stock window's right.
    EXPECT_FALSE(Ok("find\t" + std::string(kMain) + "\tbtnuploadstore"));
    ASSERT_NO_FATAL_FAILURE(OpenImportWindow());
    ASSERT_TRUE(Ok("choosefile\t" + book));
    ASSERT_TRUE(Ok("click\t" + std::string(kImport) + "\tbtnFile"));
    EXPECT_EQ(Text(kImport, "edtImportFile"), book);
    // The header row is the first new grid row.
    EXPECT_TRUE(
        member->program->AskUntil("text\t" + std::string(kImport) + "\tedtInfo#2",
                                  [](const Fields& f) { return f.size() == 2 && f[1] == "LM358DR"; }));
    EXPECT_EQ(Text(kImport, "edtInfo#1"), "数量");
    EXPECT_NE(Text(kImport, "lbCountTip").find(">3<"), std::string::npos);

    // The two fields, and each column's chooser on its field.
    ASSERT_TRUE(Ok("click\t" + std::string(kImport) + "\tchkModel"));
    ASSERT_TRUE(Ok("click\t" + std::string(kImport) + "\tchkCount"));
    ASSERT_TRUE(Ok("select\t" + std::string(kImport) + "\tcomboInfo#0\t1"));
    ASSERT_TRUE(Ok("select\t" + std::string(kImport) + "\tcomboInfo#1\t2"));

    // Starting checks the grid first: the header row and the row without quantity fail.
    ASSERT_TRUE(Ok("click\t" + std::string(kImport) + "\tbtnStartImport"));
    EXPECT_EQ(ErrorRows(), 2);
    EXPECT_NE(Text(kImport, "cbRowState#0").find("验证出错"), std::string::npos);
    EXPECT_NE(Text(kImport, "cbRowState#1").find("验证通过"), std::string::npos);
    EXPECT_EQ(server->Stock().Uploads(), 0);

    // Tick the header row away, fill in the quantity, upload.
    ASSERT_TRUE(Ok("click\t" + std::string(kImport) + "\tcbRowState#0"));
    ASSERT_TRUE(Ok("click\t" + std::string(kImport) + "\tbtnDelRow"));
    ASSERT_TRUE(Ok("type\t" + std::string(kImport) + "\tedtInfo#3\t34"));
    ASSERT_TRUE(Ok("clicklater\t" + std::string(kImport) + "\tbtnStartImport"));
    EXPECT_EQ(TakeMessage(), "导入成功");
    EXPECT_EQ(ErrorRows(), 0);
    ASSERT_EQ(server->Stock().Uploads(), 1);
    EXPECT_EQ(server->Stock().LastUpload(),
              (std::vector<std::vector<std::wstring>>{{L"0", L"3"}, {L"LM358DR", L"12"}, {L"NE555", L"34"}}));
    // The upload file was only for the upload.
    EXPECT_FALSE(std::filesystem::exists(member->folder.Folder() + "UserData/1001/file/store.cvs"));

    // Save as: the template's sheet with the mapped field names above the grid's rows, reported.
    const std::string saved = folder + "/saved";
    ASSERT_TRUE(Ok("choosefile\t" + saved));
    ASSERT_TRUE(Ok("clicklater\t" + std::string(kImport) + "\tbtnSaveAs"));
    EXPECT_EQ(TakeMessage(), "保存成功");
    sheets::SheetTable written;
    ASSERT_TRUE(sheets::CSpreadsheetDriver::ReadSheet(std::wstring(saved.begin(), saved.end()) + L".xls",
                                                      L"norvex", written, error));
    ASSERT_EQ(written.rows.size(), 3u);
    EXPECT_EQ(written.rows[0], (std::vector<std::wstring>{L"型号", L"入库数量"}));
    EXPECT_EQ(written.rows[2], (std::vector<std::wstring>{L"NE555", L"34"}));
    // The saved workbook is the user's alone.
    struct stat info {};
    ASSERT_EQ(stat((saved + ".xls").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // An answer the service does not give on success is a failed import, not a success.
    server->Stock().SetUploadAnswer(std::string("<html>busy</html>"));
    ASSERT_TRUE(Ok("clicklater\t" + std::string(kImport) + "\tbtnStartImport"));
    EXPECT_EQ(TakeMessage(), "导入失败");
    // No answer at all fails the transfer: the progress window says so until it is closed.
    server->Stock().SetUploadAnswer(std::string());
    ASSERT_TRUE(Ok("clicklater\t" + std::string(kImport) + "\tbtnStartImport"));
    ASSERT_FALSE(member->WaitWindow(kProgress).empty());
    EXPECT_TRUE(member->program->AskUntil("text\t" + std::string(kProgress) + "\tlbTip", [](const Fields& f) {
        return f.size() == 2 && f[1] == "导入失败";
    }));
    ASSERT_TRUE(Ok("close\t" + std::string(kProgress)));
    EXPECT_TRUE(member->WaitWindow(kBox, 500ms).empty());
    server->Stock().SetUploadAnswer(std::string("-2"));
    ASSERT_TRUE(Ok("clicklater\t" + std::string(kImport) + "\tbtnStartImport"));
    EXPECT_EQ(TakeMessage(), "库存空间不足");
}

// As under scripts/run: the company site is the web service's pages, which take the upload themselves.
class StockThroughTheSitePages : public StockEndToEnd {
protected:
    uint16_t SitePort() override {
        testserver::WebPageOptions options;
        options.uploads = &server->Transfers().Files();
        web = std::make_unique<testserver::WebPageServer>(options);
        std::string error;
        EXPECT_TRUE(web->Start(&error)) << error;
        return web->Port();
    }
    std::unique_ptr<testserver::WebPageServer> web;
};

TEST_F(StockThroughTheSitePages, AnImportedListIsTakenByTheSite) {
    const std::string book = folder + "/site.xls";
    sheets::SheetTable sheet{L"库存", {L"型号", L"数量"}, {{L"BAV99", L"3000"}}};
    std::wstring error;
    ASSERT_TRUE(
        sheets::CSpreadsheetDriver::WriteWorkbook(std::wstring(book.begin(), book.end()), {sheet}, error));
    ASSERT_NO_FATAL_FAILURE(OpenImportWindow());
    ASSERT_TRUE(Ok("choosefile\t" + book));
    ASSERT_TRUE(Ok("click\t" + std::string(kImport) + "\tbtnFile"));
    ASSERT_TRUE(member->program->AskUntil("text\t" + std::string(kImport) + "\tedtInfo#2",
                                          [](const Fields& f) { return f.size() == 2 && f[1] == "BAV99"; }));
    ASSERT_TRUE(Ok("click\t" + std::string(kImport) + "\tchkModel"));
    ASSERT_TRUE(Ok("click\t" + std::string(kImport) + "\tchkCount"));
    ASSERT_TRUE(Ok("select\t" + std::string(kImport) + "\tcomboInfo#0\t1"));
    ASSERT_TRUE(Ok("select\t" + std::string(kImport) + "\tcomboInfo#1\t2"));
    ASSERT_TRUE(Ok("click\t" + std::string(kImport) + "\tcbRowState#0"));
    ASSERT_TRUE(Ok("click\t" + std::string(kImport) + "\tbtnDelRow"));
    ASSERT_TRUE(Ok("clicklater\t" + std::string(kImport) + "\tbtnStartImport"));
    EXPECT_EQ(TakeMessage(), "导入成功");
    ASSERT_EQ(server->Stock().Uploads(), 1);
    EXPECT_EQ(server->Stock().LastUpload(),
              (std::vector<std::vector<std::wstring>>{{L"0", L"3"}, {L"BAV99", L"3000"}}));
}

TEST_F(StockEndToEnd, AutoRefreshSendsAtItsTime) {
    ASSERT_TRUE(Ok("advance\t0"));
    // Two minutes from the program's now, in every slot, so no other time is passed on the way.
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    const int at = (local.tm_hour * 60 + local.tm_min + 2) % (24 * 60);
    ASSERT_TRUE(Ok("clicklater\t" + std::string(kMain) + "\tbtnrefresh"));
    ASSERT_FALSE(member->WaitWindow(kRefresh).empty());
    ASSERT_TRUE(Ok("click\t" + std::string(kRefresh) + "\tchkautorefresh"));
    ASSERT_TRUE(Ok("click\t" + std::string(kRefresh) + "\topttime"));
    for (int i = 1; i <= 6; ++i) {
        ASSERT_TRUE(Ok("select\t" + std::string(kRefresh) + "\tcomTime" + std::to_string(i) + "\t" +
                       std::to_string(at / 60)));
        ASSERT_TRUE(Ok("select\t" + std::string(kRefresh) + "\tcomHors" + std::to_string(i) + "\t" +
                       std::to_string(at % 60)));
    }
    ASSERT_TRUE(Ok("clicklater\t" + std::string(kRefresh) + "\tapplybtn"));
    EXPECT_EQ(TakeMessage(), "已开启IC库存自动刷新");
    ASSERT_TRUE(Ok("close\t" + std::string(kRefresh)));

    int sent = 0;
    for (int minute = 1; minute <= 5; ++minute) {
        ASSERT_TRUE(Ok("advance\t60000"));
        // Each wake checks its minute; wait until the worker has had it.
        apptest::WaitFor([&] { return server->Stock().Refreshes() > sent; },
                         minute >= 2 && minute <= 3 ? 3s : 300ms);
        sent = server->Stock().Refreshes();
    }
    EXPECT_EQ(server->Stock().Refreshes(), 1);
}

}  // namespace
