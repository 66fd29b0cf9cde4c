// Receive handlers that bring conversations to the chat windows: chat of every kind, shakes, peer
// signals and web visitors' messages and states. A message goes to the open window of its conversation
// first (IChatWindows); what no open window takes goes to the pending list, which keeps it and blinks
// the tray until the user opens the conversation.
#include <memory>

#include "ChatMsg.pb.h"
#include "Msg.pb.h"
#include "WebserverMsg.pb.h"
#include "core/wire/COperatorApp.h"
#include "core/wire/CParserApp.h"
#include "core/wire/CPendingSink.h"
#include "core/session/CSessionData.h"
#include "core/session/CTempUserData.h"
#include "core/session/COrgMemData.h"
#include "core/session/CUserBriefData.h"
#include "core/interfaces/IChatWindows.h"
#include "core/interfaces/MainWindowCalls.h"
#include "core/wire/ReceiveHandlers.h"
#include "foundation/CommonHelper.h"
#include "foundation/TextConvert.h"
#include "foundation/ProgramMessages.h"

namespace {
constexpr LPARAM kRecentRowWebVisitor = 4;
constexpr uint32_t kDuplexSendFileByOffline = 110;
constexpr size_t kMaxVisitorNameChars = 2048;
constexpr int kRecentWebVisitor = 4;

// Chat types a window can show: 1 one-to-one, 2 discussion group, 3 community.
bool IsConversationChatType(int type) {
    return type == Msg::Chat_Personal || type == Msg::Chat_Disc_Group || type == Msg::Chat_Community;
}

void PlayMessageSound(const ReceiveContext& context) {
    if (context.Tips().AudioTip) {
        PlayNotifySound(kSoundMessage);
    }
}

// A visitor's state as the server gives it; a changed one is stored and announced.
void UpdateVisitorState(ReceiveContext& context, int tempId, int state) {
    CTempUserData* visitor = context.session.FindTempUser(tempId);
    if (visitor == nullptr || visitor->State == state) {
        return;
    }
    visitor->SetState(state);
    context.PostAndBroadcast(ProgramMessage::kWebVisitorChanged, static_cast<WPARAM>(tempId), 0);
}

}  // namespace

// The tip an offered offline file gives, or an empty text: not an offer, or a sender without a name.
std::wstring OfflineFileTipText(const CSessionData& session, const ChatMsgPack::FullDuplex_s2c& signal) {
    const std::string& content = signal.msgctn();
    if (content.size() < 4) {
        return std::wstring();
    }
    const uint32_t inner = static_cast<uint8_t>(content[0]) | static_cast<uint8_t>(content[1]) << 8 |
                           static_cast<uint8_t>(content[2]) << 16 |
                           static_cast<uint32_t>(static_cast<uint8_t>(content[3])) << 24;
    if (inner != kDuplexSendFileByOffline) {
        return std::wstring();
    }
    std::wstring name;
    if (const COrgMemData* member = session.FindMember(signal.sendid())) {
        name = member->RealName.value_or(std::wstring());
    } else if (const CUserBriefData* person = session.FindUserBrief(signal.sendid())) {
        name = person->RealName.value_or(std::wstring());
    }
    return name.empty() ? std::wstring() : L"【" + name + L"】给你发送了离线文件";
}

void OnChatMessageS2c(ReceiveContext& context, const std::string& body) {
    ChatMsgPack::ChatMessageInfo msg;
    if (!ReceiveContext::Parse(body, msg)) {
        return;
    }
    IChatWindows* windows = IChatWindows::Installed();
    if (windows == nullptr || !windows->DeliverChatMessage(msg)) {
        // A type no conversation window shows could never be taken from the pending list: it would
        // stay the newest item, keep the tray blinking and hide the older messages behind it.
        if (!IsConversationChatType(msg.msgtype())) {
            return;
        }
        if (CPendingSink* pending = CPendingSink::Get()) {
            pending->AddChatMessage(msg);
        }
    }
    PlayMessageSound(context);
}

