// The web pages inside the real program on the screen: the test server's pages load in WebKit inside
// the program's windows, and their script reaches the program through window.external, but only from
// the web service's own origin.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <spawn.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/ProgramHarness.h"
#include "tests/chat_e2e/ChatMember.h"
#include "tests/login/DemoServer.h"
#include "tools/testserver/WebPageServer.h"

// Last: X's macros would rename the toolkit's words.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::kMain;
using programtest::Fields;
using programtest::Program;

class WebPages : public ::testing::Test {
protected:
    // The program signed in as zhangsan, its server file naming the web pages' port for every host.
    void Start(testserver::WebPageOptions options, const std::string& tag) {
        server = StartDemoServer();
        web = std::make_unique<testserver::WebPageServer>(std::move(options));
        std::string error;
        ASSERT_TRUE(web->Start(&error)) << error;
        member = std::make_unique<chate2e::Member>(tag, server->AccessPort());
        member->program.reset();
        const std::string host = "127.0.0.1:" + std::to_string(web->Port());
        std::ofstream(member->folder.Folder() + "Config/ZIRadode.dll", std::ios::trunc)
            << "<ZIRadode>\n  <Server ip=\"127.0.0.1\" port=\"" << server->AccessPort() << "\"/>\n"
            << "  <WebService erp=\"" << host << "\" site=\"" << host << "\" supplier=\"" << host << "\"/>\n"
            << "</ZIRadode>\n";
        member->program = std::make_unique<Program>(member->folder, tag, "gtk");
        ASSERT_TRUE(member->Start());
        ASSERT_TRUE(member->SignIn("zhangsan", "demo123", "张三"));
    }
    Fields Ask(const std::string& line) { return member->program->Ask(line); }
    // Whether the window's browser is shown: the page has loaded after its sign-in step.
    bool PageShows(const std::string& window) {
        return member->program->AskUntil(
            "find\t" + window + "\twebcontact", [](const Fields& f) { return f.size() == 4 && f[2] == "1"; },
            20s);
    }
    void Photograph(const std::string& name) {
        const std::string shooter = programtest::ProgramFolder() + "/korvane-screenshot";
        const std::string out = programtest::ProgramFolder() + "/" + name;
        std::vector<char*> argv = {const_cast<char*>(shooter.c_str()), const_cast<char*>(out.c_str()),
                                   nullptr};
        pid_t pid = -1;
        if (posix_spawn(&pid, shooter.c_str(), nullptr, nullptr, argv.data(), environ) == 0)
            waitpid(pid, nullptr, 0);
    }

