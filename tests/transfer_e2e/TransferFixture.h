// Two members' real programs whose server file names the test server's file server, relay and
// rendezvous: what the transfer end-to-end tests share.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "recordstore/RecordStore.h"
#include "tests/chat_e2e/ChatMember.h"
#include "tests/login/DemoServer.h"

namespace transfere2e {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::kLisi;
using chate2e::kZhangsan;
using chate2e::Member;
using programtest::Fields;

class TransferEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        server = StartDemoServer();
        ASSERT_TRUE(InitRecordDb());
        folder = "/tmp/korvane_transfer_e2e_" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        server->Stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::unique_ptr<Member> NewMember(const std::string& tag) {
        return std::make_unique<Member>(tag, server->AccessPort(), "headless",
                                        server->Transfers().ServerFileLines());
    }
    // A file of random bytes in the test's folder.
    std::string MakeFile(const std::string& name, size_t size) {
        const std::string path = folder + "/" + name;
        std::mt19937 random(static_cast<unsigned>(size));
        std::string bytes(size, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Both signed in, A's conversation with B open: its handle.
    std::string SignInBothAndOpenChat(Member& a, Member& b) {
        if (!a.Start() || !b.Start() || !a.SignIn("zhangsan", "demo123", "张三") || !b.StartAsLisiSignedIn())
            return {};
        if (!a.ActivateRow("organize", "李四", "销售部"))
            return {};
        return a.WaitWindow("ChatDialog");
    }
    // A offers the file from its open conversation through the file chooser.
    static bool Offer(Member& a, const std::string& chat, const std::string& path) {
        return IsOk(a.program->Ask("choosefile\t" + path)) &&
               IsOk(a.program->Ask("click\t" + chat + "\tbtn_sendfile"));
    }
    // The receiver's conversation opened from its blinking tray icon, once it shows an offer to accept;
    // empty when it does not.
    static std::string OpenOffer(Member& b) {
        const std::string chat = b.OpenFromTray();
        return !chat.empty() && b.program->AskUntil("find\t" + chat + "\tBtnStartRecv", IsOk, 5s)
                   ? chat
                   : std::string();
    }
    // The file a view's "saved at" line names, once the view shows it.
    static std::string SavedPath(Member& m, const std::string& chat, std::chrono::seconds limit = 60s) {
        std::string path;
        m.program->AskUntil(
            "text\t" + chat + "\tview_richedit",
            [&](const Fields& f) {
                const std::string marker = "保存在：“";
                const size_t at = f.size() == 2 ? f[1].find(marker) : std::string::npos;
                if (at == std::string::npos)
                    return false;
                const size_t start = at + marker.size();
                path = f[1].substr(start, f[1].find("”", start) - start);
                return true;
            },
            limit);
        return path;
    }
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::unique_ptr<testserver::TestServer> server;
    std::string folder;
};

}  // namespace transfere2e
