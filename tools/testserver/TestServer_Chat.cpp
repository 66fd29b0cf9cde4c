// The server side of conversations: chat (1401 -> 1402), shakes (1432 -> 1433) and peer signals
// (1020 -> 1021) relayed to the receiver, or kept while the receiver is off line and handed over at the
// receiver's offline request (1403); and the web-visitor channel, where this server also plays the
// visitors: their messages (6004) and states (6002), the members' answers to them (6003), the state
// query (6007 -> 6008) and shielding (6009 -> 6010).
#include <zlib.h>

#include <ctime>
#include <future>
#include <memory>

#include "ChatMsg.pb.h"
#include "Msg.pb.h"
#include "WebserverMsg.pb.h"
#include "tools/testserver/TestServer.h"

namespace testserver {

namespace {

// Visitor states are held as plain ints in visitorStates_ and cast to Msg::UserState only when a
// message is built. A visitor who has no entry there is reported with kStateOffline.
constexpr int kStateOnline = 0;
constexpr int kStateOffline = 3;
// A client compresses a chat body longer than this.
constexpr size_t kCompressAboveBytes = 500;

}  // namespace

// True means the type belongs here, not that the request succeeded: a body that does not parse, a
// wrong sender or an ignored request also returns true. False is left for types not listed, so the
// caller can try them elsewhere.
bool TestServer::HandleChatRequest(Connection& c, uint32_t type, const std::string& body) {
    switch (type) {
        case Msg::Chat_Message_c2s:
            HandleChat(c, body);
            return true;
        case Msg::Offline_Message_Request:
            SendOfflineMessages(c);
            return true;
        case Msg::Shake_Msg_Notify_c2s: {
            ChatMsgPack::ShakeMsgNotify_c2s shake;
            // The sender named in the body must be the member of this connection, or a client
            // could shake people in someone else's name. Parsing is tested first, so the id is
            // read only from a message that parsed.
            if (!shake.ParseFromString(body) || shake.sendid() != c.memberId) {
                BadInput(c, "shake");
                return true;
            }
            ChatMsgPack::ShakeMsgNotify_s2c relayed;
            relayed.set_sendid(shake.sendid());
            relayed.set_recvid(shake.recvid());
            DeliverOrKeep(shake.recvid(), Msg::Shake_Msg_Notify_s2c, relayed.SerializeAsString());
            return true;
        }
        case Msg::Full_Duplex_c2s: {
            ChatMsgPack::FullDuplex_c2s signal;
            if (!signal.ParseFromString(body) || signal.sendid() != c.memberId) {
                BadInput(c, "peer signal");
                return true;
            }
            ChatMsgPack::FullDuplex_s2c relayed;
            relayed.set_sendid(signal.sendid());
            relayed.set_recvid(signal.recvid());
            // What is relayed is the text PassSignal returns, not the text received, so transfers_
            // sees each accepted signal before the receiver does.
            relayed.set_msgctn(transfers_.PassSignal(signal.msgctn()));
            DeliverOrKeep(signal.recvid(), Msg::Full_Duplex_s2c, relayed.SerializeAsString());
            return true;
        }
        case Msg::Temp_Message_c2w: {
            WebserverMsgPack::TempMessageC2w message;
            if (!message.ParseFromString(body) || message.sendmemid() != c.memberId) {
                BadInput(c, "visitor message");
                return true;
            }
            // Remembers that this member talks with the visitor, so that SetVisitorState tells the
            // member about later state changes. VisitorSays records the same pairing from the
            // other direction.
            visitorMembers_[message.recvtempid()].insert(c.memberId);
            {
                // The inbox needs the lock because VisitorInbox and WaitVisitorInbox read it under
                // the same mutex. The notification comes after the block ends, so a woken waiter
                // can take the mutex at once.
                std::lock_guard<std::mutex> lock(mutex_);
                visitorInbox_[message.recvtempid()].push_back(message.msgctn());
            }
            changed_.notify_all();
            return true;
        }
        case Msg::Get_Temp_User_Info_Request: {
            WebserverMsgPack::GetTempUserInfoRequest request;
            if (!request.ParseFromString(body)) {
                BadInput(c, "visitor query");
                return true;
            }
            WebserverMsgPack::GetTempUserInfoResponse answer;
            // Each requested id gets one entry, in request order and with repeats kept. If only
            // visitor 7 is known, with state 0, a request for 7 and 9 is answered with 7 as 0 and
            // 9 as 3.
            for (int tempId : request.reqtempid()) {
                auto state = visitorStates_.find(tempId);
                WebserverMsgPack::TempUserState* entry = answer.add_tempuser();
                entry->set_tempid(tempId);
                entry->set_tempstate(static_cast<Msg::UserState>(
                    state != visitorStates_.end() ? state->second : kStateOffline));
            }
            Send(c, Msg::Get_Temp_User_Info_Response, answer.SerializeAsString());
            return true;
        }
        case Msg::Shield_Temp_User_Msg_Request: {
            WebserverMsgPack::ShieldTempUserMsgRequest request;
            if (!request.ParseFromString(body) || request.memid() != c.memberId) {
                BadInput(c, "shield");
                return true;
            }
            // With answers switched off the request is dropped before the shield is recorded, so
            // the client hears nothing and the visitor still gets through.
            if (!answerShields_)
                return true;
            // The pair is member first, visitor second. VisitorSays looks it up in that order, so
            // both places must change together.
            shieldedVisitors_.insert({c.memberId, request.shieldtempid()});
            WebserverMsgPack::ShieldTempUserMsgResponse answer;
            answer.set_memid(c.memberId);
            answer.set_shieldtempid(request.shieldtempid());
            answer.set_type(request.type());
            answer.set_result(true);
            Send(c, Msg::Shield_Temp_User_Msg_Response, answer.SerializeAsString());
            return true;
        }
        default:
            return false;
    }
}

// The body is parsed only to check the sender and to find the recipients. The received bytes are
// then forwarded as they are, so a compressed text and its flag reach the receiver unchanged.
void TestServer::HandleChat(Connection& c, const std::string& body) {
    ChatMsgPack::ChatMessageInfo message;
    if (!message.ParseFromString(body) || message.sendid() != c.memberId) {
        // Nobody speaks for another member.
        BadInput(c, "chat");
        return;
    }
    std::vector<int> recipients;
    switch (message.msgtype()) {
        case Msg::Chat_Personal:
            recipients.push_back(message.recvid());
            break;
        case Msg::Chat_Disc_Group:
        case Msg::Chat_Community:
            // The helper fills the list and decides whether the group message may go out; on false
            // the message is dropped here without delivery.
            if (!GroupChatRecipients(c.memberId, message, &recipients))
                return;
            break;
        default:
            return;
    }
    // A group's list may hold the sender, who must not get an echo. For the same reason a personal
    // message to oneself goes nowhere.
    for (int recipient : recipients) {
        if (recipient != c.memberId)
            DeliverOrKeep(recipient, Msg::Chat_Message_s2c, body);
    }
}

// Sends at once if the member has a connection, otherwise appends to that member's queue. The
// receipt id is taken at sending time, so a kept message gets its number only when handed over.
// The queue and the id counter are used without the mutex, so other threads must come through
// RunOnLoop, as ColleagueSays and VisitorSays do.
void TestServer::DeliverOrKeep(int memberId, uint32_t type, const std::string& body) {
    if (Connection* target = MemberConnection(memberId)) {
        Send(*target, type, body, nextReceiptId_++);
        return;
    }
    auto& kept = offline_[memberId];
    kept.emplace_back(type, body);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A copy of the queue length, kept under the mutex for readers that must not touch
        // offline_ itself. The third message kept for a member sets it to 3.
        offlineCounts_[memberId] = kept.size();
    }
    changed_.notify_all();
}

