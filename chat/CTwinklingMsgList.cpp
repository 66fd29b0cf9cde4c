#include "chat/CTwinklingMsgList.h"

#include <set>
#include <string>

#include "ChatMsg.pb.h"
#include "WebserverMsg.pb.h"
#include "core/config/CClientConfig.h"
#include "core/mainwindow/CTrayIcon.h"
#include "foundation/Base64.h"
#include "foundation/CommonHelper.h"
#include "recordstore/RecordStore.h"

namespace {

struct ConversationKey {
    int id;
    int chatType;
};

// The conversation an item belongs to; false for an item without a message of its kind.
bool KeyOf(const CTwinklingItem& item, ConversationKey* key) {
    if (item.message == nullptr) {
        return false;
    }
    switch (item.kind) {
        case CTwinklingItem::kChatMessage: {
            const auto& msg = static_cast<const ChatMsgPack::ChatMessageInfo&>(*item.message);
            const int type = msg.msgtype();
            *key = {type == CTwinklingMsgList::kChatPersonal ? msg.sendid() : msg.recvid(), type};
            return true;
        }
        case CTwinklingItem::kDuplexMessage:
            *key = {static_cast<const ChatMsgPack::FullDuplex_s2c&>(*item.message).sendid(),
                    CTwinklingMsgList::kChatPersonal};
            return true;
        case CTwinklingItem::kTempMessage:
            *key = {static_cast<const WebserverMsgPack::TempMessageW2c&>(*item.message).sendtempid(),
                    CTwinklingMsgList::kChatTemp};
            return true;
        default:
            return false;
    }
}

// Kind 1 and 2 items and one-to-one chat blink with the person icon; the others with the group icon.
bool IsPersonal(const CTwinklingItem& item) {
    ConversationKey key{};
    return item.kind != CTwinklingItem::kChatMessage || !KeyOf(item, &key) ||
           key.chatType == CTwinklingMsgList::kChatPersonal;
}

// An empty message of the kind's class, or null for a kind this list does not know.
std::unique_ptr<google::protobuf::Message> NewMessage(int kind) {
    switch (kind) {
        case CTwinklingItem::kChatMessage:
            return std::make_unique<ChatMsgPack::ChatMessageInfo>();
        case CTwinklingItem::kDuplexMessage:
            return std::make_unique<ChatMsgPack::FullDuplex_s2c>();
        case CTwinklingItem::kTempMessage:
            return std::make_unique<WebserverMsgPack::TempMessageW2c>();
        default:
            return nullptr;
    }
}

// A stored row can be delivered only when its bytes parse and name the conversation they belong to;
// fields the sender left out may still be missing.
bool NamesItsConversation(int kind, const google::protobuf::Message& msg) {
    switch (kind) {
        case CTwinklingItem::kChatMessage: {
            const auto& chat = static_cast<const ChatMsgPack::ChatMessageInfo&>(msg);
            return chat.has_msgtype() && chat.has_sendid() && chat.has_recvid();
        }
        case CTwinklingItem::kDuplexMessage:
            return static_cast<const ChatMsgPack::FullDuplex_s2c&>(msg).has_sendid();
        case CTwinklingItem::kTempMessage:
            return static_cast<const WebserverMsgPack::TempMessageW2c&>(msg).has_sendtempid();
        default:
            return false;
    }
}

// A person's conversation takes the person's chat and signals; a visitor's only the visitor's
// messages; any other type the chat of that community or group.
bool BelongsTo(const CTwinklingItem& item, int id, int chatType) {
    ConversationKey key{};
    if (!KeyOf(item, &key) || key.id != id || key.chatType != chatType) {
        return false;
    }
    if (chatType == CTwinklingMsgList::kChatTemp) {
        return item.kind == CTwinklingItem::kTempMessage;
    }
    return chatType == CTwinklingMsgList::kChatPersonal || item.kind == CTwinklingItem::kChatMessage;
}

}  // namespace

CTwinklingMsgList& CTwinklingMsgList::Instance() {
    static CTwinklingMsgList list;
    return list;
}

namespace {

// Built before the entry function, so a message that arrives at the first sign-in finds the list.
const bool kInstalledAsSink = (CPendingSink::Install(&CTwinklingMsgList::Instance()), true);

}  // namespace

CTwinklingMsgList::CTwinklingMsgList() = default;

CTwinklingMsgList::~CTwinklingMsgList() {
    if (CPendingSink::Get() == this) {
        CPendingSink::Install(nullptr);
    }
}

