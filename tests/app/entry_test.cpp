// The program's start-up and shutdown in process, headless on the injected clock: the order of the
// calls, every failure exit, and what the shutdown leaves behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <shellapi.h>
#include <win32/messagebox.h>
#include <win32/testing.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "TempFolder.h"
#include "core/CAppEntry.h"
#include "core/workers/CSystemFreeListen.h"
#include "core/workers/CTimeSync.h"
#include "foundation/FileHelper.h"
#include "recordstore/RecordStore.h"

namespace {

// The window lookups of these runs span processes: a folder of their own keeps the main windows of
// programs other tests run side by side out of them.
const testtemp::Folder kWindowFolder("entry-test-windows");
const bool kOwnWindowFolder =
    !kWindowFolder.Path().empty() && setenv("XDG_RUNTIME_DIR", kWindowFolder.Path().c_str(), 1) == 0;

const std::vector<std::string> kFullRun = {
    "CoInitialize", "OleInitialize", "GdiplusStartup", "LoadLibraryW", "CWndShadow::Initialize",
    "CPaintManagerUI::SetInstance", "CPaintManagerUI::SetResourcePath", "CFaceTable::LoadConfig",
    "WSAStartup", "CTrayIcon::LoadIcons", "InitRecordDb", "CTimeSync::Start", "CSystemFreeListen::Start",
    "MainFrame", "CWindowWnd::Create", "MainFrame::LoadWindowPlacement", "SetWindowPos", "ShowWindow",
    "CTrayIcon::Add", "CTrayIcon::SetTip", "COperatorApp::Start", "CSystemHeartBeat::Start",
    "CSchduleTipThread::Start", "CPaintManagerUI::MessageLoop",
    // shutdown
    "CPaintManagerUI::Term", "CTrayIcon::Delete", "CSystemHeartBeat::Stop", "CSchduleTipThread::Stop",
    "ReleaseRecordDb", "CTimeSync::Stop", "CSystemFreeListen::Stop", "GdiplusShutdown", "OleUninitialize",
    "CoUninitialize"};

std::string Narrow(const std::wstring& wide) {
    return std::string(wide.begin(), wide.end());
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class EntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These runs share the program folder's placement file: one at a time, also across the test
        // processes ctest runs side by side.
        m_lock = open((Narrow(GetModuleDir()) + "Config/.entry-tests.lock").c_str(),
                      O_CREAT | O_RDWR | O_CLOEXEC, 0600);
        ASSERT_GE(m_lock, 0);
        ASSERT_EQ(flock(m_lock, LOCK_EX), 0);
        setenv("KORVANE_DISPLAY", "headless", 1);
        // Registration writes the per-user registry; the tests that want it turn it on.
        CAppEntry::SetRegisterImageObject(false);
        win32::testing::ResetTray();
        win32::testing::ResetMessageBoxes();
        // No time server is asked: the discard port on this machine never answers a time.
        CTimeSync::Instance().SetServers({"127.0.0.1"}, 9);
        CTimeSync::Instance().SetQueryTimeoutMs(10);
        m_placementPath = Narrow(GetModuleDir()) + "Config/MainWndConfig.dll";
        std::ifstream existing(m_placementPath);
        m_hadPlacement = existing.good();
        m_oldPlacement = ReadFile(m_placementPath);
    }
    void TearDown() override {
        CAppEntry::SetHooks({});
        CAppEntry::SetRegisterImageObject(false);
        if (m_hadPlacement) {
            std::ofstream(m_placementPath) << m_oldPlacement;
        } else {
            unlink(m_placementPath.c_str());
        }
        if (m_lock >= 0) {
            close(m_lock);
        }
    }

    // Runs the entry; the hook at the message loop (when given) runs just before it starts.
    int Run(const std::string& failing, std::function<void()> atLoop = nullptr) {
        m_calls.clear();
        CAppEntry::Hooks hooks;
        hooks.onCall = [this, atLoop](const char* call) {
            if (std::string(call) != "FreeLibrary") {  // only when the rich-edit library is present
                m_calls.push_back(call);
            }
            if (std::string(call) == "CPaintManagerUI::MessageLoop") {
                if (atLoop) {
                    atLoop();
                }
                // Twice, as two signals may come: the window closes once.
                CAppEntry::RequestExit();
                CAppEntry::RequestExit();
            }
        };
        hooks.fails = [failing](const char* call) { return failing == call; };
        CAppEntry::SetHooks(hooks);
        return wWinMain(GetModuleHandleW(nullptr), nullptr, nullptr, SW_SHOW);
    }

    apptest::ManualClock m_clock;
    std::vector<std::string> m_calls;
    std::string m_placementPath;
    std::string m_oldPlacement;
    bool m_hadPlacement = false;
    int m_lock = -1;
};

}  // namespace

