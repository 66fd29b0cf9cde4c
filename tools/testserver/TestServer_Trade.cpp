// The server side of the trade: an inquiry is answered model by model and relayed to every other member
// of the network (kept for those off line); a quotation goes back to the member whose inquiry it
// answers, and one for an inquiry the server does not know is refused. Web-site inquiries, BOM files,
// outside-chat purchases and visitor clicks are pushed on a test control. Everything is kept as a real
// service keeps it, on the loop thread.
#include "Msg.pb.h"
#include "PushMsg.pb.h"
#include "tools/testserver/TestServer.h"

namespace testserver {

namespace {

// One request names at most this many models: the client's window holds six rows.
constexpr int kMaxModelsPerInquiry = 6;
// Sent with result false and id 0, so a refused row carries no usable inquiry number.
constexpr int kErrTooManyModels = -2;

// The partial form skips protobuf's check for required fields, so a message with one left unset
// still yields bytes instead of failing to serialize.
std::string Body(const google::protobuf::MessageLite& m) {
    std::string body;
    m.SerializePartialToString(&body);
    return body;
}

}  // namespace

// True means the type was one of the two handled here, even if the body was malformed or the
// quotation refused; false means the packet is not a trade one. The inquiry branch fills
// inquiries_ and the quotation branch reads it to find whom to deliver to.
bool TestServer::HandleTradeRequest(Connection& c, uint32_t type, const std::string& body) {
    if (type == Msg::Xunjia_Info_c2s) {
        PushPack::XunjiaInfo_c2s request;
        if (!request.ParseFromString(body)) {
            BadInput(c, "inquiry");
            return true;
        }
        // Rows are answered one by one in request order. With eight models, rows 0 to 5 get an id
        // and are relayed, while rows 6 and 7 are refused without holding up the others.
        for (int i = 0; i < request.ic_size(); ++i) {
            PushPack::XunjiaInfo_c2s_resp answer;
            *answer.mutable_ic() = request.ic(i);
            answer.set_reqtime(request.reqtime());
            if (i >= kMaxModelsPerInquiry) {
                answer.set_result(false);
                answer.set_errcode(kErrTooManyModels);
                answer.set_id(0);
                Send(c, Msg::Xunjia_Info_c2s_resp, Body(answer));
                continue;
            }
            // Refused rows have already left the loop body, so they use up no number. The counter
            // is raised outside mutex_, which holds only while requests are handled on a single
            // thread.
            const int id = nextInquiryId_++;
            answer.set_result(true);
            answer.set_id(id);
            Send(c, Msg::Xunjia_Info_c2s_resp, Body(answer));

            PushPack::XunjiaInfo_s2c relayed;
            *relayed.mutable_ic() = request.ic(i);
            relayed.set_id(id);
            relayed.set_contact(request.contact());
            // Optional fields are copied only when present, so the receiver can still tell an
            // unset field from an empty one.
            if (request.has_email())
                relayed.set_email(request.email());
            if (request.has_qq())
                relayed.set_qq(request.qq());
            if (request.has_tel())
                relayed.set_tel(request.tel());
            if (request.has_ze())
                relayed.set_ze(request.ze());
            relayed.set_tertype(request.tertype());
            relayed.set_reqtime(request.reqtime());
            relayed.set_reqmemid(c.memberId);
            if (request.has_compname())
                relayed.set_compname(request.compname());
            {
                // The owner is recorded before the relay goes out, so a quick quotation already
                // finds its id. The lock covers just this write and is released before delivery.
                std::lock_guard<std::mutex> lock(mutex_);
                inquiries_[id] = c.memberId;
            }
            // Serialized once, since the same bytes go to every recipient.
            const std::string push = Body(relayed);
            for (const FixtureMember& member : fixture_.members)
                if (member.id != c.memberId)
                    DeliverOrKeep(member.id, Msg::Xunjia_Info_s2c, push);
        }
        return true;
    }
    if (type == Msg::Baojia_Info_c2s) {
        PushPack::BaojiaInfo_c2s request;
        if (!request.ParseFromString(body)) {
            BadInput(c, "quotation");
            return true;
        }
        // The inquirer is copied out under the lock so that the quotation can be built and
        // delivered after it is released.
        int inquirer = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto found = inquiries_.find(request.id());
            // An unknown id is counted and waiters are woken, but the quoting member gets no
            // reply.
            if (found == inquiries_.end()) {
                ++refusedQuotations_;
                changed_.notify_all();
                return true;
            }
            // The entry stays in the map, so several members can quote the same inquiry and one
            // member can quote it repeatedly.
            inquirer = found->second;
            // Counted before delivery, so a thread woken from WaitQuotationCount may run before
            // the inquirer has been sent the quotation.
            ++quotations_;
            changed_.notify_all();
        }
        PushPack::BaojiaInfo_s2c quotation;
        *quotation.mutable_ic() = request.ic();
        quotation.set_id(request.id());
        quotation.set_strcont(request.strcont());
        quotation.set_contact(request.contact());
        if (request.has_email())
            quotation.set_email(request.email());
        if (request.has_qq())
            quotation.set_qq(request.qq());
        if (request.has_tel())
            quotation.set_tel(request.tel());
        if (request.has_ze())
            quotation.set_ze(request.ze());
        quotation.set_compid(request.compid());
        // The member id comes from the connection, not from the request as the company fields do.
        quotation.set_memid(c.memberId);
        quotation.set_compname(request.compname());
        quotation.set_viptype(request.viptype());
        quotation.set_isauth(request.isauth());
        quotation.set_resptime(request.resptime());
        DeliverOrKeep(inquirer, Msg::Baojia_Info_s2c, Body(quotation));
        return true;
    }
    return false;
}

size_t TestServer::QuotationCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return quotations_;
}

size_t TestServer::RefusedQuotationCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return refusedQuotations_;
}

// Returns true at once if the total is already reached, and false when the timeout passes first.
// The total is never reset here, so to wait for one more, pass the earlier QuotationCount() plus
// one. Refusals also wake the wait, but the predicate then just sends it back to sleep.
bool TestServer::WaitQuotationCount(size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return quotations_ >= count; });
}

// No id is drawn and nothing enters inquiries_, so this push cannot be answered through the
// quotation branch. Quantity and telephone are fixed.
void TestServer::PushWebInquiry(int memberId, const std::string& model, const std::string& contact,
                                const std::string& source) {
    PushPack::ThirdPartXunjiaInfo_s2c push;
    push.mutable_ic()->set_icmodel(model);
    push.mutable_ic()->set_count("100");
    push.set_contact(contact);
    push.set_tel("0755-12345678");
    push.set_compid(std::to_string(fixture_.companyId));
    push.set_reqfrom(source);
    push.set_reqtime(static_cast<int32_t>(time(nullptr)));
    InjectPacket(memberId, Msg::ThirdPartXunjia_Info_s2c, Body(push));
}

// Time, page and QQ number are fixed, so a test can expect exact values. The company id goes as a
// number here but as text in the web inquiry.
void TestServer::PushVisitorClick(int memberId, const std::string& ip, const std::string& city,
                                  const std::string& model) {
    PushPack::ClickQQInfo_s2c push;
    push.set_compid(static_cast<int32_t>(fixture_.companyId));
    push.set_qq("12345678");
    push.set_ip(ip);
    push.set_city(city);
    push.set_model(model);
    push.set_clicktime("10:30");
    push.set_clickpage("/kuindex/1.html");
    InjectPacket(memberId, Msg::ClickQQ_Info_s2c, Body(push));
}

}  // namespace testserver