void TestServer::SendOfflineMessages(Connection& c) {
    std::vector<std::pair<uint32_t, std::string>> messages;
    // The queue is taken out whole before the first Send, so a repeated request finds nothing to
    // send twice. For a member with nothing kept, the lookup makes an empty entry that the next
    // line removes. Messages go out in the order they were kept.
    messages.swap(offline_[c.memberId]);
    offline_.erase(c.memberId);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        offlineCounts_.erase(c.memberId);
    }
    changed_.notify_all();
    for (const auto& [type, body] : messages)
        Send(c, type, body, nextReceiptId_++);
}

// Affects later requests only; shields already recorded stay in force.
void TestServer::AnswerShieldRequests(bool answer) {
    answerShields_ = answer;
}

std::string TestServer::ColleagueChatBody(const ColleagueMessage& message) const {
    ChatMsgPack::ChatMessageInfo chat;
    chat.set_msgtype(Msg::Chat_Personal);
    chat.set_sendid(message.fromId);
    chat.set_recvid(message.toId);
    chat.set_msgtime(static_cast<int64_t>(std::time(nullptr)));
    chat.set_mode(Msg::login_pc);
    chat.set_msgiscomp(0);
    // The plain text is set first and replaced only if compression succeeds, so a failure still
    // leaves a readable message with flag 0. A markup of 500 bytes stays plain; 501 bytes are
    // compressed.
    chat.set_msgctn(message.markup);
    if (message.markup.size() > kCompressAboveBytes) {
        // compressBound gives the worst-case length, so the buffer is large enough. The variable
        // goes into compress as the capacity and comes out as the real length, which the resize
        // then needs to cut off the unused tail.
        uLongf size = compressBound(static_cast<uLong>(message.markup.size()));
        std::string packed(size, '\0');
        if (compress(reinterpret_cast<Bytef*>(&packed[0]), &size,
                     reinterpret_cast<const Bytef*>(message.markup.data()),
                     static_cast<uLong>(message.markup.size())) == Z_OK) {
            packed.resize(size);
            chat.set_msgctn(packed);
            chat.set_msgiscomp(1);
        }
    }
    return chat.SerializeAsString();
}

