// The chat windows belong to the chat subsystem, above the core. The main window and the receive
// handlers reach them through this interface, which the program's entry installs at start-up.
// UI thread only.
#pragma once

#include "core/interfaces/InstalledInterface.h"

#include <windows.h>

namespace ChatMsgPack {
class ChatMessageInfo;
class FullDuplex_s2c;
}  // namespace ChatMsgPack
namespace WebserverMsgPack {
class TempMessageW2c;
}  // namespace WebserverMsgPack

class IChatWindows : public InstalledInterface<IChatWindows> {
public:
    // Conversation kinds: the one-to-one window's, the community's and the discussion group's.
    static constexpr int kMember = 0;
    static constexpr int kCommunity = 1;
    static constexpr int kDiscGroup = 2;
    static constexpr int kWebVisitor = 3;

    virtual ~IChatWindows() = default;

    // Brings the window of the conversation (a person, a visitor, a community or a group) to the front,
    // making, placing, registering and showing it when none is open. Its window, or null when none
    // could be made.
    virtual HWND OpenChatWindow(int peerId, int kind) = 0;
    // The open window of the conversation, or null.
    virtual HWND FindChatWindow(int peerId, int kind) const = 0;
    // Whether the window is one of the chat windows (one-to-one, community, discussion group).
    virtual bool IsChatWindow(HWND) const { return false; }

    // Hand a received message to the open window of its conversation; false when none is open (the
    // caller then keeps it as pending).
    virtual bool DeliverChatMessage(const ChatMsgPack::ChatMessageInfo& msg) = 0;
    virtual bool DeliverDuplexMessage(const ChatMsgPack::FullDuplex_s2c& msg) = 0;
    virtual bool DeliverTempMessage(const WebserverMsgPack::TempMessageW2c& msg) = 0;
};
