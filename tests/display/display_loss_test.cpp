// The X server going away under a running program: it ends with a message, neither hanging nor
// crashing; the real program closes as on its exit, so what it keeps at the end is kept. The program
// runs as a child process on a private Xvfb that the test then stops.
// The harness first: X11's headers define names (None, Bool) that the toolkit's enums use.
#include "tests/app/ProgramHarness.h"
#include "tests/login/DemoServer.h"

#include "display_fixture.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* kChildTest = "DisplayLoss.DISABLED_ChildRunsUntilTheDisplayGoes";

pid_t SpawnWith(const std::vector<std::string>& args, const std::vector<std::pair<int, int>>& dups,
                const std::vector<std::string>& env) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (auto [from, to] : dups)
        posix_spawn_file_actions_adddup2(&actions, from, to);
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The given variables replace the inherited ones of the same name.
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const std::string& mine : env)
            replaced = replaced || std::strncmp(*e, mine.c_str(), mine.find('=') + 1) == 0;
        if (!replaced)
            envp.push_back(*e);
    }
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

std::string ReadLine(int fd) {
    std::string line;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

// Waits for a process to end, at most `seconds`; its wait status, or -1 when it did not end.
int WaitFor(pid_t pid, int seconds) {
    auto ended = std::async(std::launch::async, [pid] {
        int status = 0;
        return waitpid(pid, &status, 0) == pid ? status : -1;
    });
    if (ended.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
        kill(pid, SIGKILL);
        ended.wait();
        return -1;
    }
    return ended.get();
}

// A private X server; its display name, empty when it cannot start.
std::string StartXvfb(pid_t* server) {
    int number[2];
    if (pipe(number) != 0)
        return "";
    *server = SpawnWith({"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1024x768x24"},
                        {{number[1], 3}}, {});
    close(number[1]);
    const std::string line = *server > 0 ? ReadLine(number[0]) : "";
    close(number[0]);
    return line.empty() ? "" : ":" + line;
}

TEST(DisplayLoss, TheProgramEndsWithAMessageWhenTheDisplayGoes) {
    pid_t server = -1;
    const std::string display = StartXvfb(&server);
    ASSERT_FALSE(display.empty()) << "Xvfb is not installed";

    int out[2], err[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(err), 0);
    pid_t child = SpawnWith(
        {"/proc/self/exe", std::string("--gtest_filter=") + kChildTest, "--gtest_also_run_disabled_tests"},
        {{out[1], 1}, {err[1], 2}}, {"DISPLAY=" + display, "KORVANE_DISPLAY_LOSS_CHILD=1"});
    ASSERT_GT(child, 0);
    close(out[1]);
    close(err[1]);
    // The child says when its window is up; then the server goes.
    std::string line;
    do {
        line = ReadLine(out[0]);
    } while (!line.empty() && line != "window shown");
    EXPECT_EQ(line, "window shown");
    kill(server, SIGTERM);
    WaitFor(server, 10);

    const int status = WaitFor(child, 20);
    ASSERT_NE(status, -1) << "the program hung when the display went away";
    ASSERT_TRUE(WIFEXITED(status)) << "the program crashed: signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::string errors;
    char buffer[512];
    ssize_t n;
    while ((n = read(err[0], buffer, sizeof buffer)) > 0)
        errors.append(buffer, size_t(n));
    EXPECT_NE(errors.find("connection to the display was lost"), std::string::npos) << errors;
    close(out[0]);
    close(err[0]);
}

TEST(DisplayLoss, TheSignedInProgramClosesAsOnItsExitWhenTheDisplayGoes) {
    pid_t xserver = -1;
    const std::string display = StartXvfb(&xserver);
    ASSERT_FALSE(display.empty()) << "Xvfb is not installed";
    auto server = StartDemoServer();
    programtest::ProgramFolderCopy folder("loss", server->AccessPort());
    const char* before = std::getenv("DISPLAY");
    const std::string shown = before ? before : "";
    setenv("DISPLAY", display.c_str(), 1);
    programtest::Program program(folder, "loss", "gtk");
    if (shown.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", shown.c_str(), 1);
    ASSERT_TRUE(program.Connect());
    ASSERT_TRUE(program.MainWindowShown());
    const std::string main = "ZEGuiMainFrame";
    ASSERT_EQ(program.Ask("type\t" + main + "\tusername\tzhangsan")[0], "ok");
    ASSERT_EQ(program.Ask("type\t" + main + "\tuserpwd\tdemo123")[0], "ok");
    ASSERT_EQ(program.Ask("click\t" + main + "\tbtnlogin")[0], "ok");
    ASSERT_TRUE(program.AskUntil("text\t" + main + "\tmainMemName", [](const programtest::Fields& f) {
        return f.size() == 2 && f[1] == "张三";
    }));
    // What the program writes as it closes: its window's place.
    const std::string placement = folder.Folder() + "Config/MainWndConfig.dll";
    std::remove(placement.c_str());

    kill(xserver, SIGTERM);
    WaitFor(xserver, 10);
    const int status = program.WaitForExit(std::chrono::seconds(20));
    ASSERT_NE(status, -1) << "the program hung when the display went away";
    EXPECT_EQ(status, 1) << "it ends saying the display is gone, neither crashing nor claiming success";
    EXPECT_TRUE(std::ifstream(placement).good()) << "it did not close as on its exit";
    server->Stop();
}

// The program side, run only as the child above.

TEST(DisplayLoss, DISABLED_ChildRunsUntilTheDisplayGoes) {
    if (!std::getenv("KORVANE_DISPLAY_LOSS_CHILD"))
        GTEST_SKIP();
    std::string why;
    ASSERT_TRUE(display::StartPresenter(display::PresenterKind::Gtk, &why)) << why;
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"LossWindow";
    RegisterClassW(&wc);
    CreateWindowExW(0, L"LossWindow", L"Loss", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, nullptr, nullptr,
                    nullptr, nullptr);
    MSG msg;
    // Shown once the loop has run the presenter's first round.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    std::puts("window shown");
    std::fflush(stdout);
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
}

}  // namespace
