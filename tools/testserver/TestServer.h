// A protocol peer on loopback: the access layer, the login server and the server side of the exchanges
// the client makes after sign-in, with controls that tests use to inject packets and faults.
//
// One thread runs every connection with poll(); the controls may be called from any thread and are
// carried out on that thread.
//
// Closing is deferred: Close only marks a connection, and the loop reaps marked connections between
// events (ReapClosed), telling the others about members who went off line there. So no handler or
// broadcast ever sees a connection vanish under it, and no broadcast runs inside another one.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tools/testserver/Fixture.h"
#include "tools/testserver/StockDesk.h"
#include "tools/testserver/TransferServers.h"

namespace ChatMsgPack {
class ChatMessageInfo;
}
namespace Msg {
class CommunityInfo;
class CompanyInfo;
class PushSetInfo;
class UserBriefAndState;
class UserInfo;
}  // namespace Msg

namespace testserver {

constexpr uint32_t kFrameMagic = 0xEEFFEEFF;
// The largest frame payload a client accepts; the server refuses larger ones from clients too.
constexpr uint32_t kMaxFramePayload = 0x200008;
constexpr size_t kPacketHeaderSize = 12;

// A chat message a colleague wrote (the chat mark-up as it goes on the wire), for fault tests: a message
// of 40,000 pictures, a voice token naming a local file.
struct ColleagueMessage {
    int fromId = 0;
    int toId = 0;
    std::string markup;
};

struct Options {
    std::string host = "127.0.0.1";
    uint16_t accessPort = 0;  // 0: an ephemeral port
    uint16_t loginPort = 0;
    std::string serverVersion = "5.5.3.001";
    std::string downloadUrl = "http://127.0.0.1/download/Korvane-setup.exe";
    // A malformed frame or a body that does not parse closes that connection (true) or is dropped.
    bool dropConnectionOnBadInput = true;
    // Sent before the server starts, so kept for the receiver and handed over at its sign-in.
    std::vector<ColleagueMessage> colleagueMessages;
    // File transfers: where the file server keeps files (empty: a folder of its own, removed with it)
    // and its ports (0: ephemeral).
    std::string fileFolder;
    uint16_t filePort = 0;
    uint16_t relayPort = 0;
    uint16_t rendezvousPort = 0;
};

// One packet a client sent, as the server read it.
struct RecordedPacket {
    int connection = 0;
    int memberId = 0;  // 0 before sign-in
    uint32_t type = 0;
    uint32_t receiptId = 0;
    std::string body;
};

// The 12-byte packet header followed by the body, and the stream frame around a payload.
std::string MakePacket(uint32_t type, const std::string& body, uint32_t receiptId = 0);
std::string MakeFrame(const std::string& payload);
// The compressed 1004 body the server answers an organisation request with.
std::string OrganisationResponseBody(const Fixture& fixture);

class TestServer {
public:
    explicit TestServer(Fixture fixture, Options options = Options());
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Binds both ports and runs the loop on a thread of its own.
    bool Start(std::string* error = nullptr);
    // Binds both ports; the caller then runs RunLoop itself (the command-line program does).
    bool Listen(std::string* error = nullptr);
    void RunLoop();
    void Stop();

    uint16_t AccessPort() const { return accessPort_; }
    uint16_t LoginPort() const { return loginPort_; }
    const Fixture& GetFixture() const { return fixture_; }
    // The head picture a member last set (1016), empty when none (TestServer_Profile.cpp).
    std::string MemberHeadIcon(int memberId) const;
    // The relay, rendezvous and file server, started with the ports.
    TransferServers& Transfers() { return transfers_; }
    // The stock upload handler and the stock refresh count.
    StockDesk& Stock() { return stock_; }

    // Controls. A member id names the member's signed-in connection.
    bool InjectPacket(int memberId, uint32_t type, const std::string& body, uint32_t receiptId = 0);
    bool InjectBytes(int memberId, const std::string& bytes);  // raw bytes, e.g. a malformed frame
    bool DropConnection(int memberId);                         // close at once
    bool HalfClose(int memberId);                              // shut the sending side down
    void SetSilent(bool silent);                               // read and record, answer nothing
    void SetAnswerDelay(std::chrono::milliseconds delay);
    void SetServerVersion(const std::string& version);
    void SetDownloadUrl(const std::string& url);
    // Sign-in faults. The access layer's answer: result, the login server's host (absent with
    // std::nullopt) and port; ResetAccessAnswer goes back to naming this server's login port.
    void SetAccessAnswer(bool result, std::optional<std::string> ip, uint16_t port);
    void ResetAccessAnswer();
    // The login server reads sign-in requests and never answers them (the access layer still does).
    void SetLoginSilent(bool silent);
    // The login server (or the access layer) answers a request with these raw bytes, then closes;
    // empty: the normal answer.
    void SetLoginRawAnswer(const std::string& bytes);
    void SetAccessRawAnswer(const std::string& bytes);

