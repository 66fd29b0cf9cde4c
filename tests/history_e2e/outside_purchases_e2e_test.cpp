// Outside-chat purchases that arrive while the message manager shows them appear in its list at once.
#include <gtest/gtest.h>

#include <string>

#include "PushMsg.pb.h"
#include "tests/history_e2e/HistoryDriver.h"
#include "tests/login/DemoServer.h"

namespace {

using namespace std::chrono_literals;
using namespace historye2e;
using chate2e::kMain;
using chate2e::kZhangsan;

// Starts a demo server and one signed-in client program, opens the message manager on its Ravelto
// page with three seeded purchases, then pushes two more through the server. The test drives the
// program by text commands and reads its lists back, polling until a change shows. The three rows
// must be listed before the push, so that growth to five can only come from the push.
constexpr uint32_t kQqBuyInfoPush = 1625;

TEST(OutsidePurchasesE2E, PurchasesPushedWhileTheRaveltoPageIsOpenAreListedAtOnce) {
    std::unique_ptr<testserver::TestServer> server = StartDemoServer();
    Member a("rv", server->AccessPort());
    ASSERT_TRUE(SeedOutsidePurchases(a, kZhangsan, 3));  // 1 read, 2 unread
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(server->WaitOnline(kZhangsan, true, 10s));
    ASSERT_TRUE(IsOk(a.program->Ask(std::string("click\t") + kMain + "\tpellith")));
    ASSERT_FALSE(a.WaitWindow(kManager).empty());
    // An answer holds one status field plus two fields per row, so 3 rows make 7 fields and 5 rows
    // make 11.
    auto rowsAre = [&](size_t n) {
        return a.program->AskUntil(std::string("rows\t") + kManager + "\tlstravelto",
                                   [&](const Fields& f) { return IsOk(f) && f.size() == 1 + 2 * n; });
    };
    ASSERT_TRUE(a.program->AskUntil(std::string("rows\t") + kManager + "\tallinfolist", [&](const Fields&) {
        return RowIndex(a, kManager, "allinfolist", "Ravelto") >= 0;
    }));
    const int entry = RowIndex(a, kManager, "allinfolist", "Ravelto");
    ASSERT_TRUE(IsOk(
        a.program->Ask(std::string("activate\t") + kManager + "\tallinfolist\t" + std::to_string(entry))));
    ASSERT_TRUE(rowsAre(3));

    PushPack::QqBuyInfo_s2c push;
    for (const char* model : {"RVNEW1", "RVNEW2"}) {
        PushPack::QqBuyInfoBase* item = push.add_arrqqbuyinfo();
        item->set_icmodel(model);
        item->set_reqtime(static_cast<int>(time(nullptr)));
        item->set_count("1k");
        item->set_contact("群友");
        item->set_qq("123456");
    }
    ASSERT_TRUE(server->InjectPacket(kZhangsan, kQqBuyInfoPush, push.SerializePartialAsString()));

    // Both are listed, newest first, and the header counts them in the total.
    ASSERT_TRUE(rowsAre(5));
    // RVNEW2 was added to the packet last, so it must stand at the top.
    EXPECT_EQ(RowIndex(a, kManager, "lstravelto", "RVNEW2"), 0);
    EXPECT_GE(RowIndex(a, kManager, "lstravelto", "RVNEW1"), 0);
    const std::string label = Text(a, kManager, "lbNewRvt");
    EXPECT_NE(label.find("> 5 <"), std::string::npos) << label;
    // Two of the three seeded purchases are unread, and the two pushed ones join them: 2 + 2 = 4.
    EXPECT_NE(label.find("> 4 <"), std::string::npos) << label;
    server->Stop();
}

}  // namespace
