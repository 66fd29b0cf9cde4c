// The workspace of the real program: the company's applications from the server (a long list with
// broken icon addresses among them), a server command that is no web address, and a web address the
// member adds, which is there again after a restart.
#include <gtest/gtest.h>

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

}  // namespace
