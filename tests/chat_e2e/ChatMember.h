// One member's real program signed in from its login page, driven through its automation channel:
// what the chat end-to-end tests share.
#pragma once

#include <chrono>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "recordstore/RecordStore.h"
#include "tests/app/ProgramHarness.h"
#include "tools/testserver/TestServer.h"

namespace chate2e {

using namespace std::chrono_literals;
using programtest::Fields;
using programtest::Program;
using programtest::ProgramFolderCopy;

inline constexpr int kZhangsan = 1001;
inline constexpr int kLisi = 1002;
inline constexpr const char* kMain = "ZEGuiMainFrame";
// A parent text no row holds: ActivateRow then expands nothing and looks among the rows shown.
inline constexpr const char* kNoParent = "\x01";
inline constexpr int kPersonalBlinkIcon = 107;

inline bool IsOk(const Fields& answer) {
    return !answer.empty() && answer[0] == "ok";
}

// One member's program: its own folder and channel, signed in from the login page.
struct Member {
    // `presenter` as for Program: headless, or "gtk" for a member whose windows show on the display.
    // serverLines: further elements of the program's server file.
    Member(const std::string& tag, int accessPort, const char* presenter = "headless",
           const std::string& serverLines = "")
        : folder(tag, accessPort, serverLines), program(std::make_unique<Program>(folder, tag, presenter)) {}

    bool Start() { return program->Connect() && program->MainWindowShown(); }

    // The first sign-in in the folder closes the feature tips unless the test walks through them.
    bool SignIn(const std::string& account, const std::string& password, const std::string& name,
                bool closeTips = true) {
        const std::string main = kMain;
        // The form may hold the last account and its password already: type into emptied fields.
        for (const char* field : {"username", "userpwd"}) {
            program->Ask("click\t" + main + "\t" + field);
            program->Ask("key\t" + main + "\tEND");
            for (int i = 0; i < 40; ++i)
                program->Ask("key\t" + main + "\tBACK");
        }
        if (!IsOk(program->Ask("type\t" + main + "\tusername\t" + account)) ||
            !IsOk(program->Ask("type\t" + main + "\tuserpwd\t" + password)) ||
            !IsOk(program->Ask("click\t" + main + "\tbtnlogin")))
            return false;
        if (!program->AskUntil(
                "text\t" + main + "\tmainMemName",
                [&](const Fields& f) { return f.size() == 2 && f[1] == name; }, 30s))
            return false;
        // The first sign-in in this folder shows the feature tips over a disabled main window.
        if (!signedInBefore && closeTips)
            program->CloseFeatureTips();
        signedInBefore = true;
        return true;
    }
    bool signedInBefore = false;

    // The visible window of the class, as a handle field; empty when none shows in time.
    std::string WaitWindow(const std::string& className, std::chrono::milliseconds timeout = 5s) {
        std::string handle;
        apptest::WaitFor(
            [&] {
                const Fields fields = program->Ask("windows");
                for (size_t i = 1; i + 3 < fields.size(); i += 4) {
                    if (fields[i + 1] == className && fields[i + 3] == "1") {
                        handle = fields[i];
                        return true;
                    }
                }
                return false;
            },
            timeout);
        return handle;
    }

    // Double-clicks the row of the list whose texts hold `label`, expanding the rows holding `parent`
    // until it shows.
    bool ActivateRow(const std::string& list, const std::string& label, const std::string& parent) {
        const std::string main = kMain;
        for (int attempt = 0; attempt < 20; ++attempt) {
            const Fields rows = program->Ask("rows\t" + main + "\t" + list);
            if (!IsOk(rows))
                return false;
            int target = -1, folder = -1;
            for (size_t i = 1; i + 1 < rows.size(); i += 2) {
                const int index = static_cast<int>((i - 1) / 2);
                if (rows[i] == "1" && rows[i + 1].find(label) != std::string::npos)
                    target = index;
                else if (rows[i] == "1" && rows[i + 1].find(parent) != std::string::npos && folder < 0)
                    folder = index;
            }
            if (target >= 0)
                return IsOk(program->Ask("activate\t" + main + "\t" + list + "\t" + std::to_string(target)));
            if (folder >= 0)
                program->Ask("activate\t" + main + "\t" + list + "\t" + std::to_string(folder));
            apptest::WaitFor([] { return false; }, 100ms);
        }
        return false;
    }