bool CTwinklingMsgList::AddChatMessage(const ChatMsgPack::ChatMessageInfo& msg) {
    return Add(CTwinklingItem::kChatMessage, msg, msg.msgtype() == kChatPersonal);
}

bool CTwinklingMsgList::AddDuplexMessage(const ChatMsgPack::FullDuplex_s2c& msg) {
    return Add(CTwinklingItem::kDuplexMessage, msg, true);
}

bool CTwinklingMsgList::AddTempMessage(const WebserverMsgPack::TempMessageW2c& msg) {
    return Add(CTwinklingItem::kTempMessage, msg, true);
}

bool CTwinklingMsgList::Add(int kind, const google::protobuf::Message& msg, bool personal) {
    auto item = std::make_unique<CTwinklingItem>();
    item->kind = kind;
    item->message.reset(msg.New());
    item->message->CopyFrom(msg);

    // A message missing a required field is kept with the fields it has, rather than lost at exit.
    std::string bytes;
    bool stored = false;
    if (msg.SerializePartialToString(&bytes)) {
        std::string text = Base64Encode(bytes.data(), static_cast<int>(bytes.size()));
        const int id = AddTwinklingMsg(kind, text);
        if (id > 0) {
            // A reused id means the old row with it is gone.
            m_takenStoreIds.erase(id);
            item->storeId = id;
            stored = true;
        }
    }
    m_items.push_back(std::move(item));
    if (personal) {
        CTrayIcon::Instance().StartPersonalBlink();
    } else {
        CTrayIcon::Instance().StartGroupBlink();
    }
    return stored;
}

bool CTwinklingMsgList::PeekLatest(int& id, int& chatType) const {
    ConversationKey key{};
    if (m_items.empty() || !KeyOf(*m_items.back(), &key)) {
        return false;
    }
    id = key.id;
    chatType = key.chatType;
    return true;
}

bool CTwinklingMsgList::TakeForConversation(int id, int chatType, CTwinklingItems& out) {
    std::set<int> storeIds;
    bool moved = false;
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (!BelongsTo(**it, id, chatType)) {
            ++it;
            continue;
        }
        if ((*it)->storeId != 0) {
            storeIds.insert((*it)->storeId);
        }
        out.push_back(std::move(*it));
        it = m_items.erase(it);
        moved = true;
    }
    BlinkForNewest();
    if (!storeIds.empty()) {
        m_takenStoreIds.insert(storeIds.begin(), storeIds.end());
        RemoveTwinklingMsg(storeIds);
    }
    return moved;
}

void CTwinklingMsgList::DropConversation(int id, int chatType) {
    CTwinklingItems dropped;
    TakeForConversation(id, chatType, dropped);
}

void CTwinklingMsgList::LoadAll() {
    m_items.clear();
    std::list<st_TwinklingInfo*> rows;
    GetAllTwinklingMsg(rows);
    std::set<int> unreadable;
    for (st_TwinklingInfo* row : rows) {
        std::unique_ptr<st_TwinklingInfo> owned(row);
        if (m_takenStoreIds.count(row->Id) != 0) {
            continue;
        }
        std::unique_ptr<google::protobuf::Message> msg = NewMessage(row->CType);
        if (msg == nullptr || !msg->ParsePartialFromString(Base64Decode(row->MsgCtn)) ||
            !NamesItsConversation(row->CType, *msg)) {
            unreadable.insert(row->Id);
            continue;
        }
        auto item = std::make_unique<CTwinklingItem>();
        item->storeId = row->Id;
        item->kind = row->CType;
        item->message = std::move(msg);
        m_items.push_back(std::move(item));
    }
    // Rows that can never be shown would keep the tray blinking for ever.
    if (!unreadable.empty()) {
        RemoveTwinklingMsg(unreadable);
    }
    BlinkForNewest();
    if (!m_items.empty() && CClientConfig::Instance().sound) {
        PlayNotifySound(kSoundMessage);
    }
}

void CTwinklingMsgList::Clear() {
    m_items.clear();
    m_takenStoreIds.clear();
    CTrayIcon::Instance().StopBlink();
}

void CTwinklingMsgList::BlinkForNewest() {
    if (m_items.empty()) {
        CTrayIcon::Instance().StopBlink();
    } else if (IsPersonal(*m_items.back())) {
        CTrayIcon::Instance().StartPersonalBlink();
    } else {
        CTrayIcon::Instance().StartGroupBlink();
    }
}
