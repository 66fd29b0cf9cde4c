// The real Korvane executable, headless, in a program folder of the test's own, driven from outside
// through its automation channel: for the tests that run one program or several side by side.
#pragma once

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <duilib/UIAutomation.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "foundation/FileHelper.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/TempFolder.h"

extern char** environ;

namespace programtest {

using Fields = std::vector<std::string>;

inline std::string ProgramFolder() {
    const std::wstring wide = GetModuleDir();
    return std::string(wide.begin(), wide.end());
}

// A program folder of the test's own: a copy of the program (its folder is where /proc/self/exe
// points) beside links to the libraries and data of the real one, with its own "Config" and
// "UserData" and its own registry, so tests running at the same time do not share those files. With
// an access port, its server file names the test server on loopback at that port.
class ProgramFolderCopy {
public:
    // serverLines: further elements of the server file (the file server, the P2P server).
    explicit ProgramFolderCopy(const std::string& tag = "", int accessPort = 0, const std::string& serverLines = "") {
        namespace fs = std::filesystem;
        m_folder = testtemp::Path("korvane_program") + (tag.empty() ? "" : "_" + tag);
        fs::remove_all(m_folder);
        fs::create_directories(m_folder + "/Config");
        fs::create_directories(m_folder + "/xdg");
        for (const auto& entry : fs::directory_iterator(ProgramFolder())) {
            const std::string name = entry.path().filename().string();
            // The programs the shell starts beside the program must stand in its folder themselves.
            if (name == "Korvane" || name == "speexdec") {
                fs::copy_file(entry.path(), m_folder + "/" + name);
            } else if (name == "Config") {
                fs::copy_file(entry.path() / "ZIRadode.dll", m_folder + "/Config/ZIRadode.dll");
            } else if (name != "UserData") {
                fs::create_symlink(entry.path(), m_folder + "/" + name);
            }
        }
        if (accessPort != 0) {
            std::ofstream(m_folder + "/Config/ZIRadode.dll", std::ios::trunc)
                << "<ZIRadode>\n    <Server ip=\"127.0.0.1\" port=\"" << accessPort << "\"/>\n"
                << serverLines << "</ZIRadode>\n";
        }
        setenv("XDG_CONFIG_HOME", XdgFolder().c_str(), 1);
    }
    ~ProgramFolderCopy() {
        unsetenv("XDG_CONFIG_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    // With a trailing '/'.
    std::string Folder() const { return m_folder + "/"; }
    std::string XdgFolder() const { return m_folder + "/xdg"; }

private:
    std::string m_folder;
};

// One running program with its channel.
class Program {
public:
    // `presenter` is "headless" (the model alone) or "gtk" (real windows on $DISPLAY).
    Program(const ProgramFolderCopy& folder, const std::string& tag, const char* presenter = "headless") {
        m_socketPath = "/tmp/korvane_auto_" + std::to_string(getpid()) + "_" + tag + ".sock";
        unlink(m_socketPath.c_str());
        setenv("KORVANE_DISPLAY", presenter, 1);
        // The program under test records what it would open instead of opening it, unless the test
        // asks for the real shell.
        setenv("KORVANE_SHELL", "record", 0);
        // Each program keeps its registry in its own folder, whichever folder was made last.
        setenv("XDG_CONFIG_HOME", folder.XdgFolder().c_str(), 1);
        const std::string program = folder.Folder() + "Korvane";
        std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>("--automation"),
                                   const_cast<char*>(m_socketPath.c_str()), nullptr};
        // Started from its own folder, as the desktop and scripts/run start it.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder.Folder().c_str());
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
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
    Fields Ask(const std::string& line) {
        const std::string request = line + "\n";
        if (send(m_fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size())) {
            return {};
        }
        // Read in blocks: an answer can be megabytes (the text of a box holding a huge message).
        for (;;) {
            const size_t end = m_pending.find('\n');
            if (end != std::string::npos) {
                const std::string answer = m_pending.substr(0, end);
                m_pending.erase(0, end + 1);
                return DuiLib::testing::AutomationServer::SplitFields(answer);
            }
            pollfd p = {m_fd, POLLIN, 0};
            char block[65536];
            const ssize_t got = poll(&p, 1, 10000) > 0 ? read(m_fd, block, sizeof block) : -1;
            if (got <= 0) {
                m_pending.clear();
                return {};
            }
            m_pending.append(block, static_cast<size_t>(got));
        }
    }
    // Asks until the answer satisfies the condition (the program works on its own time); false when it
    // never does within the time-out.
    bool AskUntil(const std::string& line, const std::function<bool(const Fields&)>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        return apptest::WaitFor([&] { return done(Ask(line)); }, timeout);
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

    // The handle of a visible top-level window of the class, or empty.
    std::string VisibleWindow(const std::string& className) {
        const Fields fields = Ask("windows");
        for (size_t i = 1; i + 3 < fields.size(); i += 4) {
            if (fields[i + 1] == className && fields[i + 3] == "1") {
                return fields[i];
            }
        }
        return std::string();
    }
    bool MainWindowShown() {
        return apptest::WaitFor([this] { return !VisibleWindow("ZEGuiMainFrame").empty(); });
    }
    // The first sign-in in a program folder walks the user through the feature tips, the main window
    // disabled (taking no input) until the walk ends. Closes the walk when it shows within the time-out;
    // false when none showed.
    bool CloseFeatureTips(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::string tip;
        if (!apptest::WaitFor(
                [&] {
                    tip = VisibleWindow("functionTip");
                    return !tip.empty();
                },
                timeout))
            return false;
        const Fields closed = Ask("click\t" + tip + "\tclosebtn");
        return !closed.empty() && closed[0] == "ok" &&
               apptest::WaitFor([this] { return VisibleWindow("functionTip").empty(); });
    }

    pid_t Pid() const { return m_pid; }
    const std::string& SocketPath() const { return m_socketPath; }

private:
    std::string m_socketPath;
    pid_t m_pid = -1;
    int m_fd = -1;
    std::string m_pending;  // read past the last answer
    bool m_exited = false;
};

}  // namespace programtest
