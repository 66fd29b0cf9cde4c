// What the message manager's end-to-end and screen tests share: a member whose store already holds
// an older conversation, and the manager's controls read through the automation channel.
#pragma once

#include <sys/stat.h>

#include <string>

#include "recordstore/RecordStore.h"
#include "tests/chat_e2e/ChatMember.h"

namespace historye2e {

using chate2e::IsOk;
using chate2e::Member;
using programtest::Fields;

inline constexpr const char* kManager = "MessageManageDialog";
inline constexpr const char* kSpecialText = "价格50%_'\"含税";

// The member's store file, made before the program signs in, holds `count` older messages with the
// peer ("旧消息N#", oldest first) and the one with search characters.
inline bool SeedHistory(Member& m, int ownId, int peerId, int count) {
    const std::string folder = m.folder.Folder() + "UserData/" + std::to_string(ownId);
    ::mkdir((m.folder.Folder() + "UserData").c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    std::string path = folder + "/plugs.dll";
    if (!InitRecordDb() || !OpenRecordTabel(path))
        return false;
    const int now = static_cast<int>(time(nullptr)) - 3600;
    AddMemberMsgToTabel(peerId, "李四", peerId, kSpecialText, now - count - 1, "", 0, nullptr);
    for (int i = 0; i < count; ++i)
        AddMemberMsgToTabel(peerId, "李四", peerId, "旧消息" + std::to_string(i) + "#", now - count + i, "",
                            0, nullptr);
    CloseRecordTabel();
    return true;
}

inline std::string Text(Member& m, const std::string& window, const std::string& control) {
    const Fields f = m.program->Ask("text\t" + window + "\t" + control);
    return f.size() == 2 ? f[1] : std::string();
}

inline bool ViewHolds(Member& m, const std::string& text, bool want = true) {
    return m.program->AskUntil(std::string("text\t") + kManager + "\trechat", [&](const Fields& f) {
        return f.size() == 2 && (f[1].find(text) != std::string::npos) == want;
    });
}

// Whether the control is enabled now.
inline bool Enabled(Member& m, const std::string& control) {
    const Fields f = m.program->Ask(std::string("state\t") + kManager + "\t" + control);
    return f.size() == 5 && f[2] == "1";
}

}  // namespace historye2e
