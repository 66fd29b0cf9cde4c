// The program's process entry: the automation channel when asked for, the signals that close the
// program, then wWinMain.
#include <pthread.h>
#include <signal.h>

#include <UIlib.h>
#include <browser/PageEngines.h>
#include <display/Presenters.h>
#include <duilib/UIAutomation.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "core/CAppEntry.h"

namespace {

std::string AutomationPath(int argc, char** argv) {
    constexpr const char* kOption = "--automation";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], kOption) == 0 && i + 1 < argc) {
            return argv[i + 1];
        }
        if (std::strncmp(argv[i], "--automation=", std::strlen(kOption) + 1) == 0) {
            return argv[i] + std::strlen(kOption) + 1;
        }
    }
    const char* fromEnvironment = std::getenv("KORVANE_AUTOMATION");
    return fromEnvironment != nullptr ? fromEnvironment : "";
}

// The thread that takes the closing signals; written once before any handler can run.
pthread_t g_signalWatcher;

}  // namespace

int main(int argc, char** argv) {
    // Termination, interruption and the end of the session (hang-up) close the program as its exit
    // does. The signals are taken by one watcher thread, blocked everywhere else; every later thread
    // inherits the mask.
    sigset_t closing;
    sigemptyset(&closing);
    sigaddset(&closing, SIGTERM);
    sigaddset(&closing, SIGINT);
    sigaddset(&closing, SIGHUP);
    sigaddset(&closing, SIGUSR1);  // ends the watcher itself
    pthread_sigmask(SIG_BLOCK, &closing, nullptr);
    std::atomic<bool> leaving{false};
    std::thread watcher([&closing, &leaving] {
        int signal = 0;
        while (sigwait(&closing, &signal) == 0) {
            if (signal == SIGUSR1 && leaving.load()) {
                return;
            }
            if (signal != SIGUSR1) {
                CAppEntry::RequestExit();
            }
        }
    });
    // Libraries may start threads of their own while they load, before the mask above: a closing
    // signal that lands on one of them is handed to the watcher instead of ending the program.
    g_signalWatcher = watcher.native_handle();
    struct sigaction forward {};
    forward.sa_handler = [](int signal) { pthread_kill(g_signalWatcher, signal); };
    sigemptyset(&forward.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &forward, nullptr);

    // The presenter comes before the first window: the windows live in the model either way, and it
    // decides whether a person sees them. Asked for a screen that cannot be opened, the program says so
    // rather than running where nobody can see or close it.
    std::string why;
    if (!display::StartPresenter(&why)) {
        std::fprintf(stderr, "Korvane: no display to show the windows on%s%s\n", why.empty() ? "" : ": ",
                     why.c_str());
        leaving.store(true);
        pthread_kill(watcher.native_handle(), SIGUSR1);
        watcher.join();
        return 1;
    }

    // Web pages are real web views on the screen; without one they are recorded.
    if (std::strcmp(display::RunningPresenterName(), "gtk") == 0) {
        browser::InstallWebKitEngine();
    } else {
        browser::InstallRecordingEngine();
    }

    // The shell really opens addresses and files and starts the voice program for the person using the
    // program; the tests that drive it ask for the recording shell instead (KORVANE_SHELL=record).
    const char* shell = std::getenv("KORVANE_SHELL");
    if (shell == nullptr || std::strcmp(shell, "record") != 0) {
        ShellSetRealMode(TRUE);
    }

    // A display that goes away closes the program as its exit does, so nothing queued is lost.
    display::SetDisplayLostHandler(&CAppEntry::RequestExit);

    DuiLib::testing::AutomationServer automation;
    const std::string automationPath = AutomationPath(argc, argv);
    int result = 0;
    std::string error;
    if (!automationPath.empty() && !automation.Start(automationPath, &error)) {
        std::fprintf(stderr, "Korvane: no automation channel at %s (%s)\n", automationPath.c_str(),
                     error.c_str());
        result = 1;
    } else {
        result = wWinMain(GetModuleHandleW(nullptr), nullptr, nullptr, SW_SHOWDEFAULT);
    }
    automation.Stop();
    display::StopPresenter();
    if (display::DisplayWasLost()) {
        result = 1;
    }

    leaving.store(true);
    pthread_kill(watcher.native_handle(), SIGUSR1);
    watcher.join();
    return result;
}
