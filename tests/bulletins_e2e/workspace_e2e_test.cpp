// The workspace of the real program: the company's applications from the server (a long list with
// broken icon addresses among them), a server command that is no web address, and a web address the
// member adds, which is there again after a restart.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "tests/bulletins_e2e/BulletinDriver.h"
#include "tests/login/DemoServer.h"

namespace {

using namespace bulletine2e;

constexpr int kBrokenIcons = 500;

std::string Main(const std::string& verb, const std::string& control) {
    return verb + "\t" + std::string(kMain) + "\t" + control;
}

bool Exists(Member& m, const std::string& control) {
    return IsOk(m.program->Ask(Main("find", control)));
}

bool Visible(Member& m, const std::string& control) {
    const Fields f = m.program->Ask(Main("state", control));
    return f.size() == 5 && f[1] == "1";
}

// The workspace open: the program opens it again by itself after the lists load when it was left open,
// and a button of a page just shown may not be placed yet.
void ShowWorkspace(Member& m) {
    for (int attempt = 0; attempt < 5 && !Visible(m, "btnaddweb"); ++attempt) {
        if (!ClickUntilShown(m, kMain, "btnShowSpace", "btnaddweb"))
            apptest::WaitFor([&] { return Visible(m, "btnaddweb"); }, 2s);
    }
    ASSERT_TRUE(Visible(m, "btnaddweb"));
}

TEST(WorkspaceEndToEnd, ServerApplicationsShowAndAnAddedWebAddressSurvivesARestart) {
    auto server = StartDemoServer();
    std::vector<testserver::TestServer::Application> apps = {
        {"邮箱", "http://127.0.0.1:1/icons/mail", 0, "http://127.0.0.1:1/mail"},
        {"工具", "http://127.0.0.1:1/icons/tool.png", 2, "rm -rf ~"},
        {"无图", "noslash", 1, "http://127.0.0.1:1/x"},  // no "/" in the icon address: no button
        {"越界", "http://127.0.0.1:1/a.png", 5, "http://127.0.0.1:1/y"},  // no such area
    };
    for (int i = 0; i < kBrokenIcons; ++i)
        apps.push_back({"应用" + std::to_string(i), "http://127.0.0.1:1/../..\x01/" + std::to_string(i), 1,
                        "http://127.0.0.1:1/app" + std::to_string(i)});
    server->SetApplications(apps);

    Member m("workspace", server->AccessPort());
    ASSERT_TRUE(m.Start());
    ASSERT_TRUE(m.SignIn("zhangsan", "demo123", "张三"));
    ShowWorkspace(m);

    // Numbered in the order they came, the two that cannot be placed skipped.
    EXPECT_TRUE(m.program->AskUntil(Main("text", "workapp_1000000"),
                                    [](const Fields& f) { return f.size() == 2 && f[1] == "邮箱"; }));
    EXPECT_EQ(Text(m, kMain, "workapp_1000001"), "工具");
    EXPECT_EQ(Text(m, kMain, "workapp_1000002"), "应用0");
    EXPECT_EQ(Text(m, kMain, "workapp_" + std::to_string(1000001 + kBrokenIcons)), "应用499");
    EXPECT_FALSE(Exists(m, "workapp_" + std::to_string(1000002 + kBrokenIcons)));
    EXPECT_TRUE(m.program->AskUntil(Main("state", "verLoading"),
                                    [](const Fields& f) { return f.size() == 5 && f[1] == "0"; }));

    // A command that is no web address is named to the user first; declined, nothing opens.
    ASSERT_TRUE(Ok(m, Main("clicklater", "workapp_1000001")));
    const std::string box = m.WaitWindow("MessageBoxDialog");
    ASSERT_FALSE(box.empty());
    EXPECT_NE(Text(m, box, "TipMsg").find("rm -rf ~"), std::string::npos);
    ASSERT_TRUE(Ok(m, "click\t" + box + "\tButtonCancel"));

    // Collapsing an area hides it and shows its expand control.
    ASSERT_TRUE(Ok(m, Main("click", "servicestop")));
    const Fields area = m.program->Ask(Main("state", "serviceother"));
    ASSERT_EQ(area.size(), 5u);
    EXPECT_EQ(area[1], "0");
    ASSERT_TRUE(Ok(m, Main("click", "serviceexplant")));

    // A web address: "http://" alone is refused, a full one is added at the front of the own area.
    ASSERT_TRUE(Ok(m, Main("clicklater", "btnaddweb")));
    ASSERT_FALSE(m.WaitWindow("AddAppDialog").empty());
    EXPECT_EQ(Text(m, "AddAppDialog", "edtAppPos"), "http://");
    ASSERT_TRUE(Ok(m, "type\tAddAppDialog\tedtAppname\t内部论坛"));
    ASSERT_TRUE(Ok(m, "clicklater\tAddAppDialog\tapplybtn"));
    EXPECT_EQ(TakeMessage(m), "请输入正确的网址");
    ASSERT_TRUE(Ok(m, "type\tAddAppDialog\tedtAppPos\tforum.example.org"));
    ASSERT_EQ(Text(m, "AddAppDialog", "edtAppPos"), "http://forum.example.org");
    ASSERT_TRUE(Ok(m, "click\tAddAppDialog\tapplybtn"));
    EXPECT_TRUE(m.program->AskUntil(Main("text", "myapp_1"),
                                    [](const Fields& f) { return f.size() == 2 && f[1] == "内部论坛"; }));

    ASSERT_TRUE(m.Restart("workspace"));
    ASSERT_TRUE(m.SignIn("zhangsan", "demo123", "张三"));
    ShowWorkspace(m);
    EXPECT_TRUE(m.program->AskUntil(Main("text", "myapp_1"),
                                    [](const Fields& f) { return f.size() == 2 && f[1] == "内部论坛"; }));
    EXPECT_TRUE(m.program->AskUntil(Main("text", "workapp_1000000"),
                                    [](const Fields& f) { return f.size() == 2 && f[1] == "邮箱"; }));
}

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteScript(const std::string& path, const std::string& text, mode_t mode) {
    std::ofstream(path, std::ios::trunc) << text;
    ::chmod(path.c_str(), mode);
}

// With the real shell: the desktop's opener is a script of the test's that notes what it was given, and
// the member's own program shortcuts are scripts that note they ran.
class WorkspaceWithTheRealShell : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/korvane_shortcuts_XXXXXX";
        folder = mkdtemp(pattern);
        WriteScript(folder + "/xdg-open", "#!/bin/sh\necho \"$1\" >> " + folder + "/opened\n", 0755);
        const char* path = std::getenv("PATH");
        savedPath = path != nullptr ? path : "/usr/bin:/bin";
        setenv("PATH", (folder + ":" + savedPath).c_str(), 1);
        setenv("KORVANE_SHELL", "real", 1);
    }
    void TearDown() override {
        setenv("PATH", savedPath.c_str(), 1);
        unsetenv("KORVANE_SHELL");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    bool Opened(const std::string& address) {
        return apptest::WaitFor(
            [&] { return FileText(folder + "/opened").find(address + "\n") != std::string::npos; }, 5s);
    }

    std::string folder;
    std::string savedPath;
};

