// The real program on a real X server, signed in, maps no GL renderer and no web engine: none of its
// windows draws with GL, and without a GPU the software renderer and its compiler would cost some
// 50 MB; WebKit and what it links, some 30 MB, wait for the first web page.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/chat_e2e/ChatMember.h"
#include "tests/login/DemoServer.h"

namespace {

// The renderer's and the web engine's libraries the process has mapped, one per line; empty when none.
std::string HeavyLibraries(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line, found;
    while (std::getline(maps, line)) {
        if (line.find("_dri.so") != std::string::npos || line.find("libLLVM") != std::string::npos ||
            line.find("libwebkit2gtk") != std::string::npos)
            found += line.substr(line.rfind(' ') + 1) + "\n";
    }
    return found;
}

TEST(ProgramWithoutGl, SignedInTheProgramMapsNoRendererNorWebEngine) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        GTEST_SKIP() << "needs an X display (scripts/test runs these under xvfb-run)";
    auto server = StartDemoServer();
    chate2e::Member member("nogl", server->AccessPort(), "gtk");
    ASSERT_TRUE(member.Start());
    ASSERT_TRUE(member.SignIn("zhangsan", "demo123", "张三"));
    EXPECT_EQ(HeavyLibraries(member.program->Pid()), "");
    server->Stop();
}

}  // namespace
