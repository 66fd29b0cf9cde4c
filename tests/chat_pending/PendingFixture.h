// Shared set-up of the pending-list tests: a real store file for user 7 in a temporary program folder,
// the tray icon added to a window, the injected clock stopped, and message builders.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <shellapi.h>
#include <win32/clock.h>
#include <win32/sound.h>
#include <win32/testing.h>

#include <filesystem>
#include <list>
#include <string>

#include "ChatMsg.pb.h"
#include "WebserverMsg.pb.h"
#include "core/mainwindow/CTrayIcon.h"
#include "recordstore/CRecordDB.h"
#include "recordstore/RecordStore.h"

namespace pendingtest {

namespace fs = std::filesystem;

// These values serve both as the message type in Chat() and as the conversation type when pending
// items are taken.
constexpr int kPerson = 1;
constexpr int kGroup = 2;
constexpr int kCommunity = 3;
constexpr int kVisitor = 4;

// For a person the conversation is the sender; for a group or community it is the receiver, so
// Chat(kGroup, 42, 900, ...) belongs to conversation 900. The compression flag is 0, so the text
// is stored as given.
inline ChatMsgPack::ChatMessageInfo Chat(int type, int send, int recv, const std::string& text) {
    ChatMsgPack::ChatMessageInfo msg;
    msg.set_msgtype(static_cast<Msg::ChatMsgType>(type));
    msg.set_sendid(send);
    msg.set_recvid(recv);
    msg.set_msgctn(text);
    msg.set_msgiscomp(0);
    msg.set_mode(static_cast<Msg::LoginMode>(0));
    return msg;
}

// The body may hold zero bytes, so callers pass a std::string built with an explicit length.
inline ChatMsgPack::FullDuplex_s2c Signal(int send, const std::string& body) {
    ChatMsgPack::FullDuplex_s2c msg;
    msg.set_sendid(send);
    msg.set_recvid(7);
    msg.set_msgctn(body);
    return msg;
}

inline WebserverMsgPack::TempMessageW2c Visitor(int temp, const std::string& text) {
    WebserverMsgPack::TempMessageW2c msg;
    msg.set_msgid("m1");
    msg.set_recvcompid(1);
    msg.set_recvmemid(7);
    msg.set_sendtempid(temp);
    msg.set_msgctn(text);
    msg.set_msgtype(1);
    return msg;
}

// Base for tests that need the store and the tray together. Derived fixtures must run this SetUp
// first and this TearDown last, because it resets the window model and later destroys the owner
// window.
class StoreAndTrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        win32::testing::Reset();
        win32::testing::ResetTray();
        win32::testing::ClearPlayedSounds();
        // With a stopped clock, blink timers move on just when a test advances the time.
        win32::clock::SetManual(1700000000);
        std::string pattern = (fs::temp_directory_path() / "pending-XXXXXX").string();
        // mkdtemp replaces the X characters inside the buffer, so pattern holds the real folder
        // name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        ASSERT_TRUE(InitRecordDb());
        fs::create_directories(root / "UserData" / "7");
        std::string path = root.string() + "/UserData\\7\\plugs.dll";
        ASSERT_TRUE(OpenRecordTabel(path));

        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = L"PendingTrayOwner";
        RegisterClassExW(&wc);
        owner = CreateWindowExW(0, L"PendingTrayOwner", L"", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr,
                                nullptr, nullptr, nullptr);
        CTrayIcon::Instance().LoadIcons();
        CTrayIcon::Instance().Add(owner, CTrayIcon::kMainIconId, L"", 0);
    }
    void TearDown() override {
        // The icon goes before the window that owns it, and the store is closed before its folder
        // is deleted.
        CTrayIcon::Instance().StopBlink();
        CTrayIcon::Instance().Delete();
        DestroyWindow(owner);
        CloseRecordTabel();
        win32::clock::ResetToReal();
        // The error_code overload keeps a failed deletion from throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // The blink icon the tray alternates with nothing: 0 when it does not blink.
    int BlinkIcon() {
        if (!CTrayIcon::Instance().IsBlinking()) {
            return 0;
        }
        // The icon alternates with nothing, so one of two successive periods has to show it. A
        // result of -1 means the tray claims to blink but neither period showed an icon.
        for (int tick = 0; tick < 2; ++tick) {
            win32::clock::Advance(CTrayIcon::kBlinkPeriodMs);
            win32::testing::PumpMessages();
            const auto icons = win32::testing::TrayIcons();
            if (!icons.empty() && icons.front().icon != nullptr) {
                return win32::testing::IconResourceId(icons.front().icon);
            }
        }
        return -1;
    }
    static size_t StoredRows() {
        // Store writes are queued; reading without this wait could miss rows just added or still
        // count rows just taken.
        pellith::RecordStore().WaitForQueue();
        std::list<st_TwinklingInfo*> rows;
        GetAllTwinklingMsg(rows);
        const size_t n = rows.size();
        // GetAllTwinklingMsg fills the list with heap rows that the caller must delete.
        for (auto* row : rows) {
            delete row;
        }
        return n;
    }

    fs::path root;
    HWND owner = nullptr;
};

}  // namespace pendingtest