    // The signed-in period: a request of this type (from any member) closes its connection instead of
    // being answered, so a test can lose the connection at any step of the loading chain; 0: none.
    void DropOnRequest(uint32_t type);

    std::vector<RecordedPacket> Received() const;
    void ClearReceived();
    // Waits for a packet of that type (from that member, or any with memberId -1) that arrived since
    // the last ClearReceived, and returns the first such packet.
    std::optional<RecordedPacket> WaitForPacket(uint32_t type, int memberId,
                                                std::chrono::milliseconds timeout);
    bool IsOnline(int memberId) const;
    bool WaitOnline(int memberId, bool online, std::chrono::milliseconds timeout);
    // Chat messages, shakes, peer signals and visitors' messages kept for a member who is off line.
    size_t OfflineMessageCount(int memberId) const;
    // Waits until that many are kept for the member.
    bool WaitOfflineMessageCount(int memberId, size_t count, std::chrono::milliseconds timeout);

    // The web-visitor side (TestServer_Chat.cpp). A visitor writes to a member (6004, kept while the
    // member is off line); false when that member has shielded the visitor. An empty name sends none.
    bool VisitorSays(int tempId, int memberId, const std::string& text, const std::string& name = "");
    // A colleague writes to a member (1402, kept while the member is off line), compressed above 500
    // bytes as a client sends it; false when either is not a member of the company.
    bool ColleagueSays(const ColleagueMessage& message);
    // The visitor's state changes; members who talked with the visitor are told (6002).
    void SetVisitorState(int tempId, int state);
    // What members wrote to the visitor (6003), oldest first.
    std::vector<std::string> VisitorInbox(int tempId) const;
    bool WaitVisitorInbox(int tempId, size_t count, std::chrono::milliseconds timeout);
    // Shield requests (6009) are answered with success unless this is turned off; then they are only
    // recorded, for tests that give the client its answers themselves.
    void AnswerShieldRequests(bool answer);

    // Communities and discussion groups (TestServer_Groups.cpp). An invitation to a community is handed
    // to the invitee to answer, as the service does (the default), or joins the invitee at once.
    void AcceptInvitationsAtOnce(bool accept);
    // Chat messages to a community or group refused: from a non-member, or from a plain member while
    // everybody is silenced.
    size_t RefusedChatCount() const;
    bool WaitRefusedChatCount(size_t count, std::chrono::milliseconds timeout);
    // The management centre (TestServer_Admin.cpp): the member's rights string as the server checks it
    // from now on (the member's signed-in client keeps the one it was given); waits until it holds.
    void SetMemberRights(int memberId, const std::string& rights);

    // Bulletins (TestServer_Office.cpp): from now on every bulletin is refused with this error code and
    // delivered to nobody; 0 accepts them again.
    void RefuseBulletins(int errorCode) { refusedBulletinCode_ = errorCode; }

    // The members of the community (true) or group as the server has them now; none when it is gone.
    std::optional<std::vector<int>> GroupMembers(bool community, int id);

    // The company's workspace applications (TestServer_Office.cpp), sent after every sign-in; a few
    // demo ones unless a test sets its own.
    struct Application {
        std::string name;
        std::string imageUrl;
        int area = 0;
        std::string command;
    };
    void SetApplications(std::vector<Application> applications);
    // The trade (TestServer_Trade.cpp). Quotations relayed to an inquirer, and refused for an inquiry
    // the server never relayed.
    size_t QuotationCount() const;
    size_t RefusedQuotationCount() const;
    bool WaitQuotationCount(size_t count, std::chrono::milliseconds timeout);
    // A buyer's inquiry from the company's web site (source "1" official site, "2" mall, "3" shop) and
    // a visitor's click on the company's chat link, pushed to the member.
    void PushWebInquiry(int memberId, const std::string& model, const std::string& contact,
                        const std::string& source = "1");
    void PushVisitorClick(int memberId, const std::string& ip, const std::string& city, const std::string& model);
    // The company's own settings (TestServer_Company.cpp): the push members last stored (",3,5,"),
    // whether any were, and the logo's address; a test may store push members as an earlier
    // administrator did.
    std::string PushMemberStr() const;
    bool HasPushSettings() const;
    std::string CompanyLogoUrl() const;
    void SetCompanyPushMembers(const std::string& memberStr);

private:
    enum class Role { Access, Login };
    struct Connection {
        int id = 0;
        int fd = -1;
        Role role = Role::Login;
        std::string in;
        std::string out;
        int memberId = 0;
        int state = 0;
        bool closeAfterFlush = false;
        bool halfClosed = false;
        bool closing = false;  // marked by Close, reaped by ReapClosed
    };
    struct Delayed {
        std::chrono::steady_clock::time_point due;
        int connection;
        std::string bytes;
    };

