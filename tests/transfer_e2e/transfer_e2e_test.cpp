// Files between two real programs: directly, over the relay when the direct paths are refused, through
// the file server while the receiver is away, and cancelled from either side.
#include "tests/transfer_e2e/TransferFixture.h"

namespace transfere2e {

constexpr size_t kDirectFileBytes = 50 * 1024 * 1024;

// A colleague's file goes the direct path; the receiver accepts with "接收" and gets the same bytes in
// its received-files folder, and both conversations say so.
TEST_F(TransferEndToEnd, AFileGoesDirectlyToAColleague) {
    auto a = NewMember("da");
    auto b = NewMember("db");
    const std::string chatA = SignInBothAndOpenChat(*a, *b);
    ASSERT_FALSE(chatA.empty());
    const std::string path = MakeFile("报价单 2026.xlsx", kDirectFileBytes);
    ASSERT_TRUE(Offer(*a, chatA, path));
    ASSERT_TRUE(a->program->AskUntil("find\t" + chatA + "\tBtnToOffline", IsOk, 5s));

    const std::string chatB = b->OpenFromTray();
    ASSERT_FALSE(chatB.empty());
    ASSERT_TRUE(b->program->AskUntil("find\t" + chatB + "\tBtnStartRecv", IsOk, 5s));
    const Fields name = b->program->Ask("text\t" + chatB + "\tlbFileName");
    ASSERT_EQ(name.size(), 2u);
    EXPECT_NE(name[1].find("报价单 2026.xlsx(50.00MB)"), std::string::npos) << name[1];
    ASSERT_TRUE(IsOk(b->program->Ask("click\t" + chatB + "\tBtnStartRecv")));

    const std::string saved = SavedPath(*b, chatB);
    ASSERT_FALSE(saved.empty());
    EXPECT_NE(saved.find("报价单 2026.xlsx"), std::string::npos);
    EXPECT_EQ(Bytes(saved), Bytes(path));
    EXPECT_TRUE(a->ViewShows(chatA, "成功发送文件“报价单 2026.xlsx”"));
    // Both lists are empty again; the relay carried nothing.
    EXPECT_TRUE(a->program->AskUntil(
        "find\t" + chatA + "\tBtnToOffline", [](const Fields& f) { return !IsOk(f); }, 5s));
    EXPECT_EQ(server->Transfers().Meeting().RelayedBytes(), 0u);
}

}  // namespace transfere2e

