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

// Opens the member's store file in this process before the program signs in and makes it.
inline bool OpenStoreBeforeSignIn(Member& m, int ownId) {
    const std::string folder = m.folder.Folder() + "UserData/" + std::to_string(ownId);
    ::mkdir((m.folder.Folder() + "UserData").c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    std::string path = folder + "/plugs.dll";
    return InitRecordDb() && OpenRecordTabel(path);
}

// The member's store file, made before the program signs in, holds `count` older messages with the
// peer ("旧消息N#", oldest first) and the one with search characters.
inline bool SeedHistory(Member& m, int ownId, int peerId, int count) {
    if (!OpenStoreBeforeSignIn(m, ownId))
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

// A long history: `count` messages, then one of 100,000 characters and rows whose mark-up does not
// parse, newest last.
inline bool SeedHugeHistory(Member& m, int ownId, int peerId, int count) {
    if (!OpenStoreBeforeSignIn(m, ownId))
        return false;
    const int now = static_cast<int>(time(nullptr)) - 3600;
    for (int i = 0; i < count; ++i)
        AddMemberMsgToTabel(peerId, "李四", peerId, "长历史" + std::to_string(i) + "#", now - count + i, "",
                            0, nullptr);
    std::string huge;
    for (int i = 0; i < 100000 / 4; ++i)
        huge += "大量文字";
    AddMemberMsgToTabel(peerId, "李四", peerId, huge, now, "", 0, nullptr);
    for (const char* broken :
         {"[!99999999999", "/f[\"", "/i[\"\x01\"]", "\xFF\xFE 坏的字节", "<c #F00>未闭合"})
        AddMemberMsgToTabel(peerId, "李四", peerId, broken, now, "", 0, nullptr);
    AddMemberMsgToTabel(peerId, "李四", peerId, "最后一条#", now, "", 0, nullptr);
    CloseRecordTabel();
    return true;
}

// Received inquiries in the member's store before the program signs in: models "IC0".."ICn-1", the
// newest asked by the member itself.
inline bool SeedReceivedInquiries(Member& m, int ownId, int count) {
    if (!OpenStoreBeforeSignIn(m, ownId))
        return false;
    const int now = static_cast<int>(time(nullptr)) - 3600;
    for (int i = 0; i < count; ++i) {
        std::string model = "IC" + std::to_string(i), e, contact = "买家" + std::to_string(i), url,
                    comp = "电子公司";
        const int requester = i == count - 1 ? ownId : 3000 + i;
        InsertRecvXunjiaInfo(model, now + i, e, e, e, e, e, 0, 8000 + i, contact, e, e, e, e, 0, requester, e,
                             0, 0, 0, url, comp, e);
    }
    CloseRecordTabel();
    return true;
}

// One sent inquiry ("BAV99") in the member's store before sign-in, quoted by four companies of the
// membership grades 1 to 4 (the highest grade newest).
inline bool SeedQuotedInquiry(Member& m, int ownId) {
    if (!OpenStoreBeforeSignIn(m, ownId))
        return false;
    const int now = static_cast<int>(time(nullptr)) - 3600;
    constexpr int kInquiry = 7001;
    std::string model = "BAV99", brand = "NXP", e, count = "3000";
    bool ok = InsertSendXunjiaInfo(model, now, brand, e, e, count, e, 0, kInquiry);
    for (int grade = 1; grade <= 4; ++grade) {
        std::string text = "现货 " + std::to_string(grade * 1000), contact = "销售" + std::to_string(grade),
                    tel = "0755-8888", company = "第" + std::to_string(grade) + "电子";
        ok = ok && InsertBaojiaInfo(kInquiry, text, contact, e, e, tel, e, company, 500 + grade, 600 + grade,
                                    now + grade, ownId, grade % 2, grade, 1);
    }
    CloseRecordTabel();
    return ok;
}

// Purchases gathered from the outside chat in the member's store before sign-in: models "QQ0".."QQn-1",
// newest last, every fifth one read; the last one's model carries mark-up openers.
inline bool SeedOutsidePurchases(Member& m, int ownId, int count) {
    if (!OpenStoreBeforeSignIn(m, ownId))
        return false;
    const int now = static_cast<int>(time(nullptr)) - 3600;
    for (int i = 0; i < count; ++i) {
        std::string model = i == count - 1 ? "<b>QQ" + std::to_string(i) : "QQ" + std::to_string(i),
                    amount = "100", contact = "采购" + std::to_string(i), tel = "0755-1234",
                    qq = std::to_string(100000 + i), request = "现货", posted = "求购 " + model;
        InsertQQXunjiaInfo(model, now + i, amount, contact, tel, qq, request, i % 5 == 0 ? 1 : 0, posted);
    }
    CloseRecordTabel();
    return true;
}

// The index of the visible row of the list whose texts hold `label`, or -1.
inline int RowIndex(Member& m, const std::string& window, const std::string& list, const std::string& label) {
    const Fields rows = m.program->Ask("rows\t" + window + "\t" + list);
    for (size_t i = 1; i + 1 < rows.size(); i += 2)
        if (rows[i] == "1" && rows[i + 1].find(label) != std::string::npos)
            return static_cast<int>((i - 1) / 2);
    return -1;
}

inline int RowCount(Member& m, const std::string& window, const std::string& list) {
    const Fields rows = m.program->Ask("rows\t" + window + "\t" + list);
    return IsOk(rows) ? static_cast<int>((rows.size() - 1) / 2) : -1;
}

}  // namespace historye2e
