// Two members' real programs whose server file names the test server's file server, relay and
// rendezvous: what the transfer end-to-end tests share.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

    std::unique_ptr<testserver::TestServer> server;
    std::string folder;
};

}  // namespace transfere2e
