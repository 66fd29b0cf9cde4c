// The pending-message list: chat messages, file-transfer signals and web visitors' messages that
// arrived for a conversation with no open window. Each is kept in memory and in the user's record store
// (so it survives a restart) and makes the tray icon blink until a chat window takes its conversation.
// One process-wide list, used on the UI thread only.
#pragma once

#include <google/protobuf/message.h>

#include <list>
#include <memory>
#include <set>

#include "core/wire/CPendingSink.h"

// One pending message. The message is of the kind's class.
struct CTwinklingItem {
    static constexpr int kChatMessage = 0;    // ChatMessageInfo
    static constexpr int kDuplexMessage = 1;  // FullDuplex_s2c
    static constexpr int kTempMessage = 2;    // TempMessageW2c

    int storeId = 0;  // row of the store; 0 when it is not stored
    int kind = kChatMessage;
    std::unique_ptr<google::protobuf::Message> message;
};

using CTwinklingItems = std::list<std::unique_ptr<CTwinklingItem>>;

class CTwinklingMsgList : public CPendingSink {
public:
    // Chat types of the conversation key (ChatMsgType, with 4 for a web visitor).
    static constexpr int kChatPersonal = 1;
    static constexpr int kChatTemp = 4;

    // The program's list, installed as the receive handlers' pending sink.
    static CTwinklingMsgList& Instance();

    CTwinklingMsgList();
    ~CTwinklingMsgList() override;
    CTwinklingMsgList(const CTwinklingMsgList&) = delete;
    CTwinklingMsgList& operator=(const CTwinklingMsgList&) = delete;

    // Queue a copy and blink. False when the message could not be stored (it is still listed for this
    // session).
    bool AddChatMessage(const ChatMsgPack::ChatMessageInfo& msg) override;
    bool AddDuplexMessage(const ChatMsgPack::FullDuplex_s2c& msg) override;
    bool AddTempMessage(const WebserverMsgPack::TempMessageW2c& msg) override;

    // The newest item's conversation; false when nothing is pending.
    bool PeekLatest(int& id, int& chatType) const override;
    void DropConversation(int id, int chatType) override;
    // Moves the items of one conversation, oldest first, to the end of out and drops their rows.
    bool TakeForConversation(int id, int chatType, CTwinklingItems& out);
    // Rebuilds the list from the signed-in user's store (after sign-in and each reconnection).
    void LoadAll() override;
    void Clear() override;

    bool IsEmpty() const { return m_items.empty(); }
    size_t Count() const { return m_items.size(); }

private:
    bool Add(int kind, const google::protobuf::Message& msg, bool personal);
    // Blinks for the newest item, or stops when none is left.
    void BlinkForNewest();

    CTwinklingItems m_items;
    // Rows taken this session: their deletes are queued to the store's worker and may not have run
    // when the next reload reads the table.
    std::set<int> m_takenStoreIds;
};
