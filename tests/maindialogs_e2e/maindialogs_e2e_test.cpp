// The main window's own windows in the real program signed in against the test server: About from the
// system menu (one at a time), the version history, a colleague's and a department's card from the
// organisation tree with the copy toast, a refused right's text, and the new-version box that a
// sign-in answer offering a newer client brings up.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "tests/app/ProgramHarness.h"
#include "tests/login/DemoServer.h"
#include "tools/testserver/TestServer.h"

namespace {

using namespace std::chrono_literals;
using programtest::Fields;
using programtest::Program;
using programtest::ProgramFolderCopy;

constexpr const char* kMain = "ZEGuiMainFrame";

bool IsOk(const Fields& answer) {
    return !answer.empty() && answer[0] == "ok";
}

std::unique_ptr<testserver::TestServer> StartServer(const std::string& serverVersion = "") {
    auto server = StartDemoServer();
    if (!serverVersion.empty()) {
        server->SetServerVersion(serverVersion);
        server->SetDownloadUrl("https://download.korvane.example/setup");
    }
    return server;
}

// One program signed in as the account, its feature tips closed.
class SignedIn {
public:
    SignedIn(const testserver::TestServer& server, const std::string& tag)
        : m_folder(tag, server.AccessPort()), m_program(m_folder, tag) {}

