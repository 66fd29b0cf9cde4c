// The real program against the test server, driven through its automation channel: the history file
// it opens at sign-in, its journal files and its folder are the user's alone, whatever the umask.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <string>

#include "tests/app/ProgramHarness.h"
#include "tests/recordstore/ScopedUmask.h"
#include "tests/login/DemoServer.h"

namespace {

using namespace std::chrono_literals;
using programtest::Fields;

unsigned ModeOf(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0u;
}

TEST(StoreInTheProgram, TheHistoryFileAndItsFolderAreTheUsersAloneAfterSignIn) {
    // The program inherits the usual umask, under which SQLite would make the file readable by all.
    ScopedUmask usual(022);
    auto server = StartDemoServer();
    programtest::ProgramFolderCopy folder("store", server->AccessPort());
    programtest::Program program(folder, "store");
    ASSERT_TRUE(program.Connect());
    ASSERT_TRUE(program.MainWindowShown());
    const std::string main = "ZEGuiMainFrame";
    ASSERT_EQ(program.Ask("type\t" + main + "\tusername\tzhangsan"), Fields({"ok"}));
    ASSERT_EQ(program.Ask("type\t" + main + "\tuserpwd\tdemo123"), Fields({"ok"}));
    ASSERT_EQ(program.Ask("click\t" + main + "\tbtnlogin"), Fields({"ok"}));
    ASSERT_TRUE(program.AskUntil("text\t" + main + "\tmainMemName",
                                 [](const Fields& f) { return f.size() == 2 && f[1] == "张三"; }));

    const std::string user = folder.Folder() + "UserData/1001";
    const std::string file = user + "/plugs.dll";
    ASSERT_TRUE(apptest::WaitFor([&] { return ModeOf(file) != 0; }, 5s));
    EXPECT_EQ(ModeOf(file), 0600u);
    for (const char* journal : {"-wal", "-shm"}) {
        const unsigned mode = ModeOf(file + journal);
        EXPECT_TRUE(mode == 0 || mode == 0600u) << journal << " " << std::oct << mode;
    }
    EXPECT_EQ(ModeOf(user), 0700u);
    server->Stop();
}

}  // namespace
