// Driving the bulletin window of the real program: the organisation list's rows and menus, message
// boxes, and the texts of a window's controls.
#pragma once

#include <chrono>
#include <string>

#include "tests/chat_e2e/ChatMember.h"

namespace bulletine2e {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::kMain;
using chate2e::Member;
using programtest::Fields;

inline constexpr const char* kBulletinClass = "WorkSpaceDialog";
inline constexpr const char* kBulletins = "WorkSpaceDialog|电子公告";
inline constexpr const char* kReceipts = "CShowReceiptDialog";

inline std::string Text(Member& m, const std::string& window, const std::string& control) {
    const Fields f = m.program->Ask("text\t" + window + "\t" + control);
    return IsOk(f) && f.size() == 2 ? f[1] : std::string();
}

inline bool TextBecomes(Member& m, const std::string& window, const std::string& control,
                        const std::string& text) {
    return m.program->AskUntil("text\t" + window + "\t" + control,
                               [&](const Fields& f) { return f.size() == 2 && f[1] == text; });
}

inline bool Ok(Member& m, const std::string& line) {
    return IsOk(m.program->Ask(line));
}

// The index of the first visible row of the main window's list that holds `text`; -1 when none.
inline int RowOf(Member& m, const std::string& list, const std::string& text) {
    const Fields rows = m.program->Ask("rows\t" + std::string(kMain) + "\t" + list);
    for (size_t i = 1; i + 1 < rows.size(); i += 2) {
        if (rows[i] == "1" && rows[i + 1].find(text) != std::string::npos) {
            return static_cast<int>((i - 1) / 2);
        }
    }
    return -1;
}

// The organisation row's menu item, the parent opened first when the row does not show.
inline bool OrgRowMenu(Member& m, const std::string& text, const std::string& parent,
                       const std::string& item) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        int row = -1;
        if (!apptest::WaitFor([&] { return (row = RowOf(m, "organize", text)) >= 0; }, 2s)) {
            const int up = RowOf(m, "organize", parent);
            if (up >= 0) {
                m.program->Ask("activate\t" + std::string(kMain) + "\torganize\t" + std::to_string(up));
            }
            continue;
        }
        if (!Ok(m, "rowmenu\t" + std::string(kMain) + "\torganize\t" + std::to_string(row))) {
            continue;
        }
        if (!m.program->AskUntil("find\tMenuWnd\t" + item, IsOk, 2s)) {
            m.program->Ask("key\tMenuWnd\tESCAPE");
            continue;
        }
        return Ok(m, "clicklater\tMenuWnd\t" + item);
    }
    return false;
}

// Clicks the control once it is laid out (a window just made or raised may not have placed it yet),
// again until the control `shows` is visible.
inline bool ClickUntilShown(Member& m, const std::string& window, const std::string& control,
                            const std::string& shows) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        m.program->AskUntil("where\t" + window + "\t" + control,
                            [](const Fields& f) { return f.size() == 5 && (f[1] != f[3] || f[2] != f[4]); });
        Ok(m, "click\t" + window + "\t" + control);
        if (m.program->AskUntil(
                "state\t" + window + "\t" + shows,
                [](const Fields& f) { return f.size() == 5 && f[1] == "1"; }, 2s)) {
            return true;
        }
    }
    return false;
}

// Clicks the control (once it is laid out on its page) until the window of that class shows; its handle.
inline std::string ClickForWindow(Member& m, const std::string& window, const std::string& control,
                                  const std::string& windowClass) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        m.program->AskUntil("where\t" + window + "\t" + control,
                            [](const Fields& f) { return f.size() == 5 && (f[1] != f[3] || f[2] != f[4]); });
        if (!Ok(m, "clicklater\t" + window + "\t" + control)) {
            continue;
        }
        const std::string handle = m.WaitWindow(windowClass, 2s);
        if (!handle.empty()) {
            return handle;
        }
    }
    return {};
}

// The bulletin window from the workspace's button (the workspace shown first), on its send page.
inline bool OpenSendPage(Member& m) {
    const Fields shown = m.program->Ask("state\t" + std::string(kMain) + "\tbtnnotify");
    if ((!IsOk(shown) || shown.size() < 2 || shown[1] != "1") &&
        !Ok(m, "click\t" + std::string(kMain) + "\tbtnShowSpace")) {
        return false;
    }
    return Ok(m, "click\t" + std::string(kMain) + "\tbtnnotify") && !m.WaitWindow(kBulletinClass).empty() &&
           ClickUntilShown(m, kBulletins, "optsend", "sendbtn");
}

// The text of the message box that shows, which is then closed with OK; empty when none shows.
inline std::string TakeMessage(Member& m) {
    const std::string box = m.WaitWindow("MessageBoxDialog");
    if (box.empty()) {
        return {};
    }
    const std::string text = Text(m, box, "TipMsg");
    for (const char* button : {"ButtonMiddleOK", "ButtonOK"}) {
        const Fields state = m.program->Ask("state\t" + box + "\t" + button);
        if (IsOk(state) && state.size() > 1 && state[1] == "1") {
            m.program->Ask("click\t" + box + "\t" + button);
            break;
        }
    }
    return text;
}

}  // namespace bulletine2e