TEST_F(EntryTest, StartsAndStopsInOrderAndWritesQueuedRecordsBeforeTheStoreGoes) {
    std::ofstream(m_placementPath) << "<MainWndInfo xpos=\"100\" ypos=\"50\" width=\"900\" height=\"700\" "
                                      "workspace=\"1\"/>\n";
    const std::string store = testtemp::Path("korvane_entry") + ".db";
    RECT atLoop = {};
    std::vector<win32::testing::TrayIcon> trayAtLoop;
    const int result = Run("", [&] {
        HWND main = FindWindowW(L"ZEGuiMainFrame", nullptr);
        ASSERT_NE(main, nullptr);
        GetWindowRect(main, &atLoop);
        EXPECT_TRUE(IsWindowVisible(main));
        trayAtLoop = win32::testing::TrayIcons();
        std::string path = store;
        ASSERT_TRUE(OpenRecordTabel(path));
        std::string name = "queued";
        AddRecentContact(7, name, 1000, 1);  // queued to the store's worker
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_calls, kFullRun);
    // The stored width includes the open workspace panel, which comes back after sign-in.
    EXPECT_EQ(atLoop.left, 100);
    EXPECT_EQ(atLoop.top, 50);
    EXPECT_EQ(atLoop.right - atLoop.left, 300);
    EXPECT_EQ(atLoop.bottom - atLoop.top, 700);
    ASSERT_EQ(trayAtLoop.size(), 1u);
    EXPECT_EQ(trayAtLoop[0].id, 102u);
    EXPECT_EQ(trayAtLoop[0].callbackMessage, 1126u);
    EXPECT_EQ(trayAtLoop[0].tip, L"ZIzEDE - 未登录");
    EXPECT_TRUE(win32::testing::TrayIcons().empty());
    EXPECT_EQ(FindWindowW(L"ZEGuiMainFrame", nullptr), nullptr);
    // Ended from the login page: the open panel is still recorded, with its width, for the next sign-in.
    EXPECT_EQ(ReadFile(m_placementPath),
              "<MainWndInfo xpos=\"100\" ypos=\"50\" width=\"900\" height=\"700\" workspace=\"1\"/>\n");

    ASSERT_TRUE(InitRecordDb());
    std::string path = store;
    ASSERT_TRUE(OpenRecordTabel(path));
    std::list<st_RecentMsg*> recent;
    GetRecentContact(recent);
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent.front()->CId, 7);
    for (st_RecentMsg* item : recent) {
        delete item;
    }
    ReleaseRecordDb();
    for (const char* suffix : {"", "-wal", "-shm"})
        unlink((store + suffix).c_str());
}

TEST_F(EntryTest, EveryFailureExitReturnsZeroWithoutAWindow) {
    struct Case {
        const char* failing;
        bool registerImageObject;
        bool box;
    };
    const Case cases[] = {
        {"CoInitialize", false, false},
        {"RegisterComServer", true, true},
        {"WSAStartup", false, false},
        {"MainFrame", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        win32::testing::ResetMessageBoxes();
        CAppEntry::SetRegisterImageObject(c.registerImageObject);
        EXPECT_EQ(Run(c.failing), 0);
        ASSERT_FALSE(m_calls.empty());
        EXPECT_EQ(m_calls.back(), c.failing);
        EXPECT_EQ(FindWindowW(L"ZEGuiMainFrame", nullptr), nullptr);
        EXPECT_TRUE(win32::testing::TrayIcons().empty());
        const auto boxes = win32::testing::MessageBoxRequests();
        ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(boxes[0].owner, nullptr);
            EXPECT_EQ(boxes[0].text, L"COM组件注册失败，应用程序无法完成初始化操作！");
            EXPECT_EQ(boxes[0].caption, L"提示");
            EXPECT_EQ(boxes[0].type, MB_OK);
        }
    }
    // The workers started before the main window do not outlive a failed start.
    EXPECT_EQ(CTimeSync::Instance().GetHandle(), nullptr);
    EXPECT_EQ(CSystemFreeListen::Instance().GetHandle(), nullptr);
}

TEST_F(EntryTest, StartedFromAnotherFolderTheProgramFindsItsSkins) {
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(chdir("/"), 0);
    bool windowAtLoop = false;
    const int result = Run("", [&] { windowAtLoop = FindWindowW(L"ZEGuiMainFrame", nullptr) != nullptr; });
    ASSERT_EQ(chdir(before), 0);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(windowAtLoop);
    EXPECT_EQ(m_calls, kFullRun);
}

TEST_F(EntryTest, WithoutThePictureLibraryTheProgramStillRuns) {
    EXPECT_EQ(Run("GdiplusStartup"), 0);
    EXPECT_NE(std::find(m_calls.begin(), m_calls.end(), "CPaintManagerUI::MessageLoop"), m_calls.end());
    EXPECT_EQ(std::find(m_calls.begin(), m_calls.end(), "GdiplusShutdown"), m_calls.end());
    EXPECT_EQ(m_calls.back(), "CoUninitialize");
}

TEST(EntryPaths, EmoticonsComeFromTheProgramFolder) {
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(chdir("/tmp"), 0);
    EXPECT_EQ(CAppEntry::FaceConfigPath(), GetModuleDir() + L"Face\\FaceConfig.xml");
    ASSERT_EQ(chdir(before), 0);
}
