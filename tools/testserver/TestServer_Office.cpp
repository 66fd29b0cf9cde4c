// The server side of bulletins: a bulletin goes to every receiver it names (kept for those off line),
// receipts are collected per receipt id and handed to the sender when asked, and dropped on request.
#include <set>

#include "ChatMsg.pb.h"
#include "LoginMsg.pb.h"
#include "Msg.pb.h"
#include "tools/testserver/TestServer.h"

namespace testserver {

// Relays bulletins, collects their receipts and sends the list of workspace applications.
// HandleOfficeRequest takes the four bulletin messages and returns false for other types, so that
// another handler can try them. Receipts gather in bulletinReceipts_ under the receipt text: one
// message adds a reader, one reads them out, one drops the entry. SendApplications stands apart
// from that switch and takes its list from applications_, which mutex_ guards because
// SetApplications replaces it.
bool TestServer::HandleOfficeRequest(Connection& c, uint32_t type, const std::string& body) {
    switch (type) {
        case Msg::Web_Notify_Msg_c2s: {
            ChatMsgPack::WebNotifyMsg_c2s bulletin;
            if (!bulletin.ParseFromString(body) || bulletin.sendid() != c.memberId) {
                BadInput(c, "bulletin");
                return true;
            }
            // A code other than 0 turns the whole bulletin away before anything is delivered. It
            // is loaded once, so the code tested is the code sent even if it is changed meanwhile.
            if (const int refused = refusedBulletinCode_.load()) {
                ChatMsgPack::WebNotifyMsg_c2s_resp answer;
                answer.set_result(false);
                answer.set_errcode(refused);
                Send(c, Msg::Web_Notify_Msg_c2s_resp, answer.SerializeAsString());
                return true;
            }
            // The receivers get a message type of its own, without the two lists of ids, so it is
            // copied field by field.
            ChatMsgPack::WebNotifyMsg_s2c relayed;
            relayed.set_sendid(bulletin.sendid());
            relayed.set_recvname(bulletin.recvname());
            if (bulletin.has_txtattr())
                *relayed.mutable_txtattr() = bulletin.txtattr();
            relayed.set_msgctn(bulletin.msgctn());
            relayed.set_msgiscomp(bulletin.msgiscomp());
            relayed.set_msgtime(bulletin.msgtime());
            relayed.set_notifytitle(bulletin.notifytitle());
            relayed.set_hasreceipt(bulletin.hasreceipt());
            relayed.set_hassecret(bulletin.hassecret());
            if (bulletin.has_receiptstr())
                relayed.set_receiptstr(bulletin.receiptstr());
            // Serialized once, as the same bytes go to all receivers.
            const std::string out = relayed.SerializeAsString();
            // An id named twice, inside and outside, still gets one copy.
            std::set<int> receivers(bulletin.localrecvid().begin(), bulletin.localrecvid().end());
            // With 7 and 9 inside and 9 and 12 outside, the set holds 7, 9 and 12 and three copies
            // go out.
            receivers.insert(bulletin.outsiterecvid().begin(), bulletin.outsiterecvid().end());
            for (int id : receivers)
                DeliverOrKeep(id, Msg::Web_Notify_Msg_s2c, out);
            // Says that the bulletin was accepted, not that it was read; a receiver off line does
            // not change the result.
            ChatMsgPack::WebNotifyMsg_c2s_resp answer;
            answer.set_result(true);
            Send(c, Msg::Web_Notify_Msg_c2s_resp, answer.SerializeAsString());
            return true;
        }
        case Msg::Send_Notify_Receipt: {
            ChatMsgPack::SendNotifyReceipt receipt;
            if (!receipt.ParseFromString(body) || receipt.memid() != c.memberId) {
                BadInput(c, "bulletin receipt");
                return true;
            }
            // The first receipt for a text creates its entry. Whether a bulletin with that text
            // was ever sent is not checked.
            bulletinReceipts_[receipt.receiptstr()].insert(receipt.memid());
            ChatMsgPack::SendNotifyReceiptResp answer;
            answer.set_receiptstr(receipt.receiptstr());
            answer.set_result(true);
            Send(c, Msg::Send_Notify_Receipt_Resp, answer.SerializeAsString());
            return true;
        }
        case Msg::Get_Notify_Receipt: {
            ChatMsgPack::GetNotifyReceipt request;
            if (!request.ParseFromString(body)) {
                BadInput(c, "receipt query");
                return true;
            }
            ChatMsgPack::GetNotifyReceiptResp answer;
            answer.set_receiptstr(request.receiptstr());
            // Looked up with find and not with [], which would create an entry for a text nobody
            // has confirmed.
            auto found = bulletinReceipts_.find(request.receiptstr());
            if (found != bulletinReceipts_.end()) {
                // A comma follows each id, the last one too: readers 12 and 15 give "12,15,". With
                // no entry the field stays unset and the answer still goes out.
                std::string ids;
                for (int id : found->second)
                    ids += std::to_string(id) + ",";
                answer.set_memstr(ids);
            }
            Send(c, Msg::Get_Notify_Receipt_Resp, answer.SerializeAsString());
            return true;
        }
        case Msg::Delete_Notify_Receipt: {
            ChatMsgPack::DeleteNotifyReceipt request;
            // This request has no answer, and a body that does not parse is passed over. Erasing
            // an unknown text changes nothing.
            if (request.ParseFromString(body))
                bulletinReceipts_.erase(request.receiptstr());
            return true;
        }
        default:
            return false;
    }
}

}  // namespace testserver

namespace testserver {

namespace {

// What a company's workspace shows when nobody set a list: its web pages, one per area.
std::vector<TestServer::Application> DemoApplications() {
    return {
        {"公司邮箱", "http://127.0.0.1:8090/icons/mail.png", 0, "http://127.0.0.1:8090/mail"},
        {"客户管理", "http://127.0.0.1:8090/icons/crm", 1, "http://127.0.0.1:8090/crm"},
        {"物流跟踪", "http://127.0.0.1:8090/icons/logistics.png", 2, "https://127.0.0.1:8090/logistics"},
    };
}

}  // namespace

// From here on this list replaces the built-in one. An empty vector counts as a set list, so the
// workspace then shows no applications at all.
void TestServer::SetApplications(std::vector<Application> applications) {
    std::lock_guard<std::mutex> lock(mutex_);
    applications_ = std::move(applications);
}

void TestServer::SendApplications(Connection& c) {
    // Copied under the lock so that building and sending the answer happen without holding it.
    std::vector<Application> list;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The built-in list is used only as long as none has been set.
        list = applications_ ? *applications_ : DemoApplications();
    }
    LoginMsgPack::GetAppInfoResponse answer;
    answer.set_result(true);
    for (const Application& app : list) {
        Msg::AppInfo* info = answer.add_apparray();
        info->set_appname(app.name);
        info->set_imgurl(app.imageUrl);
        info->set_apparea(app.area);
        info->set_appcmd(app.command);
    }
    Send(c, Msg::Get_App_Info_Response, answer.SerializeAsString());
}

}  // namespace testserver
