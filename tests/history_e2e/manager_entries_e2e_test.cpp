// The message manager of the real program opened on the entry its opener names (the main panel's
// record button, the inquiry and quotation windows' record buttons), and a search hit drawn inside the
// message's indented paragraph.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "tests/history_e2e/HistoryDriver.h"
#include "tests/login/DemoServer.h"

namespace {

using namespace std::chrono_literals;
using namespace historye2e;
using chate2e::kLisi;
using chate2e::kMain;
using chate2e::kZhangsan;

bool Ok(Member& m, const std::string& line) {
    return IsOk(m.program->Ask(line));
}

bool Shown(Member& m, const std::string& window, const std::string& control) {
    return m.program->AskUntil("find\t" + window + "\t" + control,
                               [](const Fields& f) { return f.size() == 4 && f[2] == "1"; });
}

bool Hidden(Member& m, const std::string& window, const std::string& control) {
    const Fields f = m.program->Ask("find\t" + window + "\t" + control);
    return f.size() == 4 && f[2] == "0";
}

// Each opener shows its own page of the manager, whichever page it showed before.
TEST(ManagerEntriesE2E, RecordButtonsOpenTheManagerOnTheirInquiryLists) {
    std::unique_ptr<testserver::TestServer> server = StartDemoServer();
    Member a("mentries", server->AccessPort());
    ASSERT_TRUE(SeedReceivedInquiries(a, kZhangsan, 3));
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));

    ASSERT_TRUE(Ok(a, std::string("click\t") + kMain + "\tbtnXunbaoRec"));
    ASSERT_FALSE(a.WaitWindow(kManager).empty());
    EXPECT_TRUE(Shown(a, kManager, "lstravelto"));

    // A quotation window for a received inquiry (not the newest, which the user asked).
    const int entry = RowIndex(a, kManager, "allinfolist", "终端询价");
    ASSERT_GE(entry, 0);
    ASSERT_TRUE(Ok(a, std::string("activate\t") + kManager + "\tallinfolist\t" + std::to_string(entry)));
    ASSERT_TRUE(a.program->AskUntil(std::string("rows\t") + kManager + "\tlstbaojiaroot",
                                    [](const Fields& f) { return IsOk(f) && f.size() == 1 + 2 * 3; }));
    ASSERT_TRUE(Ok(a, std::string("click\t") + kManager + "\tbtnbaojia#1"));
    ASSERT_FALSE(a.WaitWindow("BaojiaDialog").empty());

    // The record button again, then the quotation window's own.
    ASSERT_TRUE(Ok(a, std::string("click\t") + kMain + "\tbtnXunbaoRec"));
    ASSERT_TRUE(Shown(a, kManager, "lstravelto"));
    EXPECT_TRUE(Hidden(a, kManager, "lstbaojiaroot"));
    ASSERT_TRUE(Ok(a, "click\tBaojiaDialog\tbtnLocalBaojia"));
    EXPECT_TRUE(Shown(a, kManager, "lstbaojiaroot"));

    ASSERT_TRUE(Ok(a, std::string("click\t") + kMain + "\tbtnXunjia"));
    ASSERT_FALSE(a.WaitWindow("XunjiaDialog").empty());
    ASSERT_TRUE(Ok(a, "click\tXunjiaDialog\tbtnLocalXunjia"));
    EXPECT_TRUE(Shown(a, kManager, "lstxunjiaroot"));
    EXPECT_TRUE(Hidden(a, kManager, "lstbaojiaroot"));
    server->Stop();
}

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

bool RectOf(Member& m, const std::string& control, Rect* r) {
    const Fields f = m.program->Ask(std::string("where\t") + kManager + "\t" + control);
    if (f.size() != 5 || !IsOk(f))
        return false;
    *r = {std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4])};
    return true;
}

// Where the view's lines begin, read from the manager's picture: the leftmost ink of any line, and the
// leftmost ink of the lines that hold the red of a search hit (INT_MAX when no line holds one).
struct LineStarts {
    int anyLine = INT_MAX;
    int hitLines = INT_MAX;
    int hitLineCount = 0;
};

LineStarts ViewLineStarts(Member& m) {
    LineStarts starts;
    Rect origin, view;
    const std::string path = m.folder.Folder() + "manager.png";
    if (!RectOf(m, "bg", &origin) || !RectOf(m, "rechat", &view) ||
        !IsOk(m.program->Ask(std::string("png\t") + kManager + "\t" + path)))
        return starts;
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
        const int width = cairo_image_surface_get_width(png);
        const int height = cairo_image_surface_get_height(png);
        const unsigned char* data = cairo_image_surface_get_data(png);
        const int stride = cairo_image_surface_get_stride(png);
        // The right end keeps clear of the scroll bar.
        const int left = std::max(0, view.left - origin.left), right = std::min(width, view.right - origin.left - 12);
        for (int y = std::max(0, view.top - origin.top); y < std::min(height, view.bottom - origin.top); ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
            int firstInk = INT_MAX;
            bool red = false;
            for (int x = left; x < right; ++x) {
                const int r = (row[x] >> 16) & 0xFF, g = (row[x] >> 8) & 0xFF, b = row[x] & 0xFF;
                if (std::min({r, g, b}) < 160 && firstInk == INT_MAX)
                    firstInk = x;
                red = red || (r > 180 && g < 90 && b < 90);
            }
            starts.anyLine = std::min(starts.anyLine, firstInk);
            if (red) {
                starts.hitLines = std::min(starts.hitLines, firstInk);
                ++starts.hitLineCount;
            }
        }
    }
    cairo_surface_destroy(png);
    return starts;
}

TEST(ManagerEntriesE2E, ASearchHitKeepsTheMessageIndented) {
    std::unique_ptr<testserver::TestServer> server = StartDemoServer();
    Member a("mindent", server->AccessPort());
    ASSERT_TRUE(SeedHistory(a, kZhangsan, kLisi, 12));
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(a.ActivateRow("organize", "李四", "销售部"));
    const std::string chat = a.WaitWindow("ChatDialog");
    ASSERT_FALSE(chat.empty());
    ASSERT_TRUE(Ok(a, "click\t" + chat + "\trecordbtn"));
    ASSERT_TRUE(Ok(a, "click\t" + chat + "\tbtnChatMgn"));
    ASSERT_TRUE(ViewHolds(a, "旧消息11#"));

    ASSERT_TRUE(Ok(a, std::string("select\t") + kManager + "\tcombodate\t3"));
    ASSERT_TRUE(Ok(a, std::string("type\t") + kManager + "\tsearchctn\t消息1"));
    ASSERT_TRUE(Ok(a, std::string("click\t") + kManager + "\toksearch"));
    ASSERT_TRUE(ViewHolds(a, "旧消息0#", false));
    ASSERT_TRUE(ViewHolds(a, "旧消息11#"));
    const LineStarts starts = ViewLineStarts(a);
    ASSERT_GT(starts.hitLineCount, 0);
    ASSERT_LT(starts.anyLine, INT_MAX);
    // The headers start at the view's edge; the messages, hit and text after it, 250 twips in.
    EXPECT_GE(starts.hitLines - starts.anyLine, 12) << starts.hitLines << " " << starts.anyLine;
    server->Stop();
}

}  // namespace
