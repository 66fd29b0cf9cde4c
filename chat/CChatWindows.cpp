#include "chat/CChatWindows.h"

#include <new>

#include "ChatMsg.pb.h"
#include "WebserverMsg.pb.h"
#include "chat/ChatDialog.h"
#include "chat/ChatDialogRules.h"
#include "core/CAppContext.h"
#include "core/session/CSessionData.h"
#include "core/mainwindow/MainFrame.h"
#include "foundation/CWindowRegistry.h"

namespace {

CWindowRegistry::PositionKind PositionKindOf(int kind) {
    return kind == IChatWindows::kWebVisitor ? CWindowRegistry::kWebVisitor : CWindowRegistry::kOneToOne;
}

// A new window opens 30 px right and below the last chat window opened, or centred when none was.
void Place(ChatDialog* dialog) {
    const HWND hwnd = dialog->GetHWND();
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    POINT at{};
    if (CWindowRegistry::Instance().GetCascadePosition(rc.right - rc.left, rc.bottom - rc.top, &at)) {
        MoveWindow(hwnd, at.x, at.y, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    } else {
        dialog->CenterWindow();
    }
}

}  // namespace

CChatWindows& CChatWindows::Instance() {
    static CChatWindows windows;
    return windows;
}

ChatDialog* CChatWindows::Find(int peerId, int kind) {
    CWindowRegistry& registry = CWindowRegistry::Instance();
    return kind == kWebVisitor ? registry.FindTempChatDialog(peerId) : registry.FindChatDialog(peerId);
}

HWND CChatWindows::OpenChatWindow(int peerId, int kind) {
    if (kind != kMember && kind != kWebVisitor) {
        return nullptr;
    }
    if (ChatDialog* open = Find(peerId, kind)) {
        open->ShowAndActivate();
        return open->GetHWND();
    }
    ChatDialog* dialog = new (std::nothrow) ChatDialog(peerId, kind);
    if (dialog == nullptr) {
        return nullptr;
    }
    if (dialog->Create(nullptr, kWindowName, kWindowStyle, 0, 0, 0, 0, 0) == nullptr) {
        return nullptr;  // a window that failed to be made has deleted its object
    }
    if (MainFrame* main = CAppContext::Instance().mainWindow) {
        main->Observer().AddReceiver(dialog);
    }
    Place(dialog);
    dialog->ShowWindow(true, true);
    CWindowRegistry& registry = CWindowRegistry::Instance();
    if (kind == kWebVisitor) {
        registry.AddTempChatDialog(peerId, dialog);
    } else {
        registry.AddChatDialog(peerId, dialog);
    }
    RECT rc{};
    GetWindowRect(dialog->GetHWND(), &rc);
    registry.RememberPosition(peerId, PositionKindOf(kind), POINT{rc.left, rc.top});
    return dialog->GetHWND();
}

HWND CChatWindows::FindChatWindow(int peerId, int kind) const {
    ChatDialog* dialog = Find(peerId, kind);
    return dialog != nullptr ? dialog->GetHWND() : nullptr;
}

bool CChatWindows::IsChatWindow(HWND hwnd) const {
    return hwnd != nullptr && dynamic_cast<CChatCommon*>(DuiLib::CWindowWnd::FromHandle(hwnd)) != nullptr;
}

bool CChatWindows::DeliverChatMessage(const ChatMsgPack::ChatMessageInfo& msg) {
    if (msg.msgtype() != Msg::Chat_Personal) {
        return false;  // community and discussion-group windows are not the one-to-one window's
    }
    ChatDialog* dialog = Find(msg.sendid(), kMember);
    if (dialog == nullptr) {
        return false;
    }
    dialog->OnChatMessage(msg);
    if (MainFrame* main = CAppContext::Instance().mainWindow) {
        main->AddRecentConversation(msg.sendid(), ChatDialogRules::kPersonalChatType);
    }
    return true;
}

bool CChatWindows::DeliverDuplexMessage(const ChatMsgPack::FullDuplex_s2c& msg) {
    ChatDialog* dialog = Find(msg.sendid(), kMember);
    if (dialog == nullptr) {
        return false;
    }
    dialog->OnDuplexMessage(msg);
    return true;
}

bool CChatWindows::DeliverTempMessage(const WebserverMsgPack::TempMessageW2c& msg) {
    ChatDialog* dialog = Find(msg.sendtempid(), kWebVisitor);
    if (dialog == nullptr) {
        return false;
    }
    dialog->OnTempMessage(msg);
    if (MainFrame* main = CAppContext::Instance().mainWindow) {
        main->AddRecentConversation(msg.sendtempid(), ChatDialogRules::kTempChatType);
    }
    return true;
}