    // Checks a person in a picker's check-box tree: each name of `path` but the last is a department or
    // group row opened with a double-click, the last is the row whose box Space checks.
    bool CheckInTree(const std::string& window, const std::string& list, const std::vector<std::string>& path) {
        for (size_t step = 0; step < path.size(); ++step) {
            int target = -1;
            const bool found = apptest::WaitFor(
                [&] {
                    const Fields rows = program->Ask("rows\t" + window + "\t" + list);
                    for (size_t i = 1; i + 1 < rows.size(); i += 2)
                        if (rows[i] == "1" && rows[i + 1].find(path[step]) != std::string::npos) {
                            target = static_cast<int>((i - 1) / 2);
                            return true;
                        }
                    return false;
                },
                5s);
            if (!found)
                return false;
            const std::string index = std::to_string(target);
            if (step + 1 < path.size()) {
                if (!IsOk(program->Ask("activate\t" + window + "\t" + list + "\t" + index)))
                    return false;
                continue;
            }
            return IsOk(program->Ask("select\t" + window + "\t" + list + "\t" + index)) &&
                   IsOk(program->Ask("key\t" + window + "\tSPACE"));
        }
        return false;
    }

    // Picks the item of the main panel's system menu; while the lists still load the menu may close
    // before its item is picked, and is opened once more.
    bool FromSystemMenu(const std::string& item) {
        return apptest::WaitFor(
            [&] {
                if (!IsOk(program->Ask(std::string("click\t") + kMain + "\tsetbtn")))
                    return false;
                if (IsOk(program->Ask("menu\t" + item)))
                    return true;
                program->Ask("key\tMenuWnd\tESCAPE");
                return false;
            },
            10s);
    }

    // The tray icon's picture id now, or -1 when the program shows no tray icon.
    int TrayIcon() {
        const Fields f = program->Ask("tray");
        return IsOk(f) && f.size() >= 4 ? std::stoi(f[2]) : -1;
    }
    bool TrayBlinksPersonal() {
        return apptest::WaitFor([&] { return TrayIcon() == kPersonalBlinkIcon; }, 5s);
    }
    int TrayIconId() {
        const Fields f = program->Ask("tray");
        return IsOk(f) && f.size() >= 4 ? std::stoi(f[1]) : 0;
    }
    // A colleague's message waits behind the blinking tray: the click opens its chat window, whose
    // handle this returns (empty when none opens).
    std::string OpenFromTray() {
        if (!TrayBlinksPersonal() || !IsOk(program->Ask("trayclick\t" + std::to_string(TrayIconId())))) {
            return {};
        }
        return WaitWindow("ChatDialog", 10s);
    }
    // Lisi signed in (the program already started).
    bool StartAsLisiSignedIn() { return SignIn("lisi", "demo123", "李四"); }
    // Lisi signed in and on line at the server.
    bool StartAsLisi(testserver::TestServer& server) {
        return Start() && SignIn("lisi", "demo123", "李四") && server.WaitOnline(kLisi, true, 5s);
    }

    bool ViewShows(const std::string& window, const std::string& text) {
        return program->AskUntil("text\t" + window + "\tview_richedit", [&](const Fields& f) {
            return f.size() == 2 && f[1].find(text) != std::string::npos;
        });
    }
    bool Send(const std::string& window, const std::string& text) {
        return IsOk(program->Ask("type\t" + window + "\tinput_richedit\t" + text)) &&
               IsOk(program->Ask("click\t" + window + "\tsendbtn"));
    }

    // The stored one-to-one history with the peer, oldest first.
    std::vector<std::string> History(int ownId, int peerId) {
        std::vector<std::string> texts;
        std::string path = folder.Folder() + "UserData/" + std::to_string(ownId) + "/plugs.dll";
        if (!OpenRecordTabel(path))
            return texts;
        std::list<st_MsgContent*> rows;
        GetMemberMsgById(peerId, 0, 50, rows);
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            texts.push_back((*it)->MsgCtn);
        for (st_MsgContent* row : rows)
            delete row;
        CloseRecordTabel();
        return texts;
    }
    bool HistoryHolds(int ownId, int peerId, const std::vector<std::string>& pieces) {
        return apptest::WaitFor(
            [&] {
                const std::vector<std::string> texts = History(ownId, peerId);
                size_t found = 0;
                for (const std::string& piece : pieces)
                    for (const std::string& text : texts)
                        if (text.find(piece) != std::string::npos) {
                            ++found;
                            break;
                        }
                return found == pieces.size();
            },
            10s);
    }

    // Ends the program as the user's exit does and starts it again in the same folder.
    bool Restart(const std::string& tag) {
        kill(program->Pid(), SIGTERM);
        if (program->WaitForExit(10s) != 0)
            return false;
        program = std::make_unique<Program>(folder, tag);
        return Start();
    }

    ProgramFolderCopy folder;
    std::unique_ptr<Program> program;
};

}  // namespace chate2e