TEST_F(WorkspaceWithTheRealShell, TheOutsideSitesAreTheConfiguredOnes) {
    auto server = StartDemoServer();
    Member m("sites", server->AccessPort(), "headless",
             "<WebService ticket=\"https://piao.example.net/?from=ze\" parcel=\"http://kd.example.net/\" "
             "news=\"https://news.example.net/ic\"/>\n");
    ASSERT_TRUE(m.Start());
    ASSERT_TRUE(m.SignIn("zhangsan", "demo123", "张三"));
    ShowWorkspace(m);
    const struct {
        const char* tile;
        const char* address;
    } sites[] = {{"btndingpiao", "https://piao.example.net/?from=ze"},
                 {"btnkuaidi", "http://kd.example.net/"},
                 {"btnbisheng", "https://news.example.net/ic"}};
    for (const auto& site : sites) {
        ASSERT_TRUE(Ok(m, Main("click", site.tile)));
        EXPECT_TRUE(Opened(site.address)) << site.tile << ": " << FileText(folder + "/opened");
    }
}

TEST_F(WorkspaceWithTheRealShell, AnOwnProgramShortcutStartsTheProgramOnceConfirmed) {
    // One script that may be executed, one that is only readable: both are the user's own choice.
    const std::string runnable = folder + "/盘点.sh", readable = folder + "/备份.sh";
    WriteScript(runnable, "#!/bin/sh\necho runnable >> " + folder + "/ran\n", 0755);
    WriteScript(readable, "#!/bin/sh\necho readable >> " + folder + "/ran\n", 0644);
    auto server = StartDemoServer();
    Member m("ownprogram", server->AccessPort());
    ASSERT_TRUE(m.Start());
    ASSERT_TRUE(m.SignIn("zhangsan", "demo123", "张三"));
    ShowWorkspace(m);

    const struct {
        const char* name;
        const std::string& path;
        const char* ran;
    } programs[] = {{"盘点", runnable, "runnable\n"}, {"备份", readable, "readable\n"}};
    int id = 0;
    for (const auto& program : programs) {
        ASSERT_TRUE(Ok(m, Main("clicklater", "btnaddapp")));
        ASSERT_FALSE(m.WaitWindow("AddAppDialog").empty());
        ASSERT_TRUE(Ok(m, "type\tAddAppDialog\tedtAppname\t" + std::string(program.name)));
        ASSERT_TRUE(Ok(m, "choosefile\t" + program.path));
        ASSERT_TRUE(Ok(m, "click\tAddAppDialog\tbtnBrowser"));
        ASSERT_EQ(Text(m, "AddAppDialog", "edtAppPos"), program.path);
        ASSERT_TRUE(Ok(m, "click\tAddAppDialog\tapplybtn"));
        const std::string button = "myapp_" + std::to_string(++id);
        ASSERT_TRUE(m.program->AskUntil(
            Main("text", button), [&](const Fields& f) { return f.size() == 2 && f[1] == program.name; }));

        // Declined, nothing runs; confirmed, the program does, and its folder is not opened instead.
        ASSERT_TRUE(Ok(m, Main("clicklater", button)));
        std::string box = m.WaitWindow("MessageBoxDialog");
        ASSERT_FALSE(box.empty());
        EXPECT_EQ(Text(m, box, "TipMsg"), "“" + std::filesystem::path(program.path).filename().string() +
                                              "”是程序或脚本，打开它可能危害您的电脑。确定要打开吗？");
        ASSERT_TRUE(Ok(m, "click\t" + box + "\tButtonCancel"));
        ASSERT_TRUE(apptest::WaitFor([&] { return m.WaitWindow("MessageBoxDialog", 100ms).empty(); }, 5s));
        ASSERT_TRUE(Ok(m, Main("clicklater", button)));
        box = m.WaitWindow("MessageBoxDialog");
        ASSERT_FALSE(box.empty());
        ASSERT_TRUE(Ok(m, "click\t" + box + "\tButtonOK"));
        EXPECT_TRUE(apptest::WaitFor(
            [&] { return FileText(folder + "/ran").find(program.ran) != std::string::npos; }, 5s))
            << program.name;
    }
    EXPECT_EQ(FileText(folder + "/ran"), "runnable\nreadable\n");
    EXPECT_EQ(FileText(folder + "/opened"), "");
}

}  // namespace
