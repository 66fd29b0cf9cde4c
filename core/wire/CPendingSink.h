// Where the receive handlers leave chat that no open window takes: the chat subsystem's pending-message
// list installs itself here, since the application core cannot see the subsystems above it.
#pragma once

namespace ChatMsgPack {
class ChatMessageInfo;
class FullDuplex_s2c;
}  // namespace ChatMsgPack
namespace WebserverMsgPack {
class TempMessageW2c;
}  // namespace WebserverMsgPack

class CPendingSink {
public:
    virtual ~CPendingSink() = default;

    static void Install(CPendingSink* sink) { Slot() = sink; }
    // The installed list, or NULL before the chat subsystem has installed it.
    static CPendingSink* Get() { return Slot(); }

    virtual bool AddChatMessage(const ChatMsgPack::ChatMessageInfo& msg) = 0;
    virtual bool AddDuplexMessage(const ChatMsgPack::FullDuplex_s2c& msg) = 0;
    virtual bool AddTempMessage(const WebserverMsgPack::TempMessageW2c& msg) = 0;
    // The newest pending conversation {id, chat type (ChatMsgType, 4 a web visitor)}; false when
    // nothing is pending.
    virtual bool PeekLatest(int& id, int& chatType) const = 0;
    // Forgets what waits for the conversation (a community or group the user no longer has), stored
    // rows included, so that it no longer hides the older items behind it.
    virtual void DropConversation(int id, int chatType) = 0;
    // Rebuilds the list from the signed-in user's store, so what waited before a restart or a lost
    // connection waits again (the tray blinks for it).
    virtual void LoadAll() = 0;
    // At logout: the list forgets the user's items and stops blinking; their rows stay stored for the
    // user's next sign-in.
    virtual void Clear() = 0;

private:
    static CPendingSink*& Slot() {
        static CPendingSink* sink = nullptr;
        return sink;
    }
};
