// The stock import window of the real program in a real window: after a workbook is imported and
// checked, its picture carries the grid's cells, the rows' blue and red check results and the error
// list. The picture is kept in $KORVANE_SCREENSHOTS for a person to look at.
#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "sheets/CSpreadsheetDriver.h"
#include "tests/chat_e2e/ChatMember.h"
#include "tests/login/DemoServer.h"
#include "tools/testserver/WebPageServer.h"
#include "tests/display/WindowPicture.h"

namespace {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::kMain;
using chate2e::Member;

int PixelsNear(const std::string& path, uint32_t colour) {
    return windowpicture::PixelsNear(path, colour, 40);
}

TEST(StockOnTheScreen, TheImportedGridShowsItsCellsAndCheckResults) {
    auto server = StartDemoServer();
    const std::string folder = "/tmp/korvane_stock_display_" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    const std::string book = folder + "/stock.xlsx";
    sheets::SheetTable sheet{L"库存", {L"型号", L"品牌", L"数量", L"封装"}, {}};
    const wchar_t* brands[] = {L"TI", L"ST", L"NXP", L"ON", L"ADI"};
    for (int i = 0; i < 16; ++i)
        sheet.rows.push_back({L"LM" + std::to_wstring(358 + i) + L"DR", brands[i % 5],
                              i == 5 ? L"12.5" : std::to_wstring(100 * (i + 1)), L"SOP-8"});
    std::wstring error;
    ASSERT_TRUE(
        sheets::CSpreadsheetDriver::WriteWorkbook(std::wstring(book.begin(), book.end()), {sheet}, error));

    // The stock page's import button, pressed by the page itself once it has loaded.
    testserver::WebPageOptions options;
    options.autoCalls = {"ze_uploadstore"};
    testserver::WebPageServer web(options);
    std::string webError;
    ASSERT_TRUE(web.Start(&webError)) << webError;
    const std::string host = "127.0.0.1:" + std::to_string(web.Port());
    Member m("stockscreen", server->AccessPort(), "gtk",
             "<WebService erp=\"" + host + "\" site=\"" + host + "\" supplier=\"" + host + "\"/>\n");
    ASSERT_TRUE(m.Start());
    ASSERT_TRUE(m.SignIn("zhangsan", "demo123", "张三"));
    auto ok = [&](const std::string& line) { return IsOk(m.program->Ask(line)); };
    ASSERT_TRUE(ok("click\t" + std::string(kMain) + "\tbtnStock"));
    ASSERT_FALSE(m.WaitWindow("auto", 20s).empty());
    ASSERT_TRUE(ok("choosefile\t" + book));
    ASSERT_TRUE(ok("click\tauto\tbtnFile"));
    for (const char* box : {"chkModel", "chkBrand", "chkCount", "chkPackage"})
        ASSERT_TRUE(ok("click\tauto\t" + std::string(box)));
    for (int column = 0; column < 4; ++column)
        ASSERT_TRUE(
            ok("select\tauto\tcomboInfo#" + std::to_string(column) + "\t" + std::to_string(column + 1)));
    // Adding a row checks the grid: the header row and the row with 12.5 fail, the rest pass.
    ASSERT_TRUE(ok("click\tauto\tbtnAddNewRow"));
    const char* shots = std::getenv("KORVANE_SCREENSHOTS");
    const std::string picture = (shots != nullptr && *shots ? std::string(shots) : folder) +
                                "/stock_import_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(ok("png\tauto\t" + picture));
    EXPECT_GT(PixelsNear(picture, 0x0000FF), 100);  // "验证通过"
    EXPECT_GT(PixelsNear(picture, 0xFF0000), 100);  // "验证出错" and the error list
    server->Stop();
    std::error_code ignored;
    if (shots == nullptr)
        std::filesystem::remove_all(folder, ignored);
}

}  // namespace
