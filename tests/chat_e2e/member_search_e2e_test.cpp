// The member search of the community window in the real program: typing in "查找群成员" opens the
// search popup, Up and Down move through the hits, and Enter picks the member out in the window's own
// member list instead of opening a chat.
#include <gtest/gtest.h>

#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "tests/chat_e2e/ChatMember.h"
#include "tests/login/DemoServer.h"

namespace {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::kMain;
using chate2e::Member;
using programtest::Fields;

using chate2e::kNoParent;
constexpr uint32_t kSelectedRowColour = 0xD5E6F8;  // the member row's selectedbkcolor

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

bool RectOf(const Fields& f, Rect* r) {
    if (f.size() != 5 || !IsOk(f))
        return false;
    *r = {std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4])};
    return true;
}

int RowOf(Member& m, const std::string& window, const std::string& list, const std::string& label) {
    const Fields rows = m.program->Ask("rows\t" + window + "\t" + list);
    for (size_t i = 1; i + 1 < rows.size(); i += 2)
        if (rows[i] == "1" && rows[i + 1].find(label) != std::string::npos)
            return static_cast<int>((i - 1) / 2);
    return -1;
}

// Whether the row of the member list is painted as the selected one: its background at the row's
// right end, where neither picture nor text lies, in the window's own picture.
bool RowShowsSelected(Member& m, const std::string& window, int row) {
    Rect origin, place;
    if (!RectOf(m.program->Ask("where\t" + window + "\tbg"), &origin) ||
        !RectOf(m.program->Ask("rowwhere\t" + window + "\tcommember\t" + std::to_string(row)), &place))
        return false;
    const std::string path = m.folder.Folder() + "commchat.png";
    if (!IsOk(m.program->Ask("png\t" + window + "\t" + path)))
        return false;
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    bool selected = false;
    if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
        const int x = place.right - 3 - origin.left;
        const int y = place.top + 2 - origin.top;
        if (x >= 0 && y >= 0 && x < cairo_image_surface_get_width(png) && y < cairo_image_surface_get_height(png)) {
            const auto* line = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(png) +
                                                                 static_cast<size_t>(y) *
                                                                     cairo_image_surface_get_stride(png));
            selected = (line[x] & 0xFFFFFF) == kSelectedRowColour;
        }
    }
    cairo_surface_destroy(png);
    return selected;
}

// The search popup is the window named "search_dlg".
bool PopupShown(Member& m, bool want) {
    return apptest::WaitFor(
        [&] {
            const Fields f = m.program->Ask("windows");
            bool shown = false;
            for (size_t i = 1; i + 3 < f.size(); i += 4)
                shown = shown || (f[i + 2] == "search_dlg" && f[i + 3] == "1");
            return shown == want;
        },
        5s);
}

TEST(MemberSearchE2E, KeysMoveThroughTheHitsAndEnterSelectsTheMemberInTheList) {
    std::unique_ptr<testserver::TestServer> server = StartDemoServer();
    Member a("msearch", server->AccessPort());
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));
    const std::string main = kMain;
    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + main + "\tgrouporcommbtn")));
    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + main + "\tcommunitybtn")));
    ASSERT_TRUE(a.ActivateRow("community", "现货交流群", kNoParent));
    const std::string comm = a.WaitWindow("CommChatDialog");
    ASSERT_FALSE(comm.empty());
    ASSERT_TRUE(a.program->AskUntil("rows\t" + comm + "\tcommember",
                                    [](const Fields& f) { return IsOk(f) && f.size() == 1 + 2 * 4; }));
    const int wangwu = RowOf(a, comm, "commember", "王五");
    ASSERT_GE(wangwu, 0);
    ASSERT_FALSE(RowShowsSelected(a, comm, wangwu));

    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + comm + "\topsermember")));
    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + comm + "\tsearch_mem_tip")));
    ASSERT_TRUE(IsOk(a.program->Ask("type\t" + comm + "\tsearch_mem_edit\t王")));
    ASSERT_TRUE(PopupShown(a, true));
    // Down takes the first hit, Up past the top stays there; Enter takes it.
    for (const char* key : {"DOWN", "DOWN", "UP", "UP", "RETURN"})
        ASSERT_TRUE(IsOk(a.program->Ask("key\t" + comm + "\t" + key))) << key;
    EXPECT_TRUE(PopupShown(a, false));
    EXPECT_TRUE(apptest::WaitFor([&] { return RowShowsSelected(a, comm, wangwu); }, 5s));
    // The choice stays in the community window: no one-to-one chat opens.
    EXPECT_TRUE(a.WaitWindow("ChatDialog", 500ms).empty());
    server->Stop();
}

}  // namespace
