// The chat subsystem's side of IChatWindows: opens the one-to-one and web-visitor windows where the
// main window asks for them, and hands received messages to the open window of their conversation.
// UI thread only.
#pragma once

#include "core/interfaces/IChatWindows.h"

class ChatDialog;
class COperatorApp;
class CSessionData;

class CChatWindows : public IChatWindows {
public:
    // Window name and style of a new chat window (it has no owner).
    static constexpr const wchar_t* kWindowName = L"ChatDialog";
    static constexpr DWORD kWindowStyle = 0x90CF0000;

    // The one instance the entry installs, over the program's session and sender.
    static CChatWindows& Instance();

    // The windows it opens read the session and send through the sender.
    CChatWindows(CSessionData& session, COperatorApp& sender);

    HWND OpenChatWindow(int peerId, int kind) override;
    HWND FindChatWindow(int peerId, int kind) const override;
    bool IsChatWindow(HWND hwnd) const override;
    bool DeliverChatMessage(const ChatMsgPack::ChatMessageInfo& msg) override;
    bool DeliverDuplexMessage(const ChatMsgPack::FullDuplex_s2c& msg) override;
    bool DeliverTempMessage(const WebserverMsgPack::TempMessageW2c& msg) override;

    // The open window of the conversation, or null.
    static ChatDialog* Find(int peerId, int kind);

private:
    CSessionData& m_session;
    COperatorApp& m_sender;
};
