// The options window in the real program against the test server: settings that hold across a restart,
// the autostart entry, the refused empty name, an emptied profile field, the own password change with
// the remembered password, and a new own picture that a colleague's program then shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "LoginMsg.pb.h"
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
constexpr const char* kSettings = "SystemSetDialog";
// The same id names the user's folder and the row that StoreValue reads, where it is written out
// as 1001, so they have to change together.
constexpr int kZhangsanId = 1001;

// "1" when the option or check box is selected.
std::string Selected(Program& p, const std::string& window, const std::string& control) {
    const Fields f = p.Ask("state\t" + window + "\t" + control);
    return f.size() == 5 && f[0] == "ok" ? f[4] : std::string("<none>");
}

// The window can be reached from more than one control of the main panel. The tests pass
// "mainMemName" to come in through the member's own name instead of the default button.
bool OpenSettings(Member& m, const std::string& button = "bottomSetbtn") {
    return Click(*m.program, kMain, button) && Shows(*m.program, kSettings);
}

// Two runs of the program share one folder and one server. The first changes settings on two pages
// and ends, and the second has to show them again, next to others that nobody touched.
TEST(SettingsEndToEnd, ChangedSettingsHoldAfterTheProgramIsClosedAndStartedAgain) {
    auto server = StartDemoServer();
    Member m("settings_hold", server->AccessPort());
    ASSERT_TRUE(m.Start());
    ASSERT_TRUE(m.SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(OpenSettings(m));
    Program& p = *m.program;
    // These are the values of a new user. They are checked first so that the different values
    // after the restart can only come from the changes made here.
    EXPECT_EQ(Text(p, kSettings, "cmbtime"), "15");
    EXPECT_EQ(Selected(p, kSettings, "optExitHide"), "1");

    ASSERT_TRUE(Click(p, kSettings, "optExitClose"));
    // The item number counts from zero, so 2 is the third entry, which reads "5" after the
    // restart.
    ASSERT_TRUE(IsOk(p.Ask("select\t" + std::string(kSettings) + "\tcmbtime\t2")));
    // A letter in a fresh hot-key box starts a new text with Ctrl and Alt.
    ASSERT_TRUE(Click(p, kSettings, "editwnd"));
    ASSERT_TRUE(IsOk(p.Ask("key\t" + std::string(kSettings) + "\tE")));
    EXPECT_EQ(Text(p, kSettings, "editwnd"), "Ctrl + Alt + E");
    // The two boxes below are on this page, so it is opened before they are clicked. They are
    // changed in opposite directions: chklogintip goes on and chkplayaudio goes off.
    ASSERT_TRUE(Click(p, kSettings, "optnotify"));
    ASSERT_TRUE(Click(p, kSettings, "chklogintip"));
    ASSERT_TRUE(Click(p, kSettings, "chkplayaudio"));
    ASSERT_TRUE(Click(p, kSettings, "okbtn"));
    ASSERT_TRUE(Shows(p, kSettings, false));

    // The close button now ends the program instead of hiding it to the tray.
    ASSERT_TRUE(IsOk(p.Ask("close\t" + std::string(kMain))));
    // Waiting for the exit proves that the new close setting already works in this run, and it
    // lets the first program finish before a second one uses the same folder.
    EXPECT_EQ(p.WaitForExit(20s), 0);

    // The new program gets the same folder, which is how it finds the stored settings. This
    // assignment destroys the object that p refers to, so everything after it goes through
    // m.program or again.
    m.program = std::make_unique<Program>(m.folder, "settings_hold2");
    ASSERT_TRUE(m.Start());
    ASSERT_TRUE(m.SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(OpenSettings(m));
    Program& again = *m.program;
    EXPECT_EQ(Selected(again, kSettings, "optExitClose"), "1");
    EXPECT_EQ(Text(again, kSettings, "cmbtime"), "5");
    EXPECT_EQ(Text(again, kSettings, "editwnd"), "Ctrl + Alt + E");
    // This hot key and chknotifytip below were never touched. They must keep their defaults, which
    // shows that saving some settings does not disturb their neighbours.
    EXPECT_EQ(Text(again, kSettings, "editgetmsg"), "Ctrl + Q");
    EXPECT_EQ(Selected(again, kSettings, "chklogintip"), "1");
    EXPECT_EQ(Selected(again, kSettings, "chkplayaudio"), "0");
    EXPECT_EQ(Selected(again, kSettings, "chknotifytip"), "1");
}

// One value of the user's store, read beside the running program.
std::string StoreValue(const std::string& store, const std::string& table, const std::string& column) {
    sqlite3* db = nullptr;
    std::string value = "<none>";
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // SQL parameters can stand for values but not for table or column names, so the names are
        // joined into the text. They come from the fixed strings of the test below.
        const std::string sql = "select " + column + " from " + table + " where UserId = 1001";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            // The text belongs to the statement and is gone once that is finalized, so it is
            // copied into the string first.
            value = text != nullptr ? reinterpret_cast<const char*>(text) : "";
        }
        // The statement goes before the connection, because sqlite3_close refuses to close while
        // one is still open. Finalizing a null statement, left by a failed prepare, does nothing.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

// Each control is clicked once, Apply saves them all together, and the columns are then read
// straight from the user's database. A control wired to the wrong column shows up here even if the
// window itself looks right.
TEST(SettingsEndToEnd, EveryControlOfTheSettingsTableReachesItsStoreColumn) {
    auto server = StartDemoServer();
    Member m("settings_table", server->AccessPort());
    ASSERT_TRUE(m.Start());
    ASSERT_TRUE(m.SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(OpenSettings(m));
    Program& p = *m.program;
    struct Row {
        const char* page;
        const char* control;
        const char* table;
        const char* column;
        const char* stored;  // after one click on the control (from the defaults)
    };
    // The expected values hold only for a new user, since a click on a check box turns its default
    // round. chklogintip starts off and ends as "1", while the other check boxes start on and end
    // as "0". Choosing optExitClose or optRunWeb stores 0 in its column.
    const Row rows[] = {
        {"optnormal", "chkenableleave", "ze_sys_set_normal", "FreeTime", "0"},
        {"optnormal", "optExitClose", "ze_sys_set_normal", "CloseIsExit", "0"},
        {"optnormal", "chkhidewnd", "ze_sys_set_normal", "EnableShowMain", "0"},
        {"optnormal", "chkscreen", "ze_sys_set_normal", "EnableScreen", "0"},
        {"optnotify", "chklogintip", "ze_sys_set_tip", "LoginTip", "1"},
        {"optnotify", "chknotifytip", "ze_sys_set_tip", "NotifyTip", "0"},
        {"optnotify", "chkofflinefiletip", "ze_sys_set_tip", "OfflineFileTip", "0"},
        {"optnotify", "chkxunjiatip", "ze_sys_set_tip", "XunjiaTip", "0"},
        {"optnotify", "chkbaojiatip", "ze_sys_set_tip", "BaojiaTip", "0"},
        {"optnotify", "chkplayaudio", "ze_sys_set_tip", "AudioTip", "0"},
        {"optnotify", "chkRvttip", "ze_sys_set_tip", "RaveltoTip", "0"},
        {"optnotify", "chkClicktip", "ze_sys_set_tip", "ClickTip", "0"},
        {"optmail", "optRunWeb", "ze_sys_set_email", "IsLocalEmail", "0"},
    };
    for (const Row& row : rows) {
        // The page is chosen again for every row, so rows can be added or reordered without regard
        // to which page is open. A second row for the same check box would undo the first click.
        ASSERT_TRUE(Click(p, kSettings, row.page));
        ASSERT_TRUE(Click(p, kSettings, row.control)) << row.control;
    }
    ASSERT_TRUE(Click(p, kSettings, "optnormal"));
    // Only the message hot key is changed. ShowMessage must take the new text while ShowMainPage
    // keeps its default, which would fail if the two boxes were mixed up.
    ASSERT_TRUE(Click(p, kSettings, "editgetmsg"));
    ASSERT_TRUE(IsOk(p.Ask("key\t" + std::string(kSettings) + "\tM")));
    ASSERT_TRUE(Click(p, kSettings, "optmail"));
    // A pasted address of 10,000 characters is cut at the box's limit, not stored whole.
    const std::string address = "http://mail.example/" + std::string(10000, 'x');
    ASSERT_TRUE(Retype(p, kSettings, "editwebmailset", address));
    ASSERT_TRUE(Click(p, kSettings, "applybtn"));
    EXPECT_TRUE(Shows(p, kSettings)) << "Apply keeps the window";

    // Despite its ending, this file is the user's SQLite database, and StoreValue opens it as one.
    // It is read while the program still runs, so Apply must have written the values by now and
    // not leave them for the exit.
    const std::string store = m.folder.Folder() + "UserData/1001/plugs.dll";
    for (const Row& row : rows)
        EXPECT_EQ(StoreValue(store, row.table, row.column), row.stored) << row.control;
    EXPECT_EQ(StoreValue(store, "ze_sys_set_normal", "ShowMessage"), "Ctrl + Alt + M");
    EXPECT_EQ(StoreValue(store, "ze_sys_set_normal", "ShowMainPage"), "Ctrl + W");
    // The limit is 260 characters. The part before the filler is 20 long, so 240 of the 10,000 x's
    // remain.
    EXPECT_EQ(StoreValue(store, "ze_sys_set_email", "WebMailPath"), address.substr(0, 260));
}

TEST(SettingsEndToEnd, AutostartEntryFollowsTheBoxAndAnEmptyNameKeepsTheWindowOpen) {
    auto server = StartDemoServer();
    Member m("settings_autostart", server->AccessPort());
    ASSERT_TRUE(m.Start());
    ASSERT_TRUE(m.SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(OpenSettings(m));
    Program& p = *m.program;

    // Neither OK nor Apply is clicked between the box and these checks: the entry must appear and
    // vanish with the click itself. The waits allow for the file being written a moment later.
    const std::string entry = m.folder.XdgFolder() + "/autostart/Korvane.desktop";
    ASSERT_TRUE(Click(p, kSettings, "chkautorun"));
    EXPECT_TRUE(apptest::WaitFor([&] { return std::filesystem::exists(entry); }, 5s));
    ASSERT_TRUE(Click(p, kSettings, "chkautorun"));
    EXPECT_TRUE(apptest::WaitFor([&] { return !std::filesystem::exists(entry); }, 5s));

    ASSERT_TRUE(Click(p, kSettings, "optmyinfo"));
    EXPECT_EQ(Text(p, kSettings, "editrealname"), "张三");
    ASSERT_TRUE(Retype(p, kSettings, "editrealname", ""));
    ASSERT_TRUE(Click(p, kSettings, "okbtn"));
    EXPECT_EQ(TakeMessageBox(p), "真实姓名不能为空！");
    EXPECT_TRUE(Shows(p, kSettings)) << "a refused OK keeps the window and what was typed";

    // An emptied field goes to the server as empty, so both sides forget it.
    server->ClearReceived();
    ASSERT_TRUE(Retype(p, kSettings, "editrealname", "张三"));
    EXPECT_EQ(Text(p, kSettings, "editwork"), "销售经理");
    ASSERT_TRUE(Retype(p, kSettings, "editwork", ""));
    ASSERT_TRUE(Click(p, kSettings, "applybtn"));
    // What the server had received was cleared before the retyping, so the packet found here comes
    // from this Apply and not from the sign-in or the refused OK.
    const auto sent = server->WaitForPacket(Msg::Update_My_Info, kZhangsanId, 10s);
    ASSERT_TRUE(sent.has_value());
    LoginMsgPack::UpdateMyInfo info;
    ASSERT_TRUE(info.ParseFromString(sent->body));
    // An empty job alone would not be enough, because protobuf also returns an empty string for a
    // field that was never sent. has_job tells the two apart.
    EXPECT_TRUE(info.updateinfo().has_job());
    EXPECT_EQ(info.updateinfo().job(), "");
    EXPECT_EQ(info.updateinfo().realname(), "张三");
}

// The window opens on its first page, so the profile's boxes are filled while their page is hidden:
// they show the stored choices, and OK with nothing changed sends no profile.
TEST(SettingsEndToEnd, BoxesOfTheHiddenProfilePageShowTheStoredChoicesAndAnUntouchedOkSendsNothing) {
    auto server = StartDemoServer();
    Member z("settings_privacy", server->AccessPort());
    ASSERT_TRUE(z.Start());
    ASSERT_TRUE(z.SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(OpenSettings(z));
    ASSERT_TRUE(Click(*z.program, kSettings, "optmyinfo"));
    ASSERT_TRUE(Click(*z.program, kSettings, "seftinfo"));
    ASSERT_TRUE(IsOk(z.program->Ask("select\t" + std::string(kSettings) + "\tcmbmyself\t0")));
    ASSERT_TRUE(Click(*z.program, kSettings, "okbtn"));
    // An untouched OK sends no profile, so the arrival of this packet also shows that item 0
    // differs from the privacy stored before. Without that difference the case below would prove
    // nothing about a saved choice.
    const auto sent = server->WaitForPacket(Msg::Update_My_Info, kZhangsanId, 10s);
    ASSERT_TRUE(sent.has_value());
    LoginMsgPack::UpdateMyInfo info;
    ASSERT_TRUE(info.ParseFromString(sent->body));
    EXPECT_EQ(info.updateinfo().privateauth(), Msg::attr_public);
    // A fresh program has no memory of the earlier window, so the choice it shows must come from
    // what was stored.
    ASSERT_TRUE(z.Restart("settings_privacy2"));
    ASSERT_TRUE(z.SignIn("zhangsan", "demo123", "张三"));

    Member l("settings_privacy_lisi", server->AccessPort());
    ASSERT_TRUE(l.Start());
    ASSERT_TRUE(l.SignIn("lisi", "demo123", "李四"));
    struct Case {
        Member& member;
        int id;
        const char* sex;
        const char* privacy;
    };
    // The two members differ in both sex and privacy, so boxes that always showed one fixed item
    // would fail for at least one of them. The references let the loop drive the two running
    // programs.
    for (const Case& c : {Case{z, kZhangsanId, "男", "所有人可见"}, Case{l, 1002, "女", "仅自己可见"}}) {
        Program& p = *c.member.program;
        ASSERT_TRUE(OpenSettings(c.member));
        // The texts are read without opening the profile page. Clicking optmyinfo first would no
        // longer test boxes that are filled while hidden.
        EXPECT_EQ(Text(p, kSettings, "cmbsex"), c.sex) << c.id;
        EXPECT_EQ(Text(p, kSettings, "cmbmyself"), c.privacy) << c.id;
        server->ClearReceived();
        ASSERT_TRUE(Click(p, kSettings, "okbtn"));
        ASSERT_TRUE(Shows(p, kSettings, false));
        // Here the missing packet is the success, so the full two seconds are waited for each
        // member. The record is cleared just before OK to keep earlier packets from counting.
        EXPECT_FALSE(server->WaitForPacket(Msg::Update_My_Info, c.id, 2s).has_value()) << c.id;
    }
}

// One password change is followed through the places that hold the password: the running session,
// the remembered sign-in in the folder, and the server as another program sees it.
TEST(SettingsEndToEnd, ChangedPasswordSignsInAutomaticallyAndTheOldOneNoLonger) {
    auto server = StartDemoServer();
    Member m("settings_pwd", server->AccessPort());
    ASSERT_TRUE(m.Start());
    Program& p = *m.program;
    // Signed in with the password remembered and automatic sign-in on.
    ASSERT_TRUE(IsOk(p.Ask("type\t" + std::string(kMain) + "\tusername\tzhangsan")));
    // The sign-in is typed step by step instead of calling SignIn, because both boxes have to be
    // ticked before the login button is clicked.
    ASSERT_TRUE(IsOk(p.Ask("type\t" + std::string(kMain) + "\tuserpwd\tdemo123")));
    ASSERT_TRUE(Click(p, kMain, "chkremeberpwd"));
    ASSERT_TRUE(Click(p, kMain, "chkautologin"));
    ASSERT_TRUE(Click(p, kMain, "btnlogin"));
    ASSERT_TRUE(p.AskUntil(
        "text\t" + std::string(kMain) + "\tmainMemName",
        [](const Fields& f) { return f.size() == 2 && f[1] == "张三"; }, 30s));
    p.CloseFeatureTips();

    ASSERT_TRUE(OpenSettings(m, "mainMemName"));
    ASSERT_TRUE(Click(p, kSettings, "btnmdypwd"));
    ASSERT_TRUE(Shows(p, "modifypwd"));
    const std::string box = "modifypwd";
    ASSERT_TRUE(IsOk(p.Ask("type\t" + box + "\tedtOldPwd\tdemo123")));
    ASSERT_TRUE(IsOk(p.Ask("type\t" + box + "\tedtNewPwd\tnew_pass9")));
    ASSERT_TRUE(IsOk(p.Ask("type\t" + box + "\tedtConfirmPwd\tnew_pass8")));
    ASSERT_TRUE(Click(p, box, "okbtn"));
    EXPECT_EQ(TakeMessageBox(p), "确认密码输入不正确");
    // The refused change leaves the box open with its other fields filled, so only the
    // confirmation is typed again.
    ASSERT_TRUE(Retype(p, box, "edtConfirmPwd", "new_pass9"));
    ASSERT_TRUE(Click(p, box, "okbtn"));
    EXPECT_EQ(TakeMessageBox(p), "密码修改成功");

    // A second change in the same session takes the new password as the old one.
    ASSERT_TRUE(Click(p, kSettings, "btnmdypwd"));
    ASSERT_TRUE(Shows(p, box));
    ASSERT_TRUE(IsOk(p.Ask("type\t" + box + "\tedtOldPwd\tdemo123")));
    ASSERT_TRUE(IsOk(p.Ask("type\t" + box + "\tedtNewPwd\tother_pass1")));
    ASSERT_TRUE(IsOk(p.Ask("type\t" + box + "\tedtConfirmPwd\tother_pass1")));
    // The new password and its confirmation agree here, so the old password is the only thing left
    // to refuse. It was the right one until the first change.
    ASSERT_TRUE(Click(p, box, "okbtn"));
    EXPECT_EQ(TakeMessageBox(p), "旧密码不正确");
    // Cancelling keeps new_pass9 as the valid password, and both later sign-ins depend on that.
    ASSERT_TRUE(Click(p, box, "cancelbtn"));

    // Started again, the program signs in by itself with the remembered, changed password.
    m.program = std::make_unique<Program>(m.folder, "settings_pwd2");
    ASSERT_TRUE(m.program->Connect());
    // Nothing is typed into this program. The member's name can appear only if the folder holds
    // the changed password, since the server no longer takes the first one.
    EXPECT_TRUE(m.program->AskUntil(
        "text\t" + std::string(kMain) + "\tmainMemName",
        [](const Fields& f) { return f.size() == 2 && f[1] == "张三"; }, 30s));
    m.program.reset();
    // The member must be seen offline before the next sign-in. Otherwise the session just ended
    // could still count as online and spoil the check that the old password is refused.
    ASSERT_TRUE(server->WaitOnline(kZhangsanId, false, 10s));

    // Elsewhere the old password is refused and the new one accepted.
    Member other("settings_pwd_other", server->AccessPort());
    ASSERT_TRUE(other.Start());
    Program& o = *other.program;
    ASSERT_TRUE(IsOk(o.Ask("type\t" + std::string(kMain) + "\tusername\tzhangsan")));
    ASSERT_TRUE(IsOk(o.Ask("type\t" + std::string(kMain) + "\tuserpwd\tdemo123")));
    ASSERT_TRUE(Click(o, kMain, "btnlogin"));
    EXPECT_FALSE(server->WaitOnline(kZhangsanId, true, 3s));
    // The condition acts as well as checks: it answers a visible message box with its OK button
    // and ends the wait once none is left. The same program can then sign in with the new
    // password.
    ASSERT_TRUE(apptest::WaitFor(
        [&] {
            if (!o.VisibleWindow("MessageBoxDialog").empty())
                Click(o, "MessageBoxDialog", "ButtonMiddleOK");
            return o.VisibleWindow("MessageBoxDialog").empty();
        },
        10s));
    EXPECT_TRUE(other.SignIn("zhangsan", "new_pass9", "张三"));
}

// The picture passes through the file choice, the cropper, the upload and the address kept by the
// server, and ends in a colleague's chat window. The refused files come first, in the same dialog,
// so they also show that a refusal does not block a later good choice.
TEST(SettingsEndToEnd, ACroppedPictureIsUploadedAndAColleagueSeesIt) {
    auto server = StartDemoServer();
    const std::string port = std::to_string(server->Transfers().FilePort());
    // Both programs get these server lines, so the upload by one and the download by the other go
    // to the same local test server. The port is known only once the server runs.
    const std::string lines = server->Transfers().ServerFileLines() +
                              "    <ImageServer ip=\"127.0.0.1\" port=\"" + port +
                              "\" file=\"upload_file.php\"/>\n";
    Member z("settings_pic", server->AccessPort(), "headless", lines);
    Member l("settings_pic_lisi", server->AccessPort(), "headless", lines);
    ASSERT_TRUE(z.Start());
    ASSERT_TRUE(z.SignIn("zhangsan", "demo123", "张三"));

    const std::string picture = z.folder.Folder() + "shelf.png";
    ASSERT_TRUE(programtest::WriteTestPicture(picture, 300, 200));
    const std::string tiny = z.folder.Folder() + "tiny.png";
    // The buffer holds one value per pixel, 900 for 30 by 30. Both sides are under the 40 that the
    // dialog asks for, while the 300 by 200 picture above is large enough.
    ASSERT_TRUE(DuiLib::testing::WritePng(std::vector<uint32_t>(30 * 30, 0xFF336699u), 30, 30,
                                          std::wstring(tiny.begin(), tiny.end())));

    ASSERT_TRUE(OpenSettings(z, "mainMemName"));
    Program& p = *z.program;
    ASSERT_TRUE(Click(p, kSettings, "setheadbtn"));
    ASSERT_TRUE(Shows(p, "AddAppDialog"));
    // The choice is handed over before the button is clicked, so that it is ready when the click
    // asks for a file.
    ASSERT_TRUE(IsOk(p.Ask("choosefile\t" + tiny)));
    ASSERT_TRUE(Click(p, "AddAppDialog", "btnaddpic"));
    EXPECT_EQ(TakeMessageBox(p), "图片大小最少要大于40*40");
    // A damaged picture and one that has gone are said so, and nothing reaches the cropper.
    const std::string damaged = z.folder.Folder() + "damaged.png";
    // The file begins with a proper PNG signature and goes on with filler, so a look at the
    // opening bytes alone would accept it. The second name, gone.png, is never written.
    std::ofstream(damaged, std::ios::binary) << "\x89PNG\r\n\x1a\n" << std::string(64, '\x7f');
    for (const std::string& bad : {damaged, z.folder.Folder() + "gone.png"}) {
        ASSERT_TRUE(IsOk(p.Ask("choosefile\t" + bad)));
        ASSERT_TRUE(Click(p, "AddAppDialog", "btnaddpic"));
        EXPECT_EQ(TakeMessageBox(p), "无法读取这个图片文件") << bad;
    }
    EXPECT_TRUE(p.VisibleWindow("ScreenDialog").empty());

    ASSERT_TRUE(IsOk(p.Ask("choosefile\t" + picture)));
    ASSERT_TRUE(Click(p, "AddAppDialog", "btnaddpic"));
    ASSERT_TRUE(Shows(p, "ScreenDialog"));
    // The cropper saves its first cut at once, in the user's picture folder, and the preview shows it.
    ASSERT_TRUE(programtest::PreviewShowsACut(p, "AddAppDialog", "bkheadimg"));
    ASSERT_TRUE(Click(p, "AddAppDialog", "okbtn"));
    // The wait takes the first address that is not empty, so it relies on the member having no
    // picture at the start. The address arrives only after the upload, hence the longer time.
    ASSERT_TRUE(apptest::WaitFor([&] { return !server->MemberHeadIcon(kZhangsanId).empty(); }, 20s));
    const std::string address = server->MemberHeadIcon(kZhangsanId);
    EXPECT_EQ(address.rfind("http://127.0.0.1:" + port + "/", 0), 0u) << address;
    // The file name is the part after the last slash: an address ending in /a/b.png gives b.png.
    // Both programs keep this name in their local path, which lets the checks below recognise the
    // same picture.
    const std::string localName = address.substr(address.rfind('/') + 1);
    EXPECT_TRUE(apptest::WaitFor(
        [&] { return BkImage(p, kSettings, "myheadpic").find(localName) != std::string::npos; }, 10s));

    // A colleague's conversation fetches the picture from that address and shows it.
    ASSERT_TRUE(l.Start());
    ASSERT_TRUE(l.StartAsLisiSignedIn());
    ASSERT_TRUE(l.ActivateRow("organize", "张三", "销售部"));
    const std::string chat = l.WaitWindow("ChatDialog");
    ASSERT_FALSE(chat.empty());
    std::string shown;
    EXPECT_TRUE(apptest::WaitFor(
        [&] {
            // The control may name the picture before the download has finished, so the file must
            // also exist on disk. The path is kept outside the lambda so that a failure prints the
            // last one seen.
            shown = BkImage(*l.program, chat, "MemHisHead");
            return shown.find(localName) != std::string::npos && std::filesystem::exists(shown);
        },
        20s))
        << shown;
}

}  // namespace
