// The placement file and the server file: round trip, defaults, the host rule and damaged files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/config/CClientConfig.h"
#include "core/config/CServerConfigFile.h"
#include "core/config/CWindowPlacementFile.h"
#include "core/config/WorkAreaFit.h"

namespace {

// Builds a path but creates nothing. The process id keeps test processes that run side by side
// apart, and a test that writes the file must remove it itself. Each char is widened on its own,
// so names must stay ASCII.
std::wstring TempPath(const char* name) {
    const std::string path = std::string("/tmp/korvane_app_") + std::to_string(getpid()) + "_" + name;
    return std::wstring(path.begin(), path.end());
}

// Narrows the path char by char, the reverse of TempPath, so it too works for ASCII paths only. A
// file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::wstring& path) {
    std::ifstream in(std::string(path.begin(), path.end()));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Stands in for the name lookup and finds nothing, so the parsing tests need no network. Under the
// host rule a name that has to be looked up then ends as 127.0.0.1.
std::string NoResolve(const std::string&) {
    return "";
}

}  // namespace

TEST(WindowPlacementFile, DefaultsFollowTheScreenWidth) {
    // The three x values checked here fit (screen width - 900) / 2 in integer arithmetic: 380 / 2
    // = 190, -100 / 2 = -50 and -1 / 2 = 0. A narrow screen may therefore give a negative x; Parse
    // does not clamp it.
    const WindowPlacement wide = CWindowPlacementFile::Parse("", 1280);
    EXPECT_EQ(wide.x, 190);
    EXPECT_EQ(wide.y, 60);
    EXPECT_EQ(wide.width, 300);
    EXPECT_EQ(wide.height, 660);
    EXPECT_EQ(wide.workspace, 1);
    EXPECT_EQ(CWindowPlacementFile::Parse("", 800).x, -50);
    EXPECT_EQ(CWindowPlacementFile::Parse("", 899).x, 0);  // truncates toward zero
}

TEST(WindowPlacementFile, WritesTheFormatPeersReadAndReadsItBack) {
    WindowPlacement placement;
    placement.x = 12;
    placement.y = -3;
    placement.width = 900;
    placement.height = 700;
    placement.workspace = 1;
    EXPECT_EQ(CWindowPlacementFile::Format(placement),
              "<MainWndInfo xpos=\"12\" ypos=\"-3\" width=\"900\" height=\"700\" workspace=\"1\"/>\n");
    const std::wstring path = TempPath("placement.dll");
    // Stops the test on failure, because the comparisons below need the file that this call
    // writes.
    ASSERT_TRUE(CWindowPlacementFile::Save(path, placement));
    EXPECT_EQ(ReadAll(path), CWindowPlacementFile::Format(placement));
    // For a 1280 wide screen the defaults are x 190, y 60, width 300 and height 660, so these four
    // values can only have come from the file. Workspace 1 equals its default; the next test reads
    // a 0.
    const WindowPlacement back = CWindowPlacementFile::Load(path, 1280);
    EXPECT_EQ(back.x, 12);
    EXPECT_EQ(back.y, -3);
    EXPECT_EQ(back.width, 900);
    EXPECT_EQ(back.height, 700);
    EXPECT_EQ(back.workspace, 1);
    std::remove(std::string(path.begin(), path.end()).c_str());
}

