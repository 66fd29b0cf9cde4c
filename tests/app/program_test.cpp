// The real Korvane executable, headless, driven from outside through its automation channel.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <duilib/UIAutomation.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "core/CWindowPlacementFile.h"
#include "foundation/FileHelper.h"

extern char** environ;

namespace {

using DuiLib::testing::AutomationServer;

std::string ProgramFolder() {
    const std::wstring wide = GetModuleDir();
    return std::string(wide.begin(), wide.end());
}

// A program folder of the test's own: a copy of the program (its folder is where /proc/self/exe
// points) beside links to the libraries and data of the real one, with its own "Config" and
// "UserData" and its own registry, so tests running at the same time do not share those files.
class ProgramFolderCopy {
public:
    ProgramFolderCopy() {
        namespace fs = std::filesystem;
        m_folder = "/tmp/korvane_program_" + std::to_string(getpid());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder + "/Config");
        fs::create_directories(m_folder + "/xdg");
        for (const auto& entry : fs::directory_iterator(ProgramFolder())) {
            const std::string name = entry.path().filename().string();
            if (name == "Korvane") {
                fs::copy_file(entry.path(), m_folder + "/" + name);
            } else if (name == "Config") {
                fs::copy_file(entry.path() / "ZIRadode.dll", m_folder + "/Config/ZIRadode.dll");
            } else if (name != "UserData") {
                fs::create_symlink(entry.path(), m_folder + "/" + name);
            }
        }
        setenv("XDG_CONFIG_HOME", (m_folder + "/xdg").c_str(), 1);
    }
    ~ProgramFolderCopy() {
        unsetenv("XDG_CONFIG_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    // With a trailing '/'.
    std::string Folder() const { return m_folder + "/"; }

private:
    std::string m_folder;
};

// One running program with its channel.
class Program {
public:
    Program(const ProgramFolderCopy& folder, const std::string& tag) {
        m_socketPath = "/tmp/korvane_auto_" + std::to_string(getpid()) + "_" + tag + ".sock";
        unlink(m_socketPath.c_str());
        setenv("KORVANE_DISPLAY", "headless", 1);
        const std::string program = folder.Folder() + "Korvane";
        std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>("--automation"),
                                   const_cast<char*>(m_socketPath.c_str()), nullptr};
        if (posix_spawn(&m_pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            m_pid = -1;
        }
    }
    ~Program() {
        if (m_fd >= 0) {
            close(m_fd);
        }
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        unlink(m_socketPath.c_str());
    }

    bool Connect() {
        return m_pid > 0 && apptest::WaitFor([this] {
                   int fd = socket(AF_UNIX, SOCK_STREAM, 0);
                   sockaddr_un address = {};
                   address.sun_family = AF_UNIX;
                   m_socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
                   if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                       m_fd = fd;
                       return true;
                   }
                   close(fd);
                   return false;
               });
    }

    // One request, its answer's fields (the first is "ok" or "error"); empty when the program is gone.
    std::vector<std::string> Ask(const std::string& line) {
        const std::string request = line + "\n";
        if (send(m_fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size())) {
            return {};
        }
        std::string answer;
        char c = 0;
        for (;;) {
            pollfd p = {m_fd, POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0 || read(m_fd, &c, 1) != 1) {
                return {};
            }
            if (c == '\n') {
                return AutomationServer::SplitFields(answer);
            }
            answer += c;
        }
    }

    // The exit status when the program ends within the time-out, -1 otherwise.
    int WaitForExit(std::chrono::milliseconds timeout) {
        int status = 0;
        const bool ended =
            apptest::WaitFor([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, timeout);
        if (!ended) {
            return -1;
        }
        m_exited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    bool MainWindowShown() {
        return apptest::WaitFor([this] {
            const std::vector<std::string> fields = Ask("windows");
            for (size_t i = 1; i + 3 < fields.size(); i += 4) {
                if (fields[i + 1] == "ZEGuiMainFrame" && fields[i + 3] == "1") {
                    return true;
                }
            }
            return false;
        });
    }

    pid_t Pid() const { return m_pid; }
    const std::string& SocketPath() const { return m_socketPath; }

private:
    std::string m_socketPath;
    pid_t m_pid = -1;
    int m_fd = -1;
    bool m_exited = false;
};

using Fields = std::vector<std::string>;

}  // namespace

TEST(Program, RunsHeadlessAndClosesThroughItsChannel) {
    ProgramFolderCopy folder;
    Program program(folder, "main");
    ASSERT_TRUE(program.Connect());
    struct stat info;
    ASSERT_EQ(stat(program.SocketPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_TRUE(program.MainWindowShown());
    EXPECT_EQ(program.Ask("text\tZEGuiMainFrame|RA2015\tbtnlogin"), Fields({"ok", "登  录"}));
    EXPECT_EQ(program.Ask("type\tZEGuiMainFrame\tusername\t用户\\\\1"), Fields({"ok"}));
    EXPECT_EQ(program.Ask("text\tZEGuiMainFrame\tusername"), Fields({"ok", "用户\\1"}));
    EXPECT_EQ(program.Ask("find\tZEGuiMainFrame\tbtnlogin"), Fields({"ok", "ButtonUI", "1", "1"}));

    EXPECT_EQ(program.Ask("state\tZEGuiMainFrame\tchkremeberpwd"), Fields({"ok", "1", "1", "0", "0"}));
    EXPECT_EQ(program.Ask("click\tZEGuiMainFrame\tchkremeberpwd"), Fields({"ok"}));
    EXPECT_EQ(program.Ask("state\tZEGuiMainFrame\tchkremeberpwd"), Fields({"ok", "1", "1", "1", "1"}));
    const std::string picture = program.SocketPath() + ".png";
    EXPECT_EQ(program.Ask("png\tZEGuiMainFrame\t" + picture), Fields({"ok"}));
    std::ifstream png(picture, std::ios::binary);
    char signature[8] = {};
    png.read(signature, sizeof signature);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    unlink(picture.c_str());

    const Fields before = program.Ask("windows");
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
    kill(first.Pid(), SIGTERM);
    kill(second.Pid(), SIGINT);
    EXPECT_EQ(first.WaitForExit(std::chrono::seconds(5)), 0);
    EXPECT_EQ(second.WaitForExit(std::chrono::seconds(5)), 0);
    std::ifstream written(folder.Folder() + "Config/MainWndConfig.dll");
    std::stringstream text;
    text << written.rdbuf();
    // One writer's whole file, as the program writes it: no default placement, no mixture.
    EXPECT_EQ(text.str(), CWindowPlacementFile::Format(CWindowPlacementFile::Parse(text.str(), 1920)));
    EXPECT_EQ(CWindowPlacementFile::Parse(text.str(), 1920).workspace, 0);
    EXPECT_EQ(CWindowPlacementFile::Parse(text.str(), 1920).width, 300);
}