// Hands the work to the loop and waits up to five seconds. True means the message was sent or kept
// for the receiver, not that it was read; false covers a stopping server, an unknown member at
// either end, or a timeout.
bool TestServer::ColleagueSays(const ColleagueMessage& message) {
    {
        // The lock must end before the wait below, because DeliverOrKeep takes the same mutex when
        // it keeps a message.
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_)
            return false;
    }
    // The task shares ownership of the promise, so it can still set it after the caller has timed
    // out and left. A false return after a timeout therefore does not prove that the message was
    // never delivered.
    auto done = std::make_shared<std::promise<bool>>();
    std::future<bool> result = done->get_future();
    RunOnLoop([this, message, done] {
        if (fixture_.FindMember(message.fromId) == nullptr || fixture_.FindMember(message.toId) == nullptr) {
            done->set_value(false);
            return;
        }
        DeliverOrKeep(message.toId, Msg::Chat_Message_s2c, ColleagueChatBody(message));
        done->set_value(true);
    });
    return result.wait_for(std::chrono::seconds(5)) == std::future_status::ready && result.get();
}

bool TestServer::VisitorSays(int tempId, int memberId, const std::string& text, const std::string& name) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_)
            return false;
    }
    auto done = std::make_shared<std::promise<bool>>();
    std::future<bool> result = done->get_future();
    RunOnLoop([this, tempId, memberId, text, name, done] {
        // Checked before anything is recorded, so a refused message leaves the visitor's state and
        // pairings as they were.
        if (shieldedVisitors_.count({memberId, tempId}) != 0 || fixture_.FindMember(memberId) == nullptr) {
            done->set_value(false);
            return;
        }
        // emplace leaves an existing state alone: a new visitor becomes online by speaking, but
        // one set to 3 stays at 3.
        visitorStates_.emplace(tempId, kStateOnline);
        visitorMembers_[tempId].insert(memberId);
        // Being static, the counter is shared by all servers in the process, so a second server
        // continues the numbering instead of starting again at v1.
        static int nextMessageId = 1;
        WebserverMsgPack::TempMessageW2c message;
        message.set_msgid("v" + std::to_string(nextMessageId++));
        message.set_recvcompid(fixture_.companyId);
        message.set_recvmemid(memberId);
        message.set_sendtempid(tempId);
        message.set_msgctn(text);
        message.set_msgtime(static_cast<int64_t>(std::time(nullptr)));
        message.set_msgtype(0);
        if (!name.empty())
            message.set_sendname(name);
        DeliverOrKeep(memberId, Msg::Temp_Message_w2c, message.SerializeAsString());
        done->set_value(true);
    });
    return result.wait_for(std::chrono::seconds(5)) == std::future_status::ready && result.get();
}

void TestServer::SetVisitorState(int tempId, int state) {
    // Unlike VisitorSays, this does not wait for the task to finish. The state is stored even if
    // no member has talked with the visitor; the loop then has nobody to tell.
    RunOnLoop([this, tempId, state] {
        visitorStates_[tempId] = state;
        WebserverMsgPack::TempStateNotifyS2c notify;
        notify.set_tempid(tempId);
        notify.set_tempstate(static_cast<Msg::UserState>(state));
        const std::string body = notify.SerializeAsString();
        for (int memberId : visitorMembers_[tempId]) {
            // A state is news only while it is current: nothing is kept for later.
            if (Connection* target = MemberConnection(memberId))
                Send(*target, Msg::Temp_State_Notify_s2c, body);
        }
    });
}

std::vector<std::string> TestServer::VisitorInbox(int tempId) const {
    // The list is copied while the lock is held, so later messages do not change what the caller
    // got.
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = visitorInbox_.find(tempId);
    return it == visitorInbox_.end() ? std::vector<std::string>() : it->second;
}

bool TestServer::WaitVisitorInbox(int tempId, size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The count is the total in the inbox, not the number of new messages: with two already there,
    // waiting for 3 ends at the next one. The condition is checked again at each wake-up, since
    // changed_ is also signalled for offline messages. A timeout returns false.
    return changed_.wait_for(lock, timeout, [&] {
        auto it = visitorInbox_.find(tempId);
        return (it == visitorInbox_.end() ? 0 : it->second.size()) >= count;
    });
}

}  // namespace testserver
