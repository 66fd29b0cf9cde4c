// The real Korvane executable, headless, driven from outside through its automation channel.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "core/config/CWindowPlacementFile.h"
#include "tests/app/ProgramHarness.h"

namespace {

using namespace programtest;

}  // namespace

TEST(Program, RunsHeadlessAndClosesThroughItsChannel) {
    // Declared before the program so that it is destroyed after it: the folder must outlast the
    // process that runs from it.
    ProgramFolderCopy folder;
    Program program(folder, "main");
    ASSERT_TRUE(program.Connect());
    struct stat info;
    ASSERT_EQ(stat(program.SocketPath().c_str(), &info), 0);
    // The mask drops the file type bits; 0600 leaves the channel to the user who runs the program.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_TRUE(program.MainWindowShown());
    EXPECT_EQ(program.Ask("text\tZEGuiMainFrame|RA2015\tbtnlogin"), Fields({"ok", "登  录"}));
    // After C++ escaping the request carries two backslashes, which the channel reads as one. The
    // box then holds a single backslash, as the next answer shows.
    EXPECT_EQ(program.Ask("type\tZEGuiMainFrame\tusername\t用户\\\\1"), Fields({"ok"}));
    EXPECT_EQ(program.Ask("text\tZEGuiMainFrame\tusername"), Fields({"ok", "用户\\1"}));
    EXPECT_EQ(program.Ask("find\tZEGuiMainFrame\tbtnlogin"), Fields({"ok", "ButtonUI", "1", "1"}));

    EXPECT_EQ(program.Ask("state\tZEGuiMainFrame\tchkremeberpwd"), Fields({"ok", "1", "1", "0", "0"}));
    EXPECT_EQ(program.Ask("click\tZEGuiMainFrame\tchkremeberpwd"), Fields({"ok"}));
    // The click changes the last two fields from 0 to 1 and leaves the first two alone.
    EXPECT_EQ(program.Ask("state\tZEGuiMainFrame\tchkremeberpwd"), Fields({"ok", "1", "1", "1", "1"}));
    // The program writes the picture itself, so the test passes a path and reads the file
    // afterwards.
    const std::string picture = program.SocketPath() + ".png";
    EXPECT_EQ(program.Ask("png\tZEGuiMainFrame\t" + picture), Fields({"ok"}));
    std::ifstream png(picture, std::ios::binary);
    char signature[8] = {};
    png.read(signature, sizeof signature);
    // A PNG file starts with a byte that is not text, so the letters are compared from the second
    // one on.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    unlink(picture.c_str());

    // Taken before the bad requests and compared after them, to show that none of them opened or
    // closed a window.
    const Fields before = program.Ask("windows");
    // Covers an empty line, an unknown command, too few and too many fields, unknown targets,
    // malformed numbers and a line of 71680 bytes. Each must be answered with an error, and the
    // channel must go on working.
    const std::string bad[] = {"",
                               "bogus",
                               "text\tZEGuiMainFrame",
                               "text\tZEGuiMainFrame\tbtnlogin\textra",
                               "click\tNoSuchWindow\tbtnlogin",
                               "click\tZEGuiMainFrame\tnosuchcontrol",
                               "select\tZEGuiMainFrame\tcomboaccount\tminus one",
                               "key\tZEGuiMainFrame\tNOSUCHKEY",
                               "answer\t99",
                               "close\t0xZZ",
                               std::string(70 * 1024, 'x')};
    for (const std::string& line : bad) {
        const Fields answer = program.Ask(line);
        // Stops here on a wrong count, since indexing an empty answer would be undefined.
        ASSERT_EQ(answer.size(), 2u) << line.substr(0, 40);
        EXPECT_EQ(answer[0], "error") << line.substr(0, 40);
    }
    EXPECT_EQ(program.Ask("windows"), before);
    EXPECT_EQ(program.Ask("text\tZEGuiMainFrame\tusername"), Fields({"ok", "用户\\1"}));

    EXPECT_EQ(program.Ask("close\tZEGuiMainFrame"), Fields({"ok"}));
    EXPECT_EQ(program.WaitForExit(std::chrono::seconds(5)), 0);
    EXPECT_NE(access(program.SocketPath().c_str(), F_OK), 0);  // the channel goes with the program
}

TEST(Program, TwoInstancesEndingOnSignalsLeaveAWholePlacementFile) {
    ProgramFolderCopy folder;
    Program first(folder, "first");
    Program second(folder, "second");
    ASSERT_TRUE(first.Connect());
    ASSERT_TRUE(second.Connect());
    ASSERT_TRUE(first.MainWindowShown());
    ASSERT_TRUE(second.MainWindowShown());
    // Both signals go out before either exit is awaited, so the two shutdowns can overlap while
    // they write the same placement file. Exit code 0 shows an orderly end, as an unhandled signal
    // would kill the process.
    kill(first.Pid(), SIGTERM);
    kill(second.Pid(), SIGINT);
    EXPECT_EQ(first.WaitForExit(std::chrono::seconds(5)), 0);
    EXPECT_EQ(second.WaitForExit(std::chrono::seconds(5)), 0);
    // Read only after both processes have ended, when no writer is left.
    std::ifstream written(folder.Folder() + "Config/MainWndConfig.dll");
    std::stringstream text;
    text << written.rdbuf();
    // One writer's whole file, as the program writes it: no default placement, no mixture.
    EXPECT_EQ(text.str(), CWindowPlacementFile::Format(CWindowPlacementFile::Parse(text.str(), 1920)));
    // Left from the login page: the panel's flag as it was read (open, by default) with its width.
    EXPECT_EQ(CWindowPlacementFile::Parse(text.str(), 1920).workspace, 1);
    // Parsing an empty or damaged file would give the default width 300, so 900 proves that a
    // placement was written.
    EXPECT_EQ(CWindowPlacementFile::Parse(text.str(), 1920).width, 900);
}
