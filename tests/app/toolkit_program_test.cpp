// The toolkit's behaviour in the real Korvane, driven through its automation channel: the login
// form's Tab order, selection and the clipboard in its text boxes, a tool tip, the empty account list,
// and the channel dropping a client that never reads its answers.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <string>

#include "tests/app/ProgramHarness.h"

namespace {

using namespace programtest;

const std::string kMain = "ZEGuiMainFrame";

bool Focused(Program& program, const std::string& control) {
    const Fields state = program.Ask("state\t" + kMain + "\t" + control);
    return state.size() == 5 && state[3] == "1";
}

std::string TextOf(Program& program, const std::string& window, const std::string& control) {
    const Fields text = program.Ask("text\t" + window + "\t" + control);
    return text.size() == 2 && text[0] == "ok" ? text[1] : "<" + (text.empty() ? "gone" : text.back()) + ">";
}

TEST(ToolkitInProgram, LoginFormTabOrderSelectionAndClipboard) {
    ProgramFolderCopy folder;
    Program program(folder, "toolkit");
    ASSERT_TRUE(program.Connect());
    ASSERT_TRUE(program.MainWindowShown());

    ASSERT_EQ(program.Ask("type\t" + kMain + "\tusername\tzhangsan"), Fields({"ok"}));
    ASSERT_EQ(program.Ask("key\t" + kMain + "\tTAB"), Fields({"ok"}));
    EXPECT_TRUE(Focused(program, "userpwd"));
    ASSERT_EQ(program.Ask("key\t" + kMain + "\tTAB\tSHIFT"), Fields({"ok"}));
    EXPECT_TRUE(Focused(program, "username"));

    // The account copied with Ctrl+A, Ctrl+C and pasted into the password box.
    program.Ask("key\t" + kMain + "\tA\tCTRL");
    program.Ask("key\t" + kMain + "\tC\tCTRL");
    program.Ask("key\t" + kMain + "\tTAB");
    program.Ask("key\t" + kMain + "\tV\tCTRL");
    EXPECT_EQ(TextOf(program, kMain, "userpwd"), "zhangsan");
    // The password is never copied: the clipboard still holds the account.
    program.Ask("key\t" + kMain + "\tA\tCTRL");
    program.Ask("key\t" + kMain + "\tDELETE");
    ASSERT_EQ(program.Ask("type\t" + kMain + "\tuserpwd\tpw1"), Fields({"ok"}));
    program.Ask("key\t" + kMain + "\tA\tCTRL");
    program.Ask("key\t" + kMain + "\tX\tCTRL");
    EXPECT_EQ(TextOf(program, kMain, "userpwd"), "pw1");
    program.Ask("key\t" + kMain + "\tTAB\tSHIFT");
    program.Ask("key\t" + kMain + "\tDELETE");
    EXPECT_EQ(TextOf(program, kMain, "username"), "");
    program.Ask("key\t" + kMain + "\tV\tCTRL");
    EXPECT_EQ(TextOf(program, kMain, "username"), "zhangsan");
    // Shift+Left selects back from the end; Backspace removes the selection.
    program.Ask("key\t" + kMain + "\tEND");
    program.Ask("key\t" + kMain + "\tLEFT\tSHIFT");
    program.Ask("key\t" + kMain + "\tLEFT\tSHIFT");
    program.Ask("key\t" + kMain + "\tBACK");
    EXPECT_EQ(TextOf(program, kMain, "username"), "zhangs");

    // No saved account: the arrow opens no empty strip of a list, and typing stays in the account.
    ASSERT_EQ(program.Ask("click\t" + kMain + "\tbtnShowList"), Fields({"ok"}));
    EXPECT_TRUE(program.VisibleWindow("ComboWnd").empty());
    EXPECT_TRUE(Focused(program, "username"));

    // Resting on the arrow shows its tip; a click hides it.
    ASSERT_EQ(program.Ask("hover\t" + kMain + "\tbtnShowList"), Fields({"ok"}));
    ASSERT_TRUE(program.AskUntil(
        "windows", [&](const Fields&) { return !program.VisibleWindow("DuiToolTip").empty(); }));
    EXPECT_EQ(TextOf(program, "DuiToolTip", "tiptext"), "已登录过的账号");
    ASSERT_EQ(program.Ask("click\t" + kMain + "\tusername"), Fields({"ok"}));
    EXPECT_TRUE(program.VisibleWindow("DuiToolTip").empty());

    EXPECT_EQ(program.Ask("close\t" + kMain), Fields({"ok"}));
    EXPECT_EQ(program.WaitForExit(std::chrono::seconds(10)), 0);
}

// Connects to the program's channel and sends requests without ever reading, until the program has
// stopped taking them for a second (it is stuck on an answer); the socket, or -1.
int HogTheChannel(Program& program) {
    int fd = -1;
    apptest::WaitFor([&] {
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        program.SocketPath().copy(address.sun_path, sizeof address.sun_path - 1);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            return true;
        close(fd);
        fd = -1;
        return false;
    });
    if (fd < 0)
        return -1;
    const std::string request = "windows\n";
    auto progress = std::chrono::steady_clock::now();
    const auto until = progress + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() - progress < std::chrono::seconds(1) &&
           std::chrono::steady_clock::now() < until) {
        if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) > 0)
            progress = std::chrono::steady_clock::now();
        else if (errno != EAGAIN && errno != EWOULDBLOCK)
            break;  // already dropped
        else
            std::this_thread::yield();
    }
    return fd;
}

// A client that asks and never reads its answers is dropped, and the next client is served.
TEST(ToolkitInProgram, AClientThatNeverReadsIsDropped) {
    ProgramFolderCopy folder;
    Program program(folder, "hog");
    const int hog = HogTheChannel(program);
    ASSERT_GE(hog, 0);
    ASSERT_TRUE(program.Connect());  // waits behind the hog until the program drops it
    EXPECT_TRUE(program.MainWindowShown());
    close(hog);
    EXPECT_EQ(program.Ask("close\t" + kMain), Fields({"ok"}));
    EXPECT_EQ(program.WaitForExit(std::chrono::seconds(10)), 0);
}

// Nor does such a client hold the program's exit.
TEST(ToolkitInProgram, AClientThatNeverReadsDoesNotHoldTheExit) {
    ProgramFolderCopy folder;
    Program program(folder, "hogexit");
    const int hog = HogTheChannel(program);
    ASSERT_GE(hog, 0);
    kill(program.Pid(), SIGTERM);
    EXPECT_NE(program.WaitForExit(std::chrono::seconds(5)), -1);
    close(hog);
}

}  // namespace
