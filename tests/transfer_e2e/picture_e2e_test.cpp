// A picture in a chat message goes to the file server and reaches the receiver as the picture.
#include <algorithm>
#include <iterator>

#include "tests/transfer_e2e/TransferFixture.h"

namespace transfere2e {

TEST_F(TransferEndToEnd, APictureInAMessageArrivesAsThePicture) {
    auto a = NewMember("pa");
    auto b = NewMember("pb");
    ASSERT_TRUE(a->Start());
    ASSERT_TRUE(b->Start());
    ASSERT_TRUE(a->SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(b->SignIn("lisi", "demo123", "李四"));
    ASSERT_TRUE(server->WaitOnline(kLisi, true, 5s));
    const std::string picture = folder + "/shelf.png";
    {
        std::ifstream in(programtest::ProgramFolder() + "skin/head_man.png", std::ios::binary);
        std::ofstream(picture, std::ios::binary) << in.rdbuf();
    }

    ASSERT_TRUE(a->ActivateRow("organize", "李四", "销售部"));
    const std::string chatA = a->WaitWindow("ChatDialog");
    ASSERT_FALSE(chatA.empty());
    ASSERT_TRUE(IsOk(a->program->Ask("type\t" + chatA + "\tinput_richedit\t货架照片")));
    ASSERT_TRUE(IsOk(a->program->Ask("choosefile\t" + picture)));
    ASSERT_TRUE(IsOk(a->program->Ask("click\t" + chatA + "\timagebtn")));
    ASSERT_TRUE(IsOk(a->program->Ask("click\t" + chatA + "\tsendbtn")));

    // The message leaves once the upload has ended: the receiver's copy names the file server's
    // address of the picture, never the sender's local path nor the placeholder.
    ASSERT_TRUE(b->TrayBlinksPersonal());
    ASSERT_TRUE(IsOk(b->program->Ask("trayclick\t" + std::to_string(b->TrayIconId()))));
    ASSERT_FALSE(b->WaitWindow("ChatDialog").empty());
    // The message leaves once the upload has ended; the receiver fetched the picture from the file
    // server into its own folder: its copy names that file, with the sender's bytes, never the
    // sender's local path nor the placeholder.
    const std::string ownPictures = "UserData/" + std::to_string(kLisi) + "/img/";
    ASSERT_TRUE(b->HistoryHolds(kLisi, kZhangsan, {"货架照片", "/c[\"", ownPictures}));
    EXPECT_EQ(server->Transfers().Files().Uploads(), 1);
    const std::vector<std::string> texts = b->History(kLisi, kZhangsan);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].find("/f[\"1000\"]"), std::string::npos) << texts[0];
    EXPECT_EQ(texts[0].find(folder), std::string::npos) << texts[0];
    const size_t open = texts[0].find("/c[\"") + 4;
    std::string received = texts[0].substr(open, texts[0].find('"', open) - open);
    std::replace(received.begin(), received.end(), '\\', '/');
    const std::string sentBytes = Bytes(picture);
    EXPECT_FALSE(sentBytes.empty());
    // The copy is stored as soon as the message shows; the picture's download may end a little later.
    EXPECT_TRUE(apptest::WaitFor([&] { return Bytes(received) == sentBytes; }, 10s));
}

}  // namespace transfere2e