TEST(WindowPlacementFile, ReadsAttributesByNameUnderAnyRoot) {
    // The attributes stand in the reverse of the written order under another root name, and each
    // value differs from its default, so neither position nor root can matter.
    const WindowPlacement other = CWindowPlacementFile::Parse(
        "<Other workspace=\"0\" height=\"500\" width=\"400\" ypos=\"7\" xpos=\"8\"/>", 1280);
    EXPECT_EQ(other.x, 8);
    EXPECT_EQ(other.y, 7);
    EXPECT_EQ(other.width, 400);
    EXPECT_EQ(other.height, 500);
    EXPECT_EQ(other.workspace, 0);
    // Defaults apply to each attribute separately: one that is present does not turn off the
    // defaults of the others.
    const WindowPlacement onlyWidth = CWindowPlacementFile::Parse("<MainWndInfo width=\"640\"/>", 1280);
    EXPECT_EQ(onlyWidth.width, 640);
    EXPECT_EQ(onlyWidth.x, 190);
    EXPECT_EQ(onlyWidth.height, 660);
    EXPECT_EQ(onlyWidth.workspace, 1);
    // Not XML, or text as a number: the defaults, and atoi's 0.
    EXPECT_EQ(CWindowPlacementFile::Parse("not xml <<", 1280).width, 300);
    // An attribute that is present but not a number counts as 0 and does not fall back to 300.
    // StartBounds later replaces such a size with the default one.
    EXPECT_EQ(CWindowPlacementFile::Parse("<a width=\"abc\"/>", 1280).width, 0);
    EXPECT_EQ(CWindowPlacementFile::Load(TempPath("missing.dll"), 1280).width, 300);
}

TEST(WindowPlacementFile, StartBoundsStayOnTheWorkAreaWithAUsableSize) {
    const RECT area = {0, 0, 1280, 984};
    struct Case {
        WindowPlacement stored;
        RECT expected;
    };
    // Stored values are in the order width, height, x, y, workspace; expected ones are left, top,
    // right, bottom. In the first row the open panel takes 600 off the width: 900 - 600 = 300, so
    // right is 100 + 300 = 400 and bottom is 50 + 700 = 750. In the row with y 90000 the bottom
    // edge lands on 984, so top is 984 - 600 = 384.
    const Case cases[] = {
        // Workspace open: the panel's width comes off; closed: the width stands.
        {{900, 700, 100, 50, 1}, {100, 50, 400, 750}},
        {{900, 700, 100, 50, 0}, {100, 50, 1000, 750}},
        // No file: 300 - 600 would be negative, so the default width.
        {{300, 660, 190, 60, 1}, {190, 60, 490, 720}},
        // Garbage, negative and huge sizes: the default size.
        {{0, 0, 10, 10, 0}, {10, 10, 310, 670}},
        {{-500, -2, 10, 10, 0}, {10, 10, 310, 670}},
        {{INT_MAX, INT_MAX, 10, 10, 0}, {10, 10, 310, 670}},
        // Off every monitor: pulled back onto the work area.
        {{400, 600, -5000, 90000, 0}, {0, 384, 400, 984}},
        {{400, 600, INT_MIN, INT_MIN, 0}, {0, 0, 400, 600}},
    };
    for (const Case& c : cases) {
        const RECT got = CWindowPlacementFile::StartBounds(c.stored, area);
        EXPECT_EQ(got.left, c.expected.left) << c.stored.x;
        EXPECT_EQ(got.top, c.expected.top) << c.stored.y;
        EXPECT_EQ(got.right, c.expected.right) << c.stored.width;
        EXPECT_EQ(got.bottom, c.expected.bottom) << c.stored.height;
    }
}

