// The management centre's push settings and company information pages in the real program against
// the test server: the administrator chooses who receives pushed inquiries, edits the company's
// details and uploads a new logo, which a colleague's signed-in program fetches and shows at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PushMsg.pb.h"
#include "duilib/UISnapshot.h"
#include "tests/app/ProgramSteps.h"
#include "tests/chat_e2e/ChatMember.h"
#include "tests/login/DemoServer.h"
#include "tools/testserver/TestServer.h"

namespace {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::Member;
using programtest::BkImage;
using programtest::Click;
using programtest::Fields;
using programtest::Program;
using programtest::Retype;
using programtest::Shows;
using programtest::TakeMessageBox;
using programtest::Text;

constexpr const char* kMain = "ZEGuiMainFrame";
constexpr const char* kCentre = "ManageDialog";
constexpr int kAdminId = 1004;

bool TextBecomes(Program& p, const std::string& window, const std::string& control, const std::string& text) {
    return apptest::WaitFor([&] { return Text(p, window, control) == text; }, 10s);
}

bool ListShows(Program& p, const std::string& window, const std::string& list, const std::string& label) {
    return apptest::WaitFor(
        [&] {
            const Fields rows = p.Ask("rows\t" + window + "\t" + list);
            for (size_t i = 2; i < rows.size(); i += 2)
                if (rows[i].find(label) != std::string::npos)
                    return true;
            return false;
        },
        10s);
}

bool OpenCentrePage(Member& m, const std::string& page) {
    Program& p = *m.program;
    return Click(p, kMain, "mgnlayout") && !m.WaitWindow(kCentre).empty() &&
           apptest::WaitFor(
               [&] { return p.Ask("state\t" + std::string(kCentre) + "\tverLoading").at(1) == "0"; }, 10s) &&
           Click(p, kCentre, page);
}

TEST(ManageCompanyPages, TheAdministratorSetsWhoReceivesPushedInquiries) {
    auto server = StartDemoServer();
    // An earlier administrator chose wangwu and a member who has left since.
    server->SetCompanyPushMembers(",1003,999999,");
    Member admin("push-admin", server->AccessPort());
    ASSERT_TRUE(admin.Start() && admin.SignIn("admin", "admin123", "赵六"));
    Program& p = *admin.program;
    ASSERT_TRUE(OpenCentrePage(admin, "pushset"));
    EXPECT_TRUE(TextBecomes(p, kCentre, "remember", "王五"));
    EXPECT_EQ(p.Ask("state\t" + std::string(kCentre) + "\toptPushTurns").at(4), "1");

    // Zhangsan joins the choice in the people picker; wangwu stays chosen.
    ASSERT_TRUE(IsOk(p.Ask("clicklater\t" + std::string(kCentre) + "\tbtnselmember")));
    ASSERT_FALSE(admin.WaitWindow("MulSelectDialog").empty());
    ASSERT_TRUE(admin.CheckInTree("MulSelectDialog", "listfindOrg", {"销售部", "张三"}));
    ASSERT_TRUE(Click(p, "MulSelectDialog", "okbtn"));
    ASSERT_TRUE(Shows(p, "MulSelectDialog", false));
    EXPECT_TRUE(TextBecomes(p, kCentre, "remember", "张三,王五"));

    ASSERT_TRUE(Click(p, kCentre, "optPushAll"));
    ASSERT_TRUE(Click(p, kCentre, "optterminall"));
    server->ClearReceived();
    ASSERT_TRUE(IsOk(p.Ask("clicklater\t" + std::string(kCentre) + "\tbtnsavepush")));
    const auto sent = server->WaitForPacket(Msg::Set_Push_Info, kAdminId, 5s);
    ASSERT_TRUE(sent.has_value());
    PushPack::SetPushInfo request;
    ASSERT_TRUE(request.ParseFromString(sent->body));
    // The member who has left is not sent again.
    EXPECT_EQ(request.pushinfo().memberstr(), ",1001,1003,");
    EXPECT_EQ(request.pushinfo().allocrule(), 1);
    EXPECT_EQ(request.pushinfo().tertype(), 1);
    EXPECT_EQ(request.pushinfo().modeltype(), 0);
    EXPECT_EQ(TakeMessageBox(p), "设置推送信息成功!");
    EXPECT_EQ(server->PushMemberStr(), ",1001,1003,");
    EXPECT_EQ(p.Ask("state\t" + std::string(kCentre) + "\tverLoading").at(1), "0");

    // A second opening shows what the server keeps.
    ASSERT_TRUE(Click(p, kCentre, "closebtn"));
    ASSERT_TRUE(Shows(p, kCentre, false));
    ASSERT_TRUE(OpenCentrePage(admin, "pushset"));
    EXPECT_TRUE(TextBecomes(p, kCentre, "remember", "张三,王五"));
    EXPECT_EQ(p.Ask("state\t" + std::string(kCentre) + "\toptPushAll").at(4), "1");
}

TEST(ManageCompanyPages, TheAdministratorEditsTheCompanyAndItsLogoReachesAColleague) {
    auto server = StartDemoServer();
    const std::string port = std::to_string(server->Transfers().FilePort());
    const std::string lines = server->Transfers().ServerFileLines() +
                              "    <ImageServer ip=\"127.0.0.1\" port=\"" + port +
                              "\" file=\"upload_file.php\"/>\n";
    Member admin("company-admin", server->AccessPort(), "headless", lines);
    Member lisi("company-lisi", server->AccessPort(), "headless", lines);
    ASSERT_TRUE(admin.Start() && admin.SignIn("admin", "admin123", "赵六"));
    ASSERT_TRUE(lisi.Start() && lisi.StartAsLisiSignedIn());
    Program& p = *admin.program;
    ASSERT_TRUE(OpenCentrePage(admin, "organizeinfo"));
    EXPECT_TRUE(TextBecomes(p, kCentre, "edtorgallname", "华芯电子有限公司"));
    EXPECT_EQ(Text(p, kCentre, "edtorgnumber"), "1");
    EXPECT_EQ(BkImage(p, kCentre, "orgpic"), "ze.png");

    // An empty name is refused before anything is sent.
    server->ClearReceived();
    ASSERT_TRUE(Retype(p, kCentre, "edtorgallname", ""));
    ASSERT_TRUE(IsOk(p.Ask("clicklater\t" + std::string(kCentre) + "\tbtnsaveorginfo")));
    EXPECT_EQ(TakeMessageBox(p), "请输入组织名称");
    EXPECT_FALSE(server->WaitForPacket(Msg::Modify_Company_Info, kAdminId, 300ms).has_value());

    // A new name and address: the colleague's organisation shows the new company name.
    ASSERT_TRUE(Retype(p, kCentre, "edtorgallname", "华芯电子集团"));
    ASSERT_TRUE(Retype(p, kCentre, "edtorgaddr", "深圳市南山区科技园"));
    ASSERT_TRUE(Click(p, kCentre, "btnsaveorginfo"));
    ASSERT_TRUE(server->WaitForPacket(Msg::Modify_Company_Info, kAdminId, 5s).has_value());
    EXPECT_TRUE(ListShows(*lisi.program, kMain, "organize", "华芯电子集团"));
    EXPECT_TRUE(apptest::WaitFor(
        [&] { return p.Ask("state\t" + std::string(kCentre) + "\tverLoading").at(1) == "0"; }, 5s));

    // Pictures that cannot be a logo are refused with a clear text.
    const std::string folder = admin.folder.Folder();
    const std::string tiny = folder + "tiny.png";
    ASSERT_TRUE(DuiLib::testing::WritePng(std::vector<uint32_t>(39 * 400, 0xFF336699u), 39, 400,
                                          std::wstring(tiny.begin(), tiny.end())));
    const std::string words = folder + "words.png";
    std::ofstream(words) << "no picture here";
    const std::string huge = folder + "huge.png";
    {
        std::ofstream big(huge, std::ios::binary);
        big.seekp(50ll * 1024 * 1024 - 1);
        big.put('\0');
    }
    const std::pair<std::string, std::string> refused[] = {
        {tiny, "图片大小最少要大于40*40"},
        {words, "无法读取这个图片文件"},
        {huge, "图片文件太大，请选择10M以内的图片"},
    };
    for (const auto& [file, text] : refused) {
        ASSERT_TRUE(IsOk(p.Ask("choosefile\t" + file)));
        ASSERT_TRUE(IsOk(p.Ask("clicklater\t" + std::string(kCentre) + "\tbtn_update_org_pic")));
        EXPECT_EQ(TakeMessageBox(p), text) << file;
    }
    EXPECT_TRUE(p.VisibleWindow("AddAppDialog").empty());

    // A real picture: cut in the logo cropper, uploaded, announced.
    const std::string picture = folder + "shelf.png";
    ASSERT_TRUE(programtest::WriteTestPicture(picture, 300, 200));
    // With the cropper closed (Escape) there is no cut: OK ends as cancel does and nothing is uploaded.
    ASSERT_TRUE(IsOk(p.Ask("choosefile\t" + picture)));
    ASSERT_TRUE(IsOk(p.Ask("clicklater\t" + std::string(kCentre) + "\tbtn_update_org_pic")));
    ASSERT_TRUE(Shows(p, "ScreenDialog"));
    ASSERT_TRUE(IsOk(p.Ask("key\tScreenDialog\tESCAPE")));
    ASSERT_TRUE(Shows(p, "ScreenDialog", false));
    ASSERT_TRUE(Click(p, "AddAppDialog", "okbtn"));
    ASSERT_TRUE(Shows(p, "AddAppDialog", false));
    EXPECT_TRUE(p.VisibleWindow("uploadpic").empty());
    EXPECT_TRUE(server->CompanyLogoUrl().empty());

    ASSERT_TRUE(IsOk(p.Ask("choosefile\t" + picture)));
    ASSERT_TRUE(IsOk(p.Ask("clicklater\t" + std::string(kCentre) + "\tbtn_update_org_pic")));
    ASSERT_TRUE(Shows(p, "AddAppDialog"));
    ASSERT_TRUE(Shows(p, "ScreenDialog"));
    // The cropper's first cut shows in the preview at once.
    ASSERT_TRUE(programtest::PreviewShowsACut(p, "AddAppDialog", "orgpic"));
    ASSERT_TRUE(Click(p, "AddAppDialog", "okbtn"));
    ASSERT_TRUE(apptest::WaitFor([&] { return !server->CompanyLogoUrl().empty(); }, 20s));
    const std::string address = server->CompanyLogoUrl();
    EXPECT_EQ(address.rfind("http://127.0.0.1:" + port + "/", 0), 0u) << address;
    const std::string localName = address.substr(address.rfind('/') + 1);

    // The administrator's page shows its own copy, kept in the picture folder and not beside the program.
    std::string shown;
    EXPECT_TRUE(apptest::WaitFor(
        [&] {
            shown = BkImage(p, kCentre, "orgpic");
            return shown.find(localName) != std::string::npos;
        },
        10s))
        << shown;
    EXPECT_NE(shown.find("/img/"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("/skin/"), std::string::npos) << shown;
    EXPECT_TRUE(std::filesystem::exists(shown));

    // The colleague's main panel fetches the logo through the file server and shows it.
    std::string theirs;
    EXPECT_TRUE(apptest::WaitFor(
        [&] {
            theirs = BkImage(*lisi.program, kMain, "complogo");
            return theirs.find(localName) != std::string::npos && std::filesystem::exists(theirs) &&
                   std::filesystem::file_size(theirs) > 0;
        },
        20s))
        << theirs;

    // Removing the logo, confirmed, sends the request without an address and the default shows.
    ASSERT_TRUE(IsOk(p.Ask("clicklater\t" + std::string(kCentre) + "\tbtn_del_org_pic")));
    ASSERT_TRUE(Shows(p, "MessageBoxDialog"));
    EXPECT_EQ(Text(p, "MessageBoxDialog", "TipMsg"), "您确定要删除组织标识？");
    ASSERT_TRUE(Click(p, "MessageBoxDialog", "ButtonOK"));
    ASSERT_TRUE(apptest::WaitFor([&] { return server->CompanyLogoUrl().empty(); }, 10s));
    EXPECT_TRUE(apptest::WaitFor([&] { return BkImage(p, kCentre, "orgpic") == "ze.png"; }, 5s));
    EXPECT_TRUE(apptest::WaitFor([&] { return BkImage(*lisi.program, kMain, "complogo") == "ze.png"; }, 10s));
}

}  // namespace
