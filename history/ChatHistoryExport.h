// Writing one conversation's whole stored history into a text file, oldest message first: the block
// of each message, the file name offered, and the run itself, which reads the store in pieces of 50
// rows so memory stays the same whatever the history's length.
//
// The file is UTF-8 with a byte-order mark and CR LF line ends: text tools and spreadsheets read it,
// and no character is lost (a code page of the system would turn everything outside it into "?").
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "recordstore/RecordTypes.h"

class ChatHistoryExport {
public:
    static constexpr int kRowsPerRead = 50;
    // Conversation kinds, as the history calls take them.
    static constexpr int kMember = 0;
    static constexpr int kCommunity = 1;
    static constexpr int kDiscGroup = 2;
    static constexpr int kWebVisitor = 3;

    enum class Result { Done, Failed, Stopped };

    // The text of one message: the header line (name, two blanks, local send time), then for a
    // received file the two notice lines, else the stored content as it stands; CR LF after each.
    static std::string Block(const st_MsgContent& row);
    // "与【name】的对话记录" and its community and group forms; empty when the name is not known.
    static std::wstring DefaultFileName(int kind, const std::wstring& name);

    // Writes the history of (kind, peerId) to `path`. `progress` gets the percent after every message
    // (called on the running thread); `stop` is read after every piece. Done only when every message
    // counted at the start was read and written; nothing stored, an unknown kind, a file that cannot
    // be made, a failed write or a store that gives out are failures.
    static Result Run(int kind, int peerId, const std::wstring& path, const std::atomic<bool>& stop,
                      const std::function<void(int)>& progress);
};
