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