    // The login page as it stands after a logout keeps the account: typed only when it differs. The
    // feature tips come with the first sign-in in the folder only.
    bool SignIn(const std::string& account, const std::string& name) {
        if (!m_signedInBefore && (!m_program.Connect() || !m_program.MainWindowShown()))
            return false;
        if (Ask("text\t" + Main("username")) != Fields({"ok", account}) &&
            !IsOk(Ask("type\t" + Main("username") + "\t" + account)))
            return false;
        if (Ask("text\t" + Main("userpwd")) == Fields({"ok", ""}) &&
            !IsOk(Ask("type\t" + Main("userpwd") + "\tdemo123")))
            return false;
        if (!IsOk(Ask("click\t" + Main("btnlogin"))) ||
            !m_program.AskUntil(
                "text\t" + Main("mainMemName"),
                [&](const Fields& f) { return f.size() == 2 && f[1] == name; }, 20s))
            return false;
        const bool first = !m_signedInBefore;
        m_signedInBefore = true;
        return !first || m_program.CloseFeatureTips();
    }
    Fields Ask(const std::string& line) { return m_program.Ask(line); }
    bool Shows(const std::string& windowClass, bool shown = true) {
        return apptest::WaitFor([&] { return m_program.VisibleWindow(windowClass).empty() != shown; }, 5s);
    }
    int CountWindows(const std::string& windowClass) {
        const Fields fields = Ask("windows");
        int count = 0;
        for (size_t i = 1; i + 3 < fields.size(); i += 4)
            count += fields[i + 1] == windowClass && fields[i + 3] == "1";
        return count;
    }
    std::string Text(const std::string& window, const std::string& control) {
        const Fields f = Ask("text\t" + window + "\t" + control);
        return f.size() == 2 && f[0] == "ok" ? f[1] : std::string("<none>");
    }
    bool FromSystemMenu(const std::string& item) {
        // While the lists still load, the menu may close again before its item is picked: opened once more.
        return apptest::WaitFor(
            [&] {
                if (!IsOk(Ask("click\t" + Main("setbtn"))))
                    return false;
                if (IsOk(Ask("menu\t" + item)))
                    return true;
                Ask("key\tMenuWnd\tESCAPE");
                return false;
            },
            10s);
    }
    static std::string Main(const std::string& control) { return std::string(kMain) + "\t" + control; }

private:
    ProgramFolderCopy m_folder;
    Program m_program;
    bool m_signedInBefore = false;
};

TEST(MainDialogsEndToEnd, AboutOpensOnceAndTheVersionHistoryShowsItsPage) {
    auto server = StartServer();
    SignedIn zhangsan(*server, "about");
    ASSERT_TRUE(zhangsan.SignIn("zhangsan", "张三"));

    ASSERT_TRUE(zhangsan.FromSystemMenu("menu_about"));
    ASSERT_TRUE(zhangsan.Shows("auto"));
    EXPECT_EQ(zhangsan.Text("auto", "lbversion"), "版本5.3.001");
    ASSERT_TRUE(IsOk(zhangsan.Ask("click\tauto\tapplybtn")));
    ASSERT_TRUE(zhangsan.Shows("auto", false));

    // The main window takes input again once the modal window is gone.
    ASSERT_TRUE(zhangsan.FromSystemMenu("menu_function"));
    ASSERT_TRUE(zhangsan.Shows("AddAppDialog"));
    ASSERT_TRUE(zhangsan.FromSystemMenu("menu_function"));
    EXPECT_EQ(zhangsan.CountWindows("AddAppDialog"), 1);
    ASSERT_TRUE(IsOk(zhangsan.Ask("click\tAddAppDialog\tclosebtn")));
    EXPECT_TRUE(zhangsan.Shows("AddAppDialog", false));
}

// The windows of the web service's pages and the trade windows belong to the signed-in user: logout
// closes them with the other dialogs, and after the next sign-in each opens afresh.
TEST(MainDialogsEndToEnd, LogoutClosesTheWebPageAndTradeWindows) {
    auto server = StartServer();
    SignedIn zhangsan(*server, "webclose");
    ASSERT_TRUE(zhangsan.SignIn("zhangsan", "张三"));
    const char* const windows[] = {"ErpStockDialog", "ErpCumtomerDialog", "MulSelectDialog", "XunjiaDialog",
                                   "AddAppDialog"};
    auto openAll = [&] {
        for (const char* button : {"btnStock", "btnapprove", "btnbuyic", "btnXunjia"})
            // The workspace's tiles come once the panel has been built after the sign-in.
            if (!apptest::WaitFor([&] { return IsOk(zhangsan.Ask("click\t" + SignedIn::Main(button))); },
                                  10s)) {
                ADD_FAILURE() << "no " << button;
                return false;
            }
        if (!zhangsan.FromSystemMenu("menu_function"))
            return false;
        for (const char* window : windows)
            if (!zhangsan.Shows(window)) {
                ADD_FAILURE() << "no window " << window;
                return false;
            }
        return true;
    };
    ASSERT_TRUE(openAll());

    ASSERT_TRUE(zhangsan.FromSystemMenu("menu_reboot"));
    ASSERT_TRUE(apptest::WaitFor(
        [&] {
            const Fields f = zhangsan.Ask("state\t" + SignedIn::Main("btnlogin"));
            return f.size() == 5 && f[1] == "1";
        },
        10s));
    for (const char* window : windows)
        EXPECT_TRUE(zhangsan.Shows(window, false)) << window;

    ASSERT_TRUE(zhangsan.SignIn("zhangsan", "张三"));
    ASSERT_TRUE(openAll());
    for (const char* window : windows)
        EXPECT_EQ(zhangsan.CountWindows(window), 1) << window;
}

TEST(MainDialogsEndToEnd, ACardFromTheTreeCopiesItsTextAndARefusedRightSaysWhichOne) {
    auto server = StartServer();
    SignedIn lisi(*server, "card");
    ASSERT_TRUE(lisi.SignIn("lisi", "李四"));

    // Resting on the first picture of the tree, the company's own department, shows its card.
    ASSERT_TRUE(apptest::WaitFor(
        [&] {
            lisi.Ask("hover\t" + SignedIn::Main("logo"));
            lisi.Ask("advance\t1000");
            return lisi.CountWindows("DepCard") == 1;
        },
        10s));
    EXPECT_EQ(lisi.Text("DepCard", "lbDepName"), "华芯电子有限公司");
    EXPECT_EQ(lisi.Text("DepCard", "lbTel"), "");
    // A click on a text copies it and says so. The pointer that goes onto the toast is still over the
    // card, which stays; the pointer that then leaves closes the card a second later.
    ASSERT_TRUE(IsOk(lisi.Ask("hover\tDepCard\tlbDepName")));
    ASSERT_TRUE(IsOk(lisi.Ask("click\tDepCard\tlbDepName")));
    EXPECT_TRUE(lisi.Shows("COPY"));
    ASSERT_TRUE(IsOk(lisi.Ask("hover\tCOPY\tcopytext")));
    for (int second = 0; second < 3; ++second)
        ASSERT_TRUE(IsOk(lisi.Ask("advance\t1000")));
    EXPECT_TRUE(lisi.Shows("COPY", false));
    EXPECT_FALSE(apptest::WaitFor([&] { return lisi.CountWindows("DepCard") == 0; }, 1s))
        << "closed under the pointer";
    ASSERT_TRUE(IsOk(lisi.Ask("hover\t" + SignedIn::Main("search_tip"))));
    ASSERT_TRUE(IsOk(lisi.Ask("advance\t1000")));
    EXPECT_TRUE(lisi.Shows("DepCard", false));
    // Shown again, and the pointer goes from the picture elsewhere in the main window: closed as well.
    ASSERT_TRUE(IsOk(lisi.Ask("hover\t" + SignedIn::Main("logo"))));
    ASSERT_TRUE(IsOk(lisi.Ask("advance\t1000")));
    ASSERT_TRUE(lisi.Shows("DepCard"));
    ASSERT_TRUE(IsOk(lisi.Ask("hover\t" + SignedIn::Main("search_tip"))));
    ASSERT_TRUE(IsOk(lisi.Ask("advance\t1000")));
    EXPECT_TRUE(lisi.Shows("DepCard", false));

    // 李四 holds no right to create a community: the button says so instead of opening the window.
    ASSERT_TRUE(IsOk(lisi.Ask("click\t" + SignedIn::Main("grouporcommbtn"))));
    ASSERT_TRUE(IsOk(lisi.Ask("click\t" + SignedIn::Main("creategroupbtn"))));
    ASSERT_TRUE(lisi.Shows("MessageBoxDialog"));
    EXPECT_EQ(lisi.Text("MessageBoxDialog", "TipMsg"),
              "对不起，您没有创建群的权限,如需该权限，请与管理员联系。");
    ASSERT_TRUE(IsOk(lisi.Ask("click\tMessageBoxDialog\tButtonMiddleOK")));
    EXPECT_TRUE(lisi.Shows("MessageBoxDialog", false));
}

TEST(MainDialogsEndToEnd, ASignInAnswerOfferingANewerClientBringsUpTheBoxOnce) {
    auto server = StartServer("5.6.0.001");
    SignedIn zhangsan(*server, "newver");
    ASSERT_TRUE(zhangsan.SignIn("zhangsan", "张三"));
    EXPECT_EQ(zhangsan.CountWindows("NewVerMessageBoxDialog"), 0);
    // It waits a while after the sign-in, so the user first sees the program.
    ASSERT_TRUE(IsOk(zhangsan.Ask("advance\t100000")));
    ASSERT_TRUE(zhangsan.Shows("NewVerMessageBoxDialog"));
    EXPECT_EQ(zhangsan.Text("NewVerMessageBoxDialog", "TipMsg"),
              "检测到ZIzEDE有新版本了，为避免数据错误，请下载安装新版本！");
    EXPECT_EQ(zhangsan.Text("NewVerMessageBoxDialog", "dlg_title"), "发现新版本啦！");
    ASSERT_TRUE(IsOk(zhangsan.Ask("click\tNewVerMessageBoxDialog\tButtonCancel")));
    EXPECT_TRUE(zhangsan.Shows("NewVerMessageBoxDialog", false));
}

}  // namespace