TEST(WorkAreaFit, WindowsAreMovedOntoTheirWorkAreaAsLittleAsItTakes) {
    const RECT primary = {0, 0, 1280, 984};
    // The negative top and the left edge at 1280 catch a fit that takes the work area to start at
    // 0,0.
    const RECT second = {1280, -200, 2560, 824};  // a monitor to the right, its top higher up
    struct Case {
        RECT window;
        RECT area;
        RECT expected;
    };
    // The size is kept while it fits and only the position changes. The first window is 900 wide,
    // so its left becomes 1280 - 900 = 380; on the second monitor it is 2560 - 900 = 1660. The
    // window from INT_MIN to INT_MAX has a width that does not fit in an int, so the size must not
    // be computed in plain int arithmetic.
    const Case cases[] = {
        // The workspace opened at the right edge: moved left until the close button is on the screen.
        {{600, 60, 1500, 720}, primary, {380, 60, 1280, 720}},
        // Inside already, or touching the edges: unchanged.
        {{100, 60, 1000, 720}, primary, {100, 60, 1000, 720}},
        {{380, 324, 1280, 984}, primary, {380, 324, 1280, 984}},
        // Off to the left or above: moved right or down.
        {{-50, -10, 250, 650}, primary, {0, 0, 300, 660}},
        // On the second monitor, against its own edges.
        {{2000, -300, 2900, 360}, second, {1660, -200, 2560, 460}},
        // Larger than the work area: cut to it.
        {{-100, -100, 2000, 1200}, primary, {0, 0, 1280, 984}},
        // Limits of the coordinates, and an empty work area: no overflow, nothing outside.
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, primary, {0, 0, 1280, 984}},
        {{INT_MAX - 10, INT_MAX - 10, INT_MAX, INT_MAX}, primary, {1270, 974, 1280, 984}},
        {{10, 10, 310, 670}, {50, 50, 50, 50}, {50, 50, 50, 50}},
    };
    for (const Case& c : cases) {
        const RECT got = WorkAreaFit::Fit(c.window, c.area);
        EXPECT_EQ(got.left, c.expected.left) << c.window.left << "," << c.window.top;
        EXPECT_EQ(got.top, c.expected.top) << c.window.left << "," << c.window.top;
        EXPECT_EQ(got.right, c.expected.right) << c.window.left << "," << c.window.top;
        EXPECT_EQ(got.bottom, c.expected.bottom) << c.window.left << "," << c.window.top;
    }
}

TEST(ServerConfigFile, HostRule) {
    // Counts the resolver's calls, so the test can also tell when no lookup was made.
    int lookups = 0;
    auto resolve = [&](const std::string& name) -> std::string {
        ++lookups;
        return name == "im.example" ? "10.1.2.3" : "";
    };
    EXPECT_EQ(CServerConfigFile::ApplyHostRule("192.168.0.9", resolve), "192.168.0.9");
    EXPECT_EQ(CServerConfigFile::ApplyHostRule("..1.2..3.4.", resolve), "..1.2..3.4.");  // four pieces
    // A host with four non-empty pieces between the dots is returned as it stands, stray dots
    // included, without asking the resolver.
    EXPECT_EQ(lookups, 0);
    EXPECT_EQ(CServerConfigFile::ApplyHostRule("im.example", resolve), "10.1.2.3");
    EXPECT_EQ(CServerConfigFile::ApplyHostRule("nowhere.example", resolve), "127.0.0.1");
    // Three pieces do not count as an address, so this goes to the resolver like a name, and the
    // empty answer turns into 127.0.0.1.
    EXPECT_EQ(CServerConfigFile::ApplyHostRule("1.2.3", resolve), "127.0.0.1");
    EXPECT_EQ(lookups, 3);
}

