/*
 * Turns one stored conversation into a text file. Run counts the messages, opens the file, then
 * reads piece after piece from where the last one ended, words each row with Block and writes it
 * at once. The row objects it reads are its own to delete. DefaultFileName stands apart and only
 * words a name to offer.
 */
#include "history/ChatHistoryExport.h"

#include <algorithm>
#include <list>

#include "chat/ChatMessageText.h"
#include "foundation/CWriteFile.h"
#include "foundation/FileHelper.h"
#include "foundation/TextConvert.h"
#include "recordstore/RecordStore.h"

namespace {

// The array holds a fourth byte, the closing zero, so Run writes it with an explicit length of 3.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr int kMessageReceivedFile = 1;

// Stored text is UTF-8 by contract, but a damaged row is written with its bad bytes replaced.
std::string CleanUtf8(const std::string& text) {
    std::string out;
    WideToUtf8(Utf8ToWideString(text).c_str(), out);
    return out;
}

int CountOf(int kind, int peerId) {
    switch (kind) {
        case ChatHistoryExport::kMember:
            return GetMemberMsgCount(peerId);
        case ChatHistoryExport::kCommunity:
            return GetCommunityMsgCount(peerId);
        case ChatHistoryExport::kDiscGroup:
            return GetGroupMsgCount(peerId);
        case ChatHistoryExport::kWebVisitor:
            return GetTempUserMsgCount(peerId);
        // An unknown kind counts as nothing stored, so Run fails before it creates a file.
        default:
            return 0;
    }
}

}  // namespace

std::string ChatHistoryExport::Block(const st_MsgContent& row) {
    std::wstring name;
    Utf8ToWide(row.SendName.c_str(), name);
    std::string block =
        WideToUtf8String(ChatMessageText::HistoryHeader(name, ChatMessageText::HistoryTimeText(row.MsgTime)));
    if (row.MsgType == kMessageReceivedFile) {
        const std::wstring path = Utf8ToWideString(row.FilePath);
        block += WideToUtf8String(L"成功接收文件“" + LastComponent(path) + L"”\r\n");
        block += WideToUtf8String(L"保存在：“" + path + L"”\r\n");
    } else {
        block += CleanUtf8(row.MsgCtn);
        block += "\r\n";
    }
    return block;
}

std::wstring ChatHistoryExport::DefaultFileName(int kind, const std::wstring& name) {
    if (name.empty()) {
        return std::wstring();
    }
    switch (kind) {
        case kCommunity:
            return L"与群【" + name + L"】的对话记录";
        case kDiscGroup:
            return L"与讨论组【" + name + L"】的对话记录";
        default:
            return L"与【" + name + L"】的对话记录";
    }
}

ChatHistoryExport::Result ChatHistoryExport::Run(int kind, int peerId, const std::wstring& path,
                                                 const std::atomic<bool>& stop,
                                                 const std::function<void(int)>& progress) {
    // Fixed for the whole run, so messages stored later do not lengthen it. 120 messages are read
    // as 50, 50 and 20.
    const int total = CountOf(kind, peerId);
    if (total <= 0) {
        return Result::Failed;
    }
    CWriteFile file;
    if (!file.Open(path.c_str()) || !file.Write(kByteOrderMark, 3)) {
        return Result::Failed;
    }
    int written = 0;
    int after = 0;
    while (written < total) {
        std::list<st_MsgContent*> rows;
        const int wanted = std::min(kRowsPerRead, total - written);
        const bool read = GetPeerMsgAfter(kind, peerId, after, wanted, rows, after);
        // An empty piece before the total is reached must end the run; otherwise the loop would
        // never finish.
        bool ok = read && !rows.empty();
        // After a failed write the loop still visits the remaining rows, only to delete them.
        for (st_MsgContent* row : rows) {
            if (ok) {
                const std::string block = Block(*row);
                ok = file.Write(block.data(), static_cast<DWORD>(block.size()));
                if (ok) {
                    ++written;
                    if (progress) {
                        // Multiplied in 64 bits, since written * 100 overflows an int beyond
                        // 21,474,836 messages. 30 of 120 gives 25.
                        progress(static_cast<int>(static_cast<long long>(written) * 100 / total));
                    }
                }
            }
            delete row;
        }
        if (!ok) {
            return Result::Failed;
        }
        // A stop that comes with the last message already written still ends as Done.
        if (stop.load() && written < total) {
            return Result::Stopped;
        }
    }
    file.Close();
    return Result::Done;
}
