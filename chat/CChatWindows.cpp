/*
 * Keeps one chat window per conversation and routes received messages to it, with CWindowRegistry
 * as the shared record of what is open. Opening first looks the conversation up in the registry; a
 * hit is brought to the front, a miss goes through ShowOrOpen, which creates, places, shows and
 * registers a new dialog. The Deliver methods use the same lookups, so a message reaches a window
 * only after it has been registered. They open nothing themselves: false tells the caller that no
 * window here took the message.
 */
#include "chat/CChatWindows.h"

#include <new>

#include "ChatMsg.pb.h"
#include "WebserverMsg.pb.h"
#include "chat/ChatDialog.h"
#include "chat/ChatDialogRules.h"
#include "chat/CommChatDialog.h"
#include "chat/GroupChatDialog.h"
#include "core/interfaces/IChatHost.h"
#include "core/session/CSessionData.h"
#include "core/wire/COperatorApp.h"
#include "foundation/CWindowRegistry.h"

namespace {

// Maps the window kind to the registry's own position kind. kMember has no case of its own and
// lands in the default, as would an unknown value.
CWindowRegistry::PositionKind PositionKindOf(int kind) {
    switch (kind) {
        case IChatWindows::kWebVisitor:
            return CWindowRegistry::kWebVisitor;
        case IChatWindows::kCommunity:
            return CWindowRegistry::kCommunity;
        case IChatWindows::kDiscGroup:
            return CWindowRegistry::kDiscGroup;
        default:
            return CWindowRegistry::kOneToOne;
    }
}

// A new window opens 30 px right and below the last chat window opened, or centred when none was.
void Place(DuiLib::WindowImplBase* dialog) {
    // ShowOrOpen creates the window with zero width and height arguments, so the size has to be
    // read back from the live window before a place can be worked out.
    const HWND hwnd = dialog->GetHWND();
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    POINT at{};
    // The move keeps the size: a rectangle from 100 to 700 across is passed on as a width of 600.
    // False from the registry means there is no position to cascade from.
    if (CWindowRegistry::Instance().GetCascadePosition(rc.right - rc.left, rc.bottom - rc.top, &at)) {
        MoveWindow(hwnd, at.x, at.y, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    } else {
        dialog->CenterWindow();
    }
}

}  // namespace

CChatWindows& CChatWindows::Instance() {
    // Built on the first call, which also fetches the session and the sender it keeps references
    // to; both must outlive it.
    static CChatWindows windows(CSessionData::Instance(), COperatorApp::Instance());
    return windows;
}

CChatWindows::CChatWindows(CSessionData& session, COperatorApp& sender)
    : m_session(session), m_sender(sender) {}

// Web visitors have a registry list of their own, so a visitor and a member with the same number
// don't collide. Every other kind is looked up among the one-to-one windows, so callers must deal
// with community and group kinds before they come here.
ChatDialog* CChatWindows::Find(int peerId, int kind) {
    CWindowRegistry& registry = CWindowRegistry::Instance();
    return kind == kWebVisitor ? registry.FindTempChatDialog(peerId) : registry.FindChatDialog(peerId);
}

// The open window comes to the front; otherwise a new one (from `make`) is created, placed below and
// right of the last one, shown, registered (by `add`) and its place remembered.
template <typename Dialog, typename Make, typename Add>
HWND ShowOrOpen(Dialog* open, int id, int kind, const wchar_t* windowName, Make make, Add add) {
    // An open window keeps its place and its registration; neither make nor add runs for it.
    if (open != nullptr) {
        open->ShowAndActivate();
        return open->GetHWND();
    }
    Dialog* dialog = make();
    // The make callbacks use the non-throwing new, so running out of memory arrives here as null
    // and not as an exception.
    if (dialog == nullptr) {
        return nullptr;
    }
    if (dialog->Create(nullptr, windowName, CChatWindows::kWindowStyle, 0, 0, 0, 0, 0) == nullptr) {
        return nullptr;  // a window that failed to be made has deleted its object
    }
    if (IChatHost* main = IChatHost::Installed()) {
        main->AddSkinReceiver(dialog);
    }
    // Placed while still hidden, so the user doesn't see the window jump from where it was
    // created.
    Place(dialog);
    dialog->ShowWindow(true, true);
    // Registered only once creation has succeeded, so the failure returns above leave no entry
    // behind for a later lookup to find.
    add(dialog);
    // Read again because Place has moved the window since its size was taken; the top left corner
    // is what gets remembered.
    RECT rc{};
    GetWindowRect(dialog->GetHWND(), &rc);
    CWindowRegistry::Instance().RememberPosition(id, PositionKindOf(kind), POINT{rc.left, rc.top});
    return dialog->GetHWND();
}

// The callbacks capture locals by reference, which holds because ShowOrOpen runs them before it
// returns and doesn't keep them.
HWND CChatWindows::OpenChatWindow(int peerId, int kind) {
    CWindowRegistry& registry = CWindowRegistry::Instance();
    switch (kind) {
        case kCommunity:
            return ShowOrOpen(
                registry.FindCommChatDialog(peerId), peerId, kind, CommChatDialog::kClassName,
                [&] { return new (std::nothrow) CommChatDialog(peerId, m_session, m_sender); },
                [&](CommChatDialog* d) { registry.AddCommChatDialog(peerId, d); });
        case kDiscGroup:
            return ShowOrOpen(
                registry.FindGroupChatDialog(peerId), peerId, kind, GroupChatDialog::kClassName,
                [&] { return new (std::nothrow) GroupChatDialog(peerId, m_session, m_sender); },
                [&](GroupChatDialog* d) { registry.AddGroupChatDialog(peerId, d); });
        case kMember:
        case kWebVisitor:
            return ShowOrOpen(
                Find(peerId, kind), peerId, kind, kWindowName,
                [&] { return new (std::nothrow) ChatDialog(peerId, kind, m_session, m_sender); },
                [&](ChatDialog* d) {
                    // Must choose the same list as Find does. Otherwise the next open would miss
                    // this window and make a second one for the same conversation.
                    if (kind == kWebVisitor) {
                        registry.AddTempChatDialog(peerId, d);
                    } else {
                        registry.AddChatDialog(peerId, d);
                    }
                });
        default:
            return nullptr;
    }
}

HWND CChatWindows::FindChatWindow(int peerId, int kind) const {
    if (kind == kCommunity || kind == kDiscGroup) {
        CWindowRegistry& registry = CWindowRegistry::Instance();
        // The two lookups return different pointer types, so one is cast to the shared base to
        // give the conditional a single type; a null result stays null through the cast.
        DuiLib::WindowImplBase* window =
            kind == kCommunity ? static_cast<DuiLib::WindowImplBase*>(registry.FindCommChatDialog(peerId))
                               : registry.FindGroupChatDialog(peerId);
        return window != nullptr ? window->GetHWND() : nullptr;
    }
    ChatDialog* dialog = Find(peerId, kind);
    return dialog != nullptr ? dialog->GetHWND() : nullptr;
}

bool CChatWindows::IsChatWindow(HWND hwnd) const {
    // What marks a chat window is its CChatCommon base, so a new chat window class is recognised
    // without being listed here. A null handle is answered before the lookup.
    return hwnd != nullptr && dynamic_cast<CChatCommon*>(DuiLib::CWindowWnd::FromHandle(hwnd)) != nullptr;
}

bool CChatWindows::DeliverChatMessage(const ChatMsgPack::ChatMessageInfo& msg) {
    if (msg.msgtype() == Msg::Chat_Community || msg.msgtype() == Msg::Chat_Disc_Group) {
        CWindowRegistry& registry = CWindowRegistry::Instance();
        // A group message belongs to the conversation it was sent to, so the receiver id is the
        // key; a personal one further down is keyed by its sender.
        const int id = msg.recvid();
        CGroupChatBase* window = msg.msgtype() == Msg::Chat_Community
                                     ? static_cast<CGroupChatBase*>(registry.FindCommChatDialog(id))
                                     : registry.FindGroupChatDialog(id);
        if (window == nullptr) {
            return false;
        }
        window->OnChatMessage(msg);
        if (IChatHost* main = IChatHost::Installed()) {
            main->AddRecentConversation(id, msg.msgtype());
        }
        return true;
    }
    if (msg.msgtype() != Msg::Chat_Personal) {
        return false;
    }
    ChatDialog* dialog = Find(msg.sendid(), kMember);
    if (dialog == nullptr) {
        return false;
    }
    dialog->OnChatMessage(msg);
    // The recent list is touched only after a window took the message; on the false returns that
    // is left to the caller.
    if (IChatHost* main = IChatHost::Installed()) {
        main->AddRecentConversation(msg.sendid(), ChatDialogRules::kPersonalChatType);
    }
    return true;
}

bool CChatWindows::DeliverDuplexMessage(const ChatMsgPack::FullDuplex_s2c& msg) {
    // Looked up like a personal message, by sender among the member windows, but the recent list
    // is left as it is.
    ChatDialog* dialog = Find(msg.sendid(), kMember);
    if (dialog == nullptr) {
        return false;
    }
    dialog->OnDuplexMessage(msg);
    return true;
}

bool CChatWindows::DeliverTempMessage(const WebserverMsgPack::TempMessageW2c& msg) {
    // The temporary sender id is the visitor's key, the same number the window was registered
    // under in the visitor list.
    ChatDialog* dialog = Find(msg.sendtempid(), kWebVisitor);
    if (dialog == nullptr) {
        return false;
    }
    dialog->OnTempMessage(msg);
    if (IChatHost* main = IChatHost::Installed()) {
        main->AddRecentConversation(msg.sendtempid(), ChatDialogRules::kTempChatType);
    }
    return true;
}