    // A person's click on a control of the page the window shows: at its centre as the page lays it
    // out, on the screen.
    bool ClickInPage(const std::string& window, const std::string& id) {
        const Fields centre = Ask("page\t" + window + "\twebcontact\tcentreOf\t" + id);
        const Fields place = Ask("where\t" + window + "\twebcontact");
        int x = 0, y = 0;
        if (centre.size() != 2 || place.size() != 5 || std::sscanf(centre[1].c_str(), "%d,%d", &x, &y) != 2)
            return false;
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return false;
        XTestFakeMotionEvent(display, -1, std::stoi(place[1]) + x, std::stoi(place[2]) + y, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
        XCloseDisplay(display);
        return true;
    }
    bool PageAnswers(const std::string& window, const std::string& answer) {
        return member->program->AskUntil(
            "page\t" + window + "\twebcontact\tanswerText",
            [&](const Fields& f) { return f.size() == 2 && f[1] == answer; }, 10s);
    }

    std::unique_ptr<testserver::TestServer> server;
    std::unique_ptr<testserver::WebPageServer> web;
    std::unique_ptr<chate2e::Member> member;
};

TEST_F(WebPages, TheStockPageOpensAChatThroughTheBridge) {
    testserver::WebPageOptions options;
    options.autoCalls = {"ze_popchat:1002"};
    Start(options, "webstock");
    ASSERT_TRUE(IsOk(Ask("click\t" + std::string(kMain) + "\tbtnStock")));
    ASSERT_FALSE(member->WaitWindow("ErpStockDialog", 10s).empty());
    EXPECT_TRUE(PageShows("ErpStockDialog"));
    EXPECT_FALSE(member->WaitWindow("ChatDialog", 20s).empty());
}

TEST_F(WebPages, TheStockPageHasADocumentDownloadedForPrinting) {
    testserver::WebPageOptions options;
    options.autoCalls = {"printf_ru:erp/docs/CK-2023-0117.pdf,CK-2023-0117"};
    Start(options, "webprint");
    ASSERT_TRUE(IsOk(Ask("click\t" + std::string(kMain) + "\tbtnStock")));
    ASSERT_FALSE(member->WaitWindow("ErpStockDialog", 10s).empty());
    ASSERT_FALSE(member->WaitWindow("download_printf", 20s).empty());
    EXPECT_TRUE(member->program->AskUntil("text\tdownload_printf\tMsgTip", [](const Fields& f) {
        return f.size() == 2 && f[1] == "下载完成";
    }));
    // The heading no longer says the file is still coming.
    const Fields heading = Ask("text\tdownload_printf\tlbHeading");
    ASSERT_EQ(heading.size(), 2u);
    EXPECT_EQ(heading[1], "要打印的文件已下载");
    const Fields print = Ask("state\tdownload_printf\tButtonPrintf");
    ASSERT_EQ(print.size(), 5u);
    EXPECT_EQ(print[1], "1");  // shown once the file is there
    std::ifstream saved(member->folder.Folder() + "UserData/1001/file/CK-2023-0117.pdf", std::ios::binary);
    std::string head(5, '\0');
    saved.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    ASSERT_TRUE(IsOk(Ask("click\tdownload_printf\tclosebtn")));
    EXPECT_TRUE(
        member->program->AskUntil("find\tdownload_printf\tMsgTip", [](const Fields& f) { return !IsOk(f); }));
}

TEST_F(WebPages, APageOfAnotherOriginGetsNoBridge) {
    testserver::WebPageOptions options;
    options.autoCalls = {"ze_popchat:1002"};
    // The sign-in step moves on to "localhost": the same server under another origin.
    options.pageHost = "localhost";
    Start(options, "webforeign");
    ASSERT_TRUE(IsOk(Ask("click\t" + std::string(kMain) + "\tbtnStock")));
    ASSERT_FALSE(member->WaitWindow("ErpStockDialog", 10s).empty());
    ASSERT_TRUE(PageShows("ErpStockDialog"));
    // The page has called by the time it has loaded; give the call its way through the web process.
    EXPECT_TRUE(member->WaitWindow("ChatDialog", 3s).empty());
    // The stock window as a person sees it, for whoever looks at the run.
    Photograph("stock-window.png");
}

TEST_F(WebPages, AForeignPageFramedByATrustedOneGetsNoBridge) {
    testserver::WebPageOptions options;
    options.framedHost = "localhost";
    Start(options, "webframed");
    ASSERT_TRUE(IsOk(Ask("click\t" + std::string(kMain) + "\tbtnStock")));
    ASSERT_FALSE(member->WaitWindow("ErpStockDialog", 10s).empty());
    ASSERT_TRUE(PageShows("ErpStockDialog"));
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (web->FrameTries() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    ASSERT_GT(web->FrameTries(), 0) << "the framed page never ran";
    // Its calls went the way the top page's do, which takes far less than this.
    EXPECT_TRUE(member->WaitWindow("ChatDialog", 3s).empty());
}

TEST_F(WebPages, TheApprovalsPageShowsAfterItsSecondNavigation) {
    Start({}, "webapprove");
    ASSERT_TRUE(IsOk(Ask("click\t" + std::string(kMain) + "\tbtnapprove")));
    const std::string window = member->WaitWindow("ErpCumtomerDialog", 10s);
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(PageShows("ErpCumtomerDialog"));
    // Opening it again brings the one window to the front.
    ASSERT_TRUE(IsOk(Ask("click\t" + std::string(kMain) + "\tbtnapprove")));
    EXPECT_EQ(member->WaitWindow("ErpCumtomerDialog", 2s), window);
}

// The approvals page's buttons open the people picker; the chosen colleagues come back to the page.
TEST_F(WebPages, TheApprovalsPageGetsThePeopleChosenInThePicker) {
    Start({}, "webpick");
    ASSERT_TRUE(IsOk(Ask("click\t" + std::string(kMain) + "\tbtnapprove")));
    const std::string window = member->WaitWindow("ErpCumtomerDialog", 10s);
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(PageShows("ErpCumtomerDialog"));
    const struct {
        const char* button;
        const char* title;
        std::vector<std::vector<std::string>> people;
        const char* answer;
    } kCases[] = {
        {"recv", "选择审批人", {{"销售部", "李四"}}, "审批人: 1002{|}李四"},
        {"copy", "选择抄送人", {{"销售部", "李四"}, {"赵六"}}, "抄送: 1002{|}李四{0}1004{|}赵六"},
        {"faw", "选择审批人", {{"销售部", "李四"}}, "转交: 1002{|}李四"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(ClickInPage(window, c.button));
        ASSERT_FALSE(member->WaitWindow("MulSelectDialog", 10s).empty());
        const Fields title = Ask("text\tMulSelectDialog\tMulTitle");
        EXPECT_EQ(title.size() == 2 ? title[1] : "", c.title);
        const Fields contacts = Ask("find\tMulSelectDialog\toptcontact");
        EXPECT_TRUE(contacts.size() == 4 && contacts[2] == "0");
        for (const std::vector<std::string>& path : c.people)
            ASSERT_TRUE(member->CheckInTree("MulSelectDialog", "listfindOrg", path));
        Photograph(std::string("approvals-picker-") + c.button + ".png");
        ASSERT_TRUE(IsOk(Ask("click\tMulSelectDialog\tokbtn")));
        EXPECT_TRUE(PageAnswers(window, c.answer));
    }
    // A cancelled picker leaves the page's answer as it was.
    ASSERT_TRUE(ClickInPage(window, "recv"));
    ASSERT_FALSE(member->WaitWindow("MulSelectDialog", 10s).empty());
    ASSERT_TRUE(IsOk(Ask("click\tMulSelectDialog\tcancelbtn")));
    EXPECT_TRUE(apptest::WaitFor([&] { return member->WaitWindow("MulSelectDialog", 100ms).empty(); }, 5s));
    EXPECT_TRUE(PageAnswers(window, "转交: 1002{|}李四"));
    Photograph("approvals-answered.png");

    // Signing out with the picker open closes the page's window under it; the program carries on.
    ASSERT_TRUE(ClickInPage(window, "copy"));
    ASSERT_FALSE(member->WaitWindow("MulSelectDialog", 10s).empty());
    ASSERT_TRUE(member->FromSystemMenu("menu_reboot"));
    EXPECT_TRUE(member->program->AskUntil(
        "state\t" + std::string(kMain) + "\tbtnlogin",
        [](const Fields& f) { return f.size() == 5 && f[1] == "1"; }, 10s));
    EXPECT_TRUE(member->WaitWindow("ErpCumtomerDialog", 300ms).empty());
}

TEST_F(WebPages, AServiceThatIsDownSaysSo) {
    Start({}, "webdown");
    web.reset();
    ASSERT_TRUE(IsOk(Ask("click\t" + std::string(kMain) + "\tbtnStock")));
    ASSERT_FALSE(member->WaitWindow("ErpStockDialog", 10s).empty());
    EXPECT_TRUE(member->program->AskUntil(
        "text\tErpStockDialog\tloadingtip",
        [](const Fields& f) { return f.size() == 2 && f[1] == "页面无法打开，请检查网络后刷新或重新打开窗口"; }, 20s));
}

// A page's huge texts are cut to the inquiry row's fields before anything is done with them, and the
// ids of nobody the program knows open no chat: only the colleague's own one comes up.
TEST_F(WebPages, PageCallsAreCutToTheirFormsAndUnknownPeopleGetNoChat) {
    testserver::WebPageOptions options;
    options.autoScript =
        "var a = 'A'.repeat(1000000), b = 'B'.repeat(1000000);"
        "window.external.zexj(a, b, b, b);"
        "window.external.ze_popchat('-1'); window.external.ze_popchat('99999999999999999999');"
        "window.external.ze_popchat('1003');";
    Start(options, "webhuge");
    ASSERT_TRUE(IsOk(Ask("click\t" + std::string(kMain) + "\tbtnStock")));
    ASSERT_FALSE(member->WaitWindow("ErpStockDialog", 10s).empty());
    ASSERT_FALSE(member->WaitWindow("XunjiaDialog", 20s).empty());
    EXPECT_EQ(Ask("text\tXunjiaDialog\tedticmodel"), Fields({"ok", std::string(64, 'A')}));
    for (const char* field : {"edticbrand", "edticPack", "edticbatch"})
        EXPECT_EQ(Ask(std::string("text\tXunjiaDialog\t") + field), Fields({"ok", std::string(128, 'B')}))
            << field;
    // The page's calls run in order: once the colleague's chat is up, the others have been answered.
    ASSERT_FALSE(member->WaitWindow("ChatDialog", 20s).empty());
    const Fields windows = Ask("windows");
    int chats = 0;
    for (size_t i = 2; i + 2 < windows.size(); i += 4)
        chats += windows[i] == "ChatDialog" ? 1 : 0;
    EXPECT_EQ(chats, 1);
}

// The stock page fetches the address it asks for, but this machine only as the web service's own host:
// the same server called "localhost" answers the page with an empty text of its kind.
TEST_F(WebPages, TheStockPageFetchesOnlyTheServiceOnThisMachine) {
    testserver::WebPageOptions options;
    options.autoScript =
        "window.spidered = []; var shown = setspihtml;"
        "setspihtml = function (kind, text) { spidered.push(kind + ':' + text.length); shown(kind, text); };"
        "window.spiderLog = function () { return spidered.sort().join(' '); };"
        "window.external.ze_spiderurl('http://localhost:' + location.port + '/spider/model.html', '3');"
        "window.external.ze_spiderurl(location.origin + '/spider/model.html', '1');";
    Start(options, "webspider");
    ASSERT_TRUE(IsOk(Ask("click\t" + std::string(kMain) + "\tbtnStock")));
    ASSERT_FALSE(member->WaitWindow("ErpStockDialog", 10s).empty());
    ASSERT_TRUE(PageShows("ErpStockDialog"));
    std::string log;
    EXPECT_TRUE(member->program->AskUntil(
        "page\tErpStockDialog\twebcontact\tspiderLog",
        [&](const Fields& f) {
            log = f.size() == 2 ? f[1] : std::string();
            return log.find(' ') != std::string::npos;
        },
        20s))
        << log;
    EXPECT_EQ(log.substr(0, 2), "1:");
    EXPECT_NE(log.substr(0, 3), "1:0");
    EXPECT_EQ(log.substr(log.find(' ') + 1), "3:0");
}

TEST_F(WebPages, TheVersionHistoryShowsTheProgramsOwnPage) {
    Start({}, "webversion");
    ASSERT_TRUE(IsOk(Ask("click\t" + std::string(kMain) + "\tsetbtn")));
    ASSERT_TRUE(member->program->AskUntil("menu\tmenu_function", [](const Fields& f) { return IsOk(f); }, 5s));
    ASSERT_FALSE(member->WaitWindow("AddAppDialog", 10s).empty());
    EXPECT_TRUE(PageShows("AddAppDialog"));
}

}  // namespace