void OnShakeMsgNotifyS2c(ReceiveContext& context, const std::string& body) {
    ChatMsgPack::ShakeMsgNotify_s2c msg;
    if (!ReceiveContext::Parse(body, msg)) {
        return;
    }
    const int sender = msg.sendid();
    // A shake opens a window: only for somebody the user knows.
    if (context.session.FindMember(sender) == nullptr && context.session.FindUserBrief(sender) == nullptr) {
        return;
    }
    if (MainWindowCalls* frame = context.window) {
        // A flood comes to one shake: every 1142 restarts the window's shake timer.
        frame->OnShakeReceived(sender);
    }
}

void OnFullDuplexS2c(ReceiveContext& context, const std::string& body) {
    ChatMsgPack::FullDuplex_s2c msg;
    if (!ReceiveContext::Parse(body, msg)) {
        return;
    }
    IChatWindows* windows = IChatWindows::Installed();
    if (windows == nullptr || !windows->DeliverDuplexMessage(msg)) {
        if (CPendingSink* pending = CPendingSink::Get()) {
            pending->AddDuplexMessage(msg);
        }
    }
    if (context.Tips().OfflineFileTip) {
        const std::wstring tip = OfflineFileTipText(context.session, msg);
        MainWindowCalls* window = context.window;
        if (!tip.empty() && window != nullptr) {
            window->ShowTip(tip);
        }
    }
}

void OnTempStateNotifyS2c(ReceiveContext& context, const std::string& body) {
    WebserverMsgPack::TempStateNotifyS2c msg;
    if (!ReceiveContext::Parse(body, msg)) {
        return;
    }
    UpdateVisitorState(context, msg.tempid(), msg.tempstate());
}

void OnTempMessageW2c(ReceiveContext& context, const std::string& body) {
    WebserverMsgPack::TempMessageW2c msg;
    if (!ReceiveContext::Parse(body, msg)) {
        return;
    }
    const int tempId = msg.sendtempid();
    if (context.session.FindTempUser(tempId) == nullptr) {
        auto visitor = std::make_unique<CTempUserData>(tempId);
        if (msg.has_sendname()) {
            std::wstring name;
            if (Utf8ToWide(msg.sendname().c_str(), name) && !name.empty()) {
                visitor->SetName(name.substr(0, kMaxVisitorNameChars));
            }
        }
        if (context.session.AddTempUser(visitor.get())) {
            visitor.release();
            if (MainWindowCalls* frame = context.window) {
                frame->AddRecentConversation(tempId, kRecentWebVisitor);
            }
            context.sender.SendGetTempUserInfoRequest(std::set<int>{tempId});
        }
    }
    IChatWindows* windows = IChatWindows::Installed();
    if (windows == nullptr || !windows->DeliverTempMessage(msg)) {
        if (CPendingSink* pending = CPendingSink::Get()) {
            pending->AddTempMessage(msg);
        }
    }
    PlayMessageSound(context);
}

void OnGetTempUserInfoResponse(ReceiveContext& context, const std::string& body) {
    WebserverMsgPack::GetTempUserInfoResponse msg;
    if (!ReceiveContext::Parse(body, msg)) {
        return;
    }
    for (const WebserverMsgPack::TempUserState& entry : msg.tempuser()) {
        UpdateVisitorState(context, entry.tempid(), entry.has_tempstate() ? entry.tempstate() : 0);
    }
}

void OnShieldTempUserMsgResponse(ReceiveContext& context, const std::string& body) {
    WebserverMsgPack::ShieldTempUserMsgResponse msg;
    if (!ReceiveContext::Parse(body, msg) || msg.memid() != context.session.GetMyUserInfo().memid()) {
        return;
    }
    context.PostAndBroadcast(ProgramMessage::kWebVisitorShielded, static_cast<WPARAM>(msg.shieldtempid()),
                             msg.result() ? 1 : 0);
    if (msg.result()) {
        context.PostToMain(ProgramMessage::kRemoveRecent, static_cast<WPARAM>(msg.shieldtempid()),
                           kRecentRowWebVisitor);
    }
}
