// The trade windows on a real X server: a colleague's inquiry brings the business reminder onto the
// screen, and the inquiry window, the received-inquiry list and the quotation window are photographed (into
// $KORVANE_SCREENSHOTS when set); each must show painted controls, not an empty frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "tests/chat_e2e/ChatMember.h"
#include "tests/display/WindowPicture.h"
#include "tests/login/DemoServer.h"

namespace {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::kMain;
using chate2e::Member;
using windowpicture::Colours;
using windowpicture::Photograph;

// Reduces the program's reply to whether it was ok, so each step below can be asserted on one
// line. The member must have been started first, as the call goes straight through its program
// pointer.
bool Ask(Member& m, const std::string& line) {
    return IsOk(m.program->Ask(line));
}

TEST(TradeDisplay, TheReminderTheInquiryAndTheQuotationWindowsShowOnTheScreen) {
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display";
    auto server = StartDemoServer();
    Member buyer("trade_asker", server->AccessPort());
    // Only the seller is given "gtk", since the pictures are all taken of the seller's windows;
    // the buyer just sends the inquiry.
    Member seller("trade_shown", server->AccessPort(), "gtk");
    ASSERT_TRUE(buyer.Start());
    ASSERT_TRUE(seller.Start());
    ASSERT_TRUE(buyer.SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(seller.SignIn("admin", "admin123", "赵六"));
    // Sending waits until the server itself reports the account online, up to 5 s, so the inquiry
    // does not race the sign-in.
    ASSERT_TRUE(server->WaitOnline(1004, true, 5s));

    ASSERT_TRUE(Ask(buyer, "click\t" + std::string(kMain) + "\tbtnXunjia"));
    ASSERT_FALSE(buyer.WaitWindow("XunjiaDialog").empty());
    // Control name and text, typed in this order. Commands are split by tabs, so a value put here
    // must not hold one.
    const std::pair<const char*, const char*> fields[] = {{"edticmodel", "TPS5430DDAR"},
                                                          {"edticbrand", "TI"},
                                                          {"edticcount", "500"},
                                                          {"editemail", "zhangsan@example.com"},
                                                          {"editphone", "0755-88881001"}};
    for (const auto& field : fields)
        ASSERT_TRUE(Ask(buyer, std::string("type\tXunjiaDialog\t") + field.first + "\t" + field.second));
    ASSERT_TRUE(Ask(buyer, "click\tXunjiaDialog\tbtnsend"));

    // The returned name is kept for the whole test: the reminder has to stay open behind the later
    // windows, because its own button opens the quotation at the end.
    const std::string tip = seller.WaitWindow("SysTipDialog", 10s);
    ASSERT_FALSE(tip.empty());
    // The process id keeps two runs at the same time from writing the same picture. The four
    // colour checks share this one path, and it is removed once after the last.
    const std::string picture = "/tmp/korvane_trade_display_" + std::to_string(getpid()) + ".png";
    // A colour count of 20 or less fails the check, but as an EXPECT it lets the remaining windows
    // still be tried.
    EXPECT_GT(Colours(seller, tip, picture), 20u);
    Photograph("business_reminder");

    ASSERT_TRUE(Ask(seller, "click\t" + std::string(kMain) + "\tbtnXunjia"));
    const std::string inquiry = seller.WaitWindow("XunjiaDialog");
    ASSERT_FALSE(inquiry.empty());
    ASSERT_TRUE(Ask(seller, "click\t" + inquiry + "\tbtnadd"));
    ASSERT_TRUE(Ask(seller, "type\t" + inquiry + "\tedticmodel\tAD620ARZ"));
    EXPECT_GT(Colours(seller, inquiry, picture), 20u);
    Photograph("inquiry_window");
    ASSERT_TRUE(Ask(seller, "close\t" + inquiry));

    ASSERT_TRUE(Ask(seller, "click\t" + std::string(kMain) + "\tbtnbuyic"));
    const std::string buyIc = seller.WaitWindow("MulSelectDialog");
    ASSERT_FALSE(buyIc.empty());
    ASSERT_TRUE(Ask(seller, "click\t" + buyIc + "\toptbaojia"));
    EXPECT_GT(Colours(seller, buyIc, picture), 20u);
    Photograph("received_inquiries");
    ASSERT_TRUE(Ask(seller, "close\t" + buyIc));

    // The quotation is opened from the reminder kept since the inquiry arrived, not from the list
    // just closed.
    ASSERT_TRUE(Ask(seller, "click\t" + tip + "\tbtnbaojia"));
    const std::string quotation = seller.WaitWindow("BaojiaDialog");
    ASSERT_FALSE(quotation.empty());
    EXPECT_GT(Colours(seller, quotation, picture), 20u);
    Photograph("quotation_window");
    std::remove(picture.c_str());
    server->Stop();
}

}  // namespace
