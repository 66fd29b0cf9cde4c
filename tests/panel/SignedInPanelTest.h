// The real main window against the demo company's test server, with the main panel's lists installed
// as the program's entry installs them: for tests that sign in and drive the panel by control name.
#pragma once

#include <gtest/gtest.h>

#include <UIlib.h>
#include <duilib/UITesting.h>
#include <win32/clock.h>
#include <win32/testing.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "contacts/CChatSearchPopup.h"
#include "contacts/CMainPanelLists.h"
#include "core/CAppContext.h"
#include "core/config/CLoginInfoDB.h"
#include "core/wire/COperatorApp.h"
#include "core/config/CSavedLoginList.h"
#include "core/session/CSessionData.h"
#include "core/interfaces/IChatSearchPopup.h"
#include "core/interfaces/IMainPanelLists.h"
#include "core/mainwindow/MainFrame.h"
#include "core/wire/SignInStates.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/login/DemoServer.h"
#include "tests/login/LoginTempDir.h"

class SignedInPanelTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        IMainPanelLists::Install(&CMainPanelLists::Instance());
        IChatSearchPopup::Install(&CChatSearchPopup::Instance());
        win32::clock::SetManual(1767225600);
        server = StartDemoServer();
        static const bool senderStarted = COperatorApp::Instance().Start() != 0;
        (void)senderStarted;
        std::filesystem::create_directories(dir.File("Config"));
        frame = new MainFrame();
        frame->SetDataFolder(std::wstring(dir.Path().begin(), dir.Path().end()) + L"/");
        frame->SetAccessServer("127.0.0.1", server->AccessPort());
        frame->LoginThread().SetTimeouts({2, 2, 2});
        ASSERT_NE(frame->Create(nullptr, L"Korvane", WS_POPUP | WS_CLIPCHILDREN, 0), nullptr);
        frame->ShowWindow(true);
        // The program's entry records its main window where the menus find it.
        CAppContext::Instance().mainWindow = frame;
        DuiLib::testing::Pump();
    }
    void TearDown() override {
        if (frame != nullptr && IsWindow(frame->GetHWND())) {
            frame->LoginThread().Cancel();
            frame->LoginThread().Stop();
            COperatorApp::Instance().Close();
            DestroyWindow(frame->GetHWND());
        }
        CAppContext::Instance().mainWindow = nullptr;
        CLoginInfoDB::Instance().Close();
        CSavedLoginList::Instance().Clear();
        CSessionData::Instance().ClearForLogout();
        IMainPanelLists::Install(nullptr);
        DialogTest::TearDown();
        win32::clock::ResetToReal();
        server->Stop();
    }
    // Answers arrive on the network's own time and are handled on this thread.
    bool PumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            DuiLib::testing::Pump();
            std::this_thread::yield();
        }
        return true;
    }
    // Signs in as the demo company's salesman from the login page.
    void SignInAsZhangsan() {
        const HWND hwnd = frame->GetHWND();
        DuiLib::CControlUI* user = DuiLib::testing::FindControl(hwnd, L"username");
        DuiLib::CControlUI* password = DuiLib::testing::FindControl(hwnd, L"userpwd");
        user->SetText(L"");
        DuiLib::testing::TypeText(user, L"zhangsan");
        password->SetText(L"");
        DuiLib::testing::TypeText(password, L"demo123");
        DuiLib::testing::Click(hwnd, L"btnlogin");
        ASSERT_TRUE(PumpUntil([&] { return frame->LifeState() == SignInStates::kSignedIn; }));
    }

    LoginTempDir dir;
    std::unique_ptr<testserver::TestServer> server;
    MainFrame* frame = nullptr;
};