    void RunOnLoop(std::function<void()> task);
    void Wake();
    void AcceptOn(int listenFd, Role role);
    void ReadFrom(Connection& c);
    void WriteTo(Connection& c);
    void Close(int connectionId);
    void ReapClosed();
    void OnFrame(Connection& c, const std::string& payload);
    void BadInput(Connection& c, const char* what);
    void Send(Connection& c, uint32_t type, const std::string& body, uint32_t receiptId = 0);
    void SendNow(Connection& c, const std::string& bytes);
    Connection* FindConnection(int connectionId);
    Connection* MemberConnection(int memberId);
    void SetOnline(int memberId, int connectionId);
    // Tells every other signed-in member; with toSelf the member's own connection too.
    void BroadcastState(int memberId, int state, bool toSelf = false);

    // Sends the raw answer kept in `stored` and closes after it; false when none is set.
    bool AnswerRaw(Connection& c, std::string TestServer::*stored);
    void HandleAccess(Connection& c, const std::string& body);
    void HandleLogin(Connection& c, const std::string& body);
    void HandleSignedIn(Connection& c, uint32_t type, const std::string& body);
    // The chat exchanges: chat, shakes, peer signals, offline delivery and the web-visitor channel
    // (TestServer_Chat.cpp); true when the request was dealt with there.
    bool HandleChatRequest(Connection& c, uint32_t type, const std::string& body);
    void HandleChat(Connection& c, const std::string& body);
    // Sends to the member now, or keeps it for the member's next offline request.
    void DeliverOrKeep(int memberId, uint32_t type, const std::string& body);
    std::string ColleagueChatBody(const ColleagueMessage& message) const;
    void SendOfflineMessages(Connection& c);
    // Requests of the signed-in period's profile traffic and the drop control (TestServer_Life.cpp);
    // true when the request was dealt with there.
    bool HandleLifeRequest(Connection& c, uint32_t type, const std::string& body);
    // The own profile, head picture and password changes (1014, 1016, 1416) and the business card
    // (1012) from the profiles kept for members (TestServer_Profile.cpp); true when dealt with there.
    bool HandleProfileRequest(Connection& c, uint32_t type, const std::string& body);
    // The sign-in answer's own record takes the member's kept profile.
    void FillStoredProfile(int memberId, Msg::UserInfo* user) const;
    // The fixture with the kept names and sexes, as the organisation answer shows them.
    Fixture ProfiledFixture() const;
    // The digest a member signs in with: the changed one, else the fixture's.
    std::string PasswordDigestOf(const FixtureMember& member) const;
    // The contact-list requests 1101 to 1123 (TestServer_Contacts.cpp); true when dealt with there.
    bool HandleContactRequest(Connection& c, uint32_t type, const std::string& body);
    // The community and group requests 1203 to 1231 and 1304 to 1308 (TestServer_Groups.cpp); true when
    // dealt with there.
    bool HandleGroupRequest(Connection& c, uint32_t type, const std::string& body);
    bool HandleStockRequest(Connection& c, uint32_t type, const std::string& body);
    void OpenStockDesk();
    // Bulletins and their receipts 1434 to 1441 (TestServer_Office.cpp); true when dealt with there.
    bool HandleOfficeRequest(Connection& c, uint32_t type, const std::string& body);
    void SendApplications(Connection& c);
    // The inquiry and quotation requests 1601 and 1604 (TestServer_Trade.cpp); true when dealt with there.
    bool HandleTradeRequest(Connection& c, uint32_t type, const std::string& body);
    // The members a group message goes to; false (and counted as refused) when the sender may not speak.
    bool GroupChatRecipients(int senderId, const ChatMsgPack::ChatMessageInfo& message, std::vector<int>* recipients);
    // Creating communities and groups, finding and joining communities, answering invitations
    // (TestServer_Communities.cpp); true when dealt with there.
    bool HandleCommunityJoinRequest(Connection& c, uint32_t type, const std::string& body);
    FixtureCommunity* LiveCommunity(uint32_t id);
    FixtureDiscGroup* LiveDiscGroup(int id);
    Msg::UserBriefAndState PersonState(int memberId) const;
    void FillCommunityInfo(const FixtureCommunity& community, Msg::CommunityInfo* info) const;
    void JoinCommunity(FixtureCommunity& community, int memberId);
    // Sends (or keeps) the packet for every member but `except`.
    void ToMembers(const std::vector<int>& members, uint32_t type, const std::string& body, int except = 0);
    // The administrator's requests 1404 to 1426 (TestServer_Admin.cpp): applied when the asker holds
    // the right, answered to everybody signed in when applied and to the asker alone when refused.
    bool HandleAdminRequest(Connection& c, uint32_t type, const std::string& body);
    // The push settings, company details and logo (1442, 1610, 1612), and what sign-in and the
    // administrator's member list carry of them.
    bool HandleCompanyRequest(Connection& c, uint32_t type, const std::string& body);
    void FillCompanyDetails(Msg::CompanyInfo* company) const;
    void FillPushSettings(Msg::PushSetInfo* info) const;
    void ToEveryoneSignedIn(uint32_t type, const std::string& body);
    // The member's authority as its own answer (1423), so its signed-in client takes the rights at once.
    void TellRights(int memberId);
    // The member's authority id; the company's authorities are made from the fixture the first time.
    int AuthorityOf(int memberId);
    std::string MemberCommunities(int memberId) const;
    std::string MemberDiscGroups(int memberId) const;