TEST(ServerConfigFile, ReadsEveryElementWithItsDefaults) {
    // ImageServer leaves out port and file, and P2pServer its relay port, so the defaults 8080,
    // upload_file.php and 7688 are checked beside values that were read.
    const ServerEndpoints full = CServerConfigFile::Parse(
        "<Cfg><Server ip=\"10.0.0.1\" port=\"9000\"/>"
        "<FileServer ip=\"10.0.0.2\" port=\"81\" file=\"up.php\"/>"
        "<ImageServer ip=\"10.0.0.3\"/>"
        "<P2pServer ip=\"10.0.0.4\" p2pport=\"1\"/></Cfg>",
        NoResolve);
    EXPECT_EQ(full.accessHost, "10.0.0.1");
    EXPECT_EQ(full.accessPort, 9000);
    EXPECT_TRUE(full.fileServer.present);
    EXPECT_EQ(full.fileServer.host, L"10.0.0.2");
    EXPECT_EQ(full.fileServer.port, 81);
    EXPECT_EQ(full.fileServer.page, L"up.php");
    EXPECT_EQ(full.imageServer.host, L"10.0.0.3");
    EXPECT_EQ(full.imageServer.port, 8080);
    EXPECT_EQ(full.imageServer.page, L"upload_file.php");
    EXPECT_TRUE(full.p2pPresent);
    EXPECT_EQ(full.p2pPort, 1);
    EXPECT_EQ(full.relayPort, 7688);

    // An element without attributes still gives a usable access endpoint, while the optional
    // servers are marked as not present when their elements are missing.
    const ServerEndpoints partial = CServerConfigFile::Parse("<x><Server/></x>", NoResolve);
    EXPECT_EQ(partial.accessHost, "127.0.0.1");
    EXPECT_EQ(partial.accessPort, 7656);
    EXPECT_FALSE(partial.fileServer.present);
    EXPECT_FALSE(partial.imageServer.present);
    EXPECT_FALSE(partial.p2pPresent);
}

TEST(ServerConfigFile, BadFilesGiveTheBuiltInEndpoint) {
    // Ports 0 and 65536 lie just outside the valid range of 1 to 65535. An unusable port is
    // replaced by 7656, not cut to the nearest limit.
    const char* bad[] = {"", "garbage", "<Cfg><Server ip=\"10.0.0.1\" port=\"0\"/></Cfg>",
                         "<Cfg><Server ip=\"10.0.0.1\" port=\"65536\"/></Cfg>",
                         "<Cfg><Server ip=\"10.0.0.1\" port=\"-4\"/></Cfg>"};
    for (const char* text : bad) {
        const ServerEndpoints endpoints = CServerConfigFile::Parse(text, NoResolve);
        EXPECT_EQ(endpoints.accessPort, 7656) << text;
        EXPECT_FALSE(endpoints.fileServer.present) << text;
    }
    EXPECT_EQ(CServerConfigFile::Load(TempPath("none.dll"), NoResolve).accessHost, "127.0.0.1");
    // A port out of range falls back to the default of its own element, here 8080 and not the
    // access port 7656.
    EXPECT_EQ(CServerConfigFile::Parse("<Cfg><FileServer port=\"99999\"/></Cfg>", NoResolve).fileServer.port,
              8080);
}

TEST(ClientConfig, FreshDefaults) {
    CClientConfig config;
    EXPECT_EQ(config.idleMinutes, 15);
    EXPECT_EQ(config.enterSends, 0);
    EXPECT_EQ(config.showLunarDates, 1);
    EXPECT_EQ(config.schedulesAtSignIn, 1);
    EXPECT_EQ(config.showMainHotKey, L"Ctrl + W");
    EXPECT_EQ(config.captureHotKey, L"Ctrl + Alt + A");
    EXPECT_EQ(config.nextMessageHotKey, L"Ctrl + Q");
    EXPECT_TRUE(config.closeHides);
    EXPECT_EQ(config.webMailPage, L"http://");
    EXPECT_EQ(config.chatFont.fontsz(), Msg::FS_10);
    // For a protobuf message this is true only when its required fields are set, so the default
    // font is complete without any setter call.
    EXPECT_TRUE(config.chatFont.IsInitialized());
    std::wstring host;
    // Starts at a value the getter should not return, so the 0 below shows that GetFileServer
    // wrote it.
    int port = -1;
    std::wstring page;
    config.GetFileServer(host, port, page);
    EXPECT_TRUE(host.empty());
    EXPECT_EQ(port, 0);
    // The last argument is the relay port, which GetP2pServer hands back through its third
    // parameter.
    config.SetP2pServer(L"h", 1, 2);
    int relay = 0;
    config.GetP2pServer(host, port, relay);
    EXPECT_EQ(host, L"h");
    EXPECT_EQ(relay, 2);
}
