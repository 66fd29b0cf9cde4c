// What the toolkit end-to-end tests share: a signed-in member and small questions to its program.
#pragma once

#include <chrono>
#include <string>

#include "tests/chat_e2e/ChatMember.h"
#include "tests/login/DemoServer.h"

namespace toolkite2e {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::kMain;
using chate2e::Member;
using programtest::Fields;

inline constexpr const char* kNoParent = "\x01";

// The index of the first visible row of the list whose texts hold `text`, or -1.
inline int RowOf(Member& m, const std::string& window, const std::string& list, const std::string& text) {
    int index = -1;
    apptest::WaitFor(
        [&] {
            const Fields rows = m.program->Ask("rows\t" + window + "\t" + list);
            for (size_t i = 1; i + 1 < rows.size(); i += 2)
                if (rows[i] == "1" && rows[i + 1].find(text) != std::string::npos) {
                    index = static_cast<int>((i - 1) / 2);
                    return true;
                }
            return false;
        },
        5s);
    return index;
}

// Whether a visible window of the class shows, within the time.
inline bool Shows(Member& m, const std::string& className, std::chrono::milliseconds timeout = 5s) {
    return !m.WaitWindow(className, timeout).empty();
}

inline bool ControlVisible(Member& m, const std::string& window, const std::string& control, bool want) {
    return m.program->AskUntil("state\t" + window + "\t" + control,
                               [&](const Fields& f) { return f.size() == 5 && f[1] == (want ? "1" : "0"); });
}

}  // namespace toolkite2e