    Fixture fixture_;
    Options options_;
    // Applications to join a community waiting for an administrator: (community, applicant, sequence).
    std::vector<std::tuple<uint32_t, int, int>> pendingApplications_;
    // Invitations waiting for the invitee: (community, invitee, inviter).
    std::vector<std::tuple<uint32_t, int, int>> pendingInvitations_;
    TransferServers transfers_;
    StockDesk stock_;
    uint16_t accessPort_ = 0;
    uint16_t loginPort_ = 0;
    int accessFd_ = -1;
    int loginFd_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::thread thread_;
    bool running_ = false;

    // Loop-thread state.
    std::map<int, Connection> connections_;
    std::vector<int> closing_;  // connection ids marked by Close, in order
    std::vector<Delayed> delayed_;
    int nextConnectionId_ = 1;
    uint32_t nextReceiptId_ = 1;
    // Flags take effect at once, before any packet that arrives after the call.
    std::atomic<bool> silent_{false};
    std::atomic<long> delayMs_{0};
    // member id -> kept pushes (type, body), oldest first
    std::map<int, std::vector<std::pair<uint32_t, std::string>>> offline_;
    std::map<int, int> visitorStates_;                // temp id -> UserState
    std::map<int, std::set<int>> visitorMembers_;     // temp id -> members who talked with the visitor
    std::set<std::pair<int, int>> shieldedVisitors_;  // (member id, temp id)
    // Requests to be added as a contact not answered yet: (requester, asked person) -> requester's group.
    std::map<std::pair<int, int>, uint32_t> contactRequests_;
    std::atomic<bool> answerShields_{true};
    std::atomic<bool> loginSilent_{false};
    std::atomic<uint32_t> dropOnRequest_{0};
    std::atomic<bool> acceptInvitations_{false};
    // Bulletin receipt id -> members who confirmed reading it (loop thread).
    std::map<std::string, std::set<int>> bulletinReceipts_;
    std::atomic<int> refusedBulletinCode_{0};
    std::optional<std::vector<Application>> applications_;  // guarded by mutex_

    // Profiles members changed, by member id; the loop thread writes them, a test may read them.
    struct StoredProfile;
    mutable std::mutex profileMutex_;
    std::map<int, std::shared_ptr<StoredProfile>> profiles_;

    // Shared with the controls.
    mutable std::mutex mutex_;
    struct CompanyDetails {
        std::string address, tel, webSite, phone, logoUrl;
        bool pushSet = false;
        std::string pushMembers;
        int pushAlloc = 0;
        int pushBuyers = 2;
        int pushModels = 0;
    };
    CompanyDetails companyDetails_;  // guarded by mutex_
    std::condition_variable changed_;
    std::vector<std::function<void()>> tasks_;
    std::vector<RecordedPacket> received_;
    std::map<int, int> online_;  // member id -> connection id
    std::map<int, size_t> offlineCounts_;
    std::map<int, std::vector<std::string>> visitorInbox_;  // temp id -> texts written to the visitor
    size_t refusedChats_ = 0;
    std::map<int, int> inquiries_;  // inquiry id -> the member who sent it
    int nextInquiryId_ = 5001;
    size_t quotations_ = 0;
    size_t refusedQuotations_ = 0;
    bool stopping_ = false;
    struct AccessAnswer {
        bool result = true;
        std::optional<std::string> ip;
        uint16_t port = 0;
    };
    std::optional<AccessAnswer> accessAnswer_;
    std::string loginRawAnswer_;
    std::string accessRawAnswer_;
};

}  // namespace testserver