namespace transfere2e {

// With every direct path refused (the offer's port and the rendezvous), the receiver falls back from
// the direct offer to peer to peer by itself and then to the relay, which carries the bytes.
TEST_F(TransferEndToEnd, TheRelayCarriesAFileWhenDirectPathsAreRefused) {
    server->Transfers().RefuseDirect(true);
    auto a = NewMember("ra");
    auto b = NewMember("rb");
    const std::string chatA = SignInBothAndOpenChat(*a, *b);
    ASSERT_FALSE(chatA.empty());
    const std::string path = MakeFile("bom.csv", 3 * 1024 * 1024 + 5);
    ASSERT_TRUE(Offer(*a, chatA, path));
    const std::string chatB = b->OpenFromTray();
    ASSERT_FALSE(chatB.empty());
    ASSERT_TRUE(b->program->AskUntil("find\t" + chatB + "\tBtnStartRecv", IsOk, 5s));
    ASSERT_TRUE(IsOk(b->program->Ask("click\t" + chatB + "\tBtnStartRecv")));
    const std::string saved = SavedPath(*b, chatB);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(Bytes(saved), Bytes(path));
    EXPECT_TRUE(a->ViewShows(chatA, "成功发送文件“bom.csv”"));
    EXPECT_GE(server->Transfers().Meeting().RelayedBytes(), Bytes(path).size());
}

// The receiver is away: the sender moves the file to the file server, the offer waits at the server,
// and the receiver downloads it after signing in.
TEST_F(TransferEndToEnd, AnOfflineFileIsFetchedAfterSignIn) {
    auto a = NewMember("oa");
    auto b = NewMember("ob");
    ASSERT_TRUE(a->Start());
    ASSERT_TRUE(a->SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(a->ActivateRow("organize", "李四", "销售部"));
    const std::string chatA = a->WaitWindow("ChatDialog");
    ASSERT_FALSE(chatA.empty());
    const std::string path = MakeFile("datasheet.pdf", 2 * 1024 * 1024);
    ASSERT_TRUE(Offer(*a, chatA, path));
    ASSERT_TRUE(a->program->AskUntil("find\t" + chatA + "\tBtnToOffline", IsOk, 5s));
    ASSERT_TRUE(IsOk(a->program->Ask("click\t" + chatA + "\tBtnToOffline")));
    ASSERT_TRUE(a->ViewShows(chatA, "成功发送文件“datasheet.pdf”"));
    EXPECT_EQ(server->Transfers().Files().Uploads(), 1);

    ASSERT_TRUE(server->WaitOfflineMessageCount(kLisi, 3, 5s));  // 101, 112, 110
    ASSERT_TRUE(b->Start());
    ASSERT_TRUE(b->StartAsLisiSignedIn());
    // The program asks for what was kept a few seconds after the lists have loaded.
    ASSERT_TRUE(apptest::WaitFor([&] { return server->OfflineMessageCount(kLisi) == 0; }, 15s));
    const std::string chatB = b->OpenFromTray();
    ASSERT_FALSE(chatB.empty());
    // The direct offer was withdrawn (112); only the offline one stays.
    ASSERT_TRUE(b->program->AskUntil("find\t" + chatB + "\tBtnStartRecv", IsOk, 10s));
    ASSERT_TRUE(IsOk(b->program->Ask("click\t" + chatB + "\tBtnStartRecv")));
    const std::string saved = SavedPath(*b, chatB);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(Bytes(saved), Bytes(path));
}

// A sender switches a running offer to offline and the receiver's offer turns into the offline one;
// then each side cancels an offer and the other is told.
TEST_F(TransferEndToEnd, SwitchingToOfflineAndCancellingFromEitherSide) {
    auto a = NewMember("ca");
    auto b = NewMember("cb");
    const std::string chatA = SignInBothAndOpenChat(*a, *b);
    ASSERT_FALSE(chatA.empty());
    ASSERT_TRUE(Offer(*a, chatA, MakeFile("price.xls", 400000)));
    const std::string chatB = b->OpenFromTray();
    ASSERT_FALSE(chatB.empty());
    ASSERT_TRUE(b->program->AskUntil("find\t" + chatB + "\tBtnStartRecv", IsOk, 5s));

    ASSERT_TRUE(IsOk(a->program->Ask("click\t" + chatA + "\tBtnToOffline")));
    EXPECT_TRUE(b->ViewShows(chatB, "对方已取消文件“price.xls”在线传输，已改为离线传输。"));
    ASSERT_TRUE(b->program->AskUntil("find\t" + chatB + "\tBtnStartRecv", IsOk, 10s));
    // B refuses the offline offer; A sent it already, so only B's list empties.
    ASSERT_TRUE(IsOk(b->program->Ask("click\t" + chatB + "\tBtnToCancel")));
    EXPECT_TRUE(b->program->AskUntil(
        "find\t" + chatB + "\tBtnStartRecv", [](const Fields& f) { return !IsOk(f); }, 5s));

    // The receiver cancels a direct offer: the sender is told and its row goes.
    ASSERT_TRUE(Offer(*a, chatA, MakeFile("stock.txt", 1000)));
    ASSERT_TRUE(b->program->AskUntil("find\t" + chatB + "\tBtnStartRecv", IsOk, 5s));
    ASSERT_TRUE(IsOk(b->program->Ask("click\t" + chatB + "\tBtnToCancel")));
    EXPECT_TRUE(a->ViewShows(chatA, "对方已取消接收“stock.txt”"));
    EXPECT_TRUE(a->program->AskUntil(
        "find\t" + chatA + "\tBtnToOffline", [](const Fields& f) { return !IsOk(f); }, 5s));

    // The sender cancels: the receiver is told and its row goes.
    ASSERT_TRUE(Offer(*a, chatA, MakeFile("quote.doc", 1000)));
    ASSERT_TRUE(b->program->AskUntil("find\t" + chatB + "\tBtnStartRecv", IsOk, 5s));
    ASSERT_TRUE(IsOk(a->program->Ask("click\t" + chatA + "\tBtnToCancel")));
    EXPECT_TRUE(b->ViewShows(chatB, "对方已取消发送“quote.doc”"));
    EXPECT_TRUE(b->program->AskUntil(
        "find\t" + chatB + "\tBtnStartRecv", [](const Fields& f) { return !IsOk(f); }, 5s));
}

}  // namespace transfere2e
