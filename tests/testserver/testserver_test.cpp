// The test server driven through raw framed sockets, as a client would speak to it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ChatMsg.pb.h"
#include "CommunityMsg.pb.h"
#include "ContactMsg.pb.h"
#include "DiscGroupMsg.pb.h"
#include "PushMsg.pb.h"
#include "LbsMsg.pb.h"
#include "LoginMsg.pb.h"
#include "Msg.pb.h"
#include "OrganizeMsg.pb.h"
#include "WebserverMsg.pb.h"
#include "tools/testserver/TestServer.h"

using namespace std::chrono_literals;
using testserver::MakeFrame;
using testserver::MakePacket;

namespace {

// One packet as Read cuts it out of the byte stream. The receipt is a number carried in the packet
// header: the tests expect a relayed chat message to hold a nonzero one and send it back in
// C2S_Receipte_Msg to acknowledge it.
struct Packet {
    uint32_t type = 0;
    uint32_t receipt = 0;
    std::string body;
};

// Reads four bytes as a little-endian number whatever the host's byte order: 01 02 00 00 gives 1 +
// 2 * 256 = 513. The caller must know that at + 4 bytes are present, which Read ensures by
// checking the buffer size first.
uint32_t U32(const std::string& s, size_t at) {
    uint32_t v = 0;
    // The step through unsigned char matters where char is signed: a byte 0xFF would otherwise
    // widen to 0xFFFFFFFF and set all the higher bits of the result.
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
    return v;
}

// A blocking framed client with a read time-out.
class RawClient {
public:
    // Connects to the loopback address. A failed connect is only recorded in connected_, because a
    // gtest ASSERT needs a function that returns void and so cannot stand in a constructor. SignIn
    // checks the flag; tests that build a client directly notice a failure when no reply comes.
    explicit RawClient(uint16_t port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    // The client owns its descriptor, so it is handed around by unique_ptr or reference.
    // Destroying it is how a test hangs up; unread bytes still waiting in the socket turn that
    // close into a reset.
    ~RawClient() { close(fd_); }
    bool connected() const { return connected_; }

    // Sends bytes exactly as given, which lets a test send a broken frame. MSG_NOSIGNAL turns a
    // write to a closed connection into an error return instead of a SIGPIPE that would end the
    // test program. A failed ASSERT here leaves this function only; the calling test runs on with
    // the failure recorded.
    void SendRaw(const std::string& bytes) {
        ASSERT_EQ(send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), (ssize_t)bytes.size());
    }
    // Wraps a message as packet and then frame, the two layers that Read takes off again. A
    // receipt of 0 is the default for requests that acknowledge nothing.
    void Send(uint32_t type, const google::protobuf::MessageLite& m, uint32_t receipt = 0) {
        std::string body;
        // The partial form serializes even when required fields are unset, so a test may fill in
        // just the fields it cares about.
        m.SerializePartialToString(&body);
        SendRaw(MakeFrame(MakePacket(type, body, receipt)));
    }
    // An acknowledgement has no body: the receipt number in the packet header says it all.
    void SendHeaderOnly(uint32_t type, uint32_t receipt) {
        SendRaw(MakeFrame(MakePacket(type, "", receipt)));
    }

    // The next packet, or nothing when the peer closed or the time-out passed.
    std::optional<Packet> Read(std::chrono::milliseconds timeout = 5s) {
        // One deadline covers all the polls below, so a peer that trickles bytes cannot stretch
        // the wait beyond the time-out.
        auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            // The buffer is looked at before the clock and the socket. One recv may bring several
            // packets, and those left over must be returned by later calls even when no new bytes
            // arrive or the peer has closed.
            if (buffer_.size() >= 8) {
                // The frame header is 8 bytes with the length at offset 4. That length counts what
                // follows the header: 12 bytes of packet header plus the body. A 5-byte body gives
                // length 17 and 25 bytes in all.
                uint32_t length = U32(buffer_, 4);
                if (buffer_.size() >= 8 + length) {
                    Packet p;
                    p.type = U32(buffer_, 8);
                    p.receipt = U32(buffer_, 12);
                    // The body starts after 8 + 12 = 20 bytes and is length - 12 bytes long. For
                    // length 17 this takes 5 bytes from offset 20, and the erase below removes 25
                    // so that the next frame starts at offset 0.
                    p.body = buffer_.substr(20, length - 12);
                    buffer_.erase(0, 8 + length);
                    return p;
                }
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            // Checked before poll because a negative time-out would make poll wait without end.
            if (left.count() <= 0)
                return std::nullopt;
            pollfd pfd{fd_, POLLIN, 0};
            if (poll(&pfd, 1, static_cast<int>(left.count())) <= 0)
                return std::nullopt;
            char chunk[65536];
            ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
            // Zero is an orderly close and a negative value an error such as a reset; both count
            // as the peer having closed. This is the one place that sets closed_, and so lets
            // PeerClosed tell a close from a time-out.
            if (n <= 0) {
                closed_ = true;
                return std::nullopt;
            }
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }
    // Skips packets of other types (presence broadcasts and the like).
    std::optional<Packet> ReadType(uint32_t type, std::chrono::milliseconds timeout = 5s) {
        // The deadline is shared by all the packets looked at, so a stream of unwanted packets
        // does not prolong the wait. Skipped packets are gone for good: a test that needs two
        // types must ask for them in the order they arrive, or the first ReadType throws the
        // second one away.
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            auto p = Read(std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now()));
            if (!p)
                return std::nullopt;
            if (p->type == type)
                return p;
        }
        return std::nullopt;
    }
    // Reads and drops packets until none is left, then tells whether the reading ended by a close
    // or by a time-out. The time-out starts again with each packet. Whatever was still unread is
    // lost, so this comes last in a client's use.
    bool PeerClosed(std::chrono::milliseconds timeout = 5s) {
        while (Read(timeout)) {
        }
        return closed_;
    }

private:
    // Starts at -1, an invalid descriptor, until the constructor opens the socket.
    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
    // Bytes received but not yet returned: possibly part of a frame, possibly several frames. It
    // must outlive each Read, since TCP keeps no packet boundaries.
    std::string buffer_;
};

// The sign-in request a client sends: account, password digest, on line, desktop.
LoginMsgPack::LoginReq LoginRequest(const std::string& account, const std::string& password) {
    LoginMsgPack::LoginReq request;
    request.set_username(account);
    // The digest comes from the same function that fills the fixture's passwordDigest, so the two
    // sides agree without the test knowing its form.
    request.set_password(testserver::PasswordDigest(password));
    request.set_loginstate(Msg::state_online);
    request.set_mode(Msg::login_pc);
    return request;
}

// The company most tests run against; their expected numbers come from here. Department 2 lies
// under department 1. Alice (11) and bob (12) are in department 2, carol (13) in department 1.
// Community 500 holds alice, bob and the outsider 901 but not carol, while discussion group 600
// holds all three members. Changing an id or a list here breaks checks far below.
testserver::Fixture SmallCompany() {
    testserver::Fixture f;
    f.companyId = 7;
    f.companyName = "测试电子";
    f.departments = {{1, 0, 0, "总部"}, {2, 1, 1, "销售部"}};
    // All three accounts share the password "secret". The rights string is left at its default
    // here; AdminServerTest sets it for the members who need rights.
    auto member = [](int id, int dep, const char* account, const char* name) {
        testserver::FixtureMember m;
        m.id = id;
        m.departmentId = dep;
        m.account = account;
        m.realName = name;
        m.passwordDigest = testserver::PasswordDigest("secret");
        return m;
    };
    f.members = {member(11, 2, "alice", "张三"), member(12, 2, "bob", "李四"),
                 member(13, 1, "carol", "王五")};
    // Outsider 901 has no account or password. He is here to be found in alice's contact group, in
    // community 500 and in name queries, and is not counted among the company's members.
    f.outsiders = {{901, 1, "", "", "外部甲"}};
    f.contactGroups = {{11, 1, 1, "客户", {901}}};
    f.communities = {{500, 11, "现货群", "", {11}, {11, 12, 901}}};
    f.discGroups = {{600, 12, "讨论", {11, 12, 13}}};
    return f;
}

// Gives each test a server of its own, so online states, kept messages and groups start from the
// fixture and no test sees what another did.
class TestServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Start must come before any client is made, since the clients ask the running server for
        // its ports. When the ASSERT below fails, gtest skips the test body.
        server_ = std::make_unique<testserver::TestServer>(SmallCompany());
        std::string error;
        ASSERT_TRUE(server_->Start(&error)) << error;
    }

    // Signs in on a fresh login connection and returns it with the answer.
    std::unique_ptr<RawClient> SignIn(const std::string& account, const std::string& password,
                                      LoginMsgPack::LoginResponse* answer) {
        // The checks here are EXPECT because a function returning a value cannot hold an ASSERT.
        // When no reply comes, the answer keeps what it held and the test is already marked as
        // failed, so a false result checked later is a real refusal and not silence.
        auto client = std::make_unique<RawClient>(server_->LoginPort());
        EXPECT_TRUE(client->connected());
        client->Send(Msg::Login_Request_v2, LoginRequest(account, password));
        // Reads no further than the login answer. What the server pushes after it, such as the
        // application list or presence notices, stays for the test to read.
        auto reply = client->ReadType(Msg::Login_Response_v2);
        EXPECT_TRUE(reply.has_value());
        if (reply) {
            EXPECT_TRUE(answer->ParseFromString(reply->body));
        }
        return client;
    }

    // A plain, uncompressed chat message. The sender is a parameter so that a test can claim
    // somebody else's id, and the receiver is a member or a group depending on the type.
    ChatMsgPack::ChatMessageInfo Chat(Msg::ChatMsgType type, int from, int to, const std::string& text) {
        ChatMsgPack::ChatMessageInfo m;
        m.set_msgtype(type);
        m.set_sendid(from);
        m.set_recvid(to);
        m.set_msgctn(text);
        m.set_msgiscomp(0);
        m.set_mode(Msg::login_pc);
        return m;
    }

    // Signs in and asks for what was kept while the member was off line.
    std::unique_ptr<RawClient> SignInAndAskForOffline(const std::string& account, int memberId) {
        // The login answer is not handed back, so this suits sign-ins whose success is shown by
        // what follows. Kept messages are delivered in response to the explicit request, not by
        // signing in alone.
        LoginMsgPack::LoginResponse answer;
        auto client = SignIn(account, "secret", &answer);
        ChatMsgPack::OfflineMessageRequest offline;
        offline.set_memid(memberId);
        offline.set_mode(Msg::login_pc);
        client->Send(Msg::Offline_Message_Request, offline);
        return client;
    }

    // Sends a request and parses the answer of the given type into `answer`.
    template <typename Answer>
    static bool Exchange(RawClient& client, uint32_t type, const google::protobuf::MessageLite& request,
                         uint32_t answerType, Answer* answer) {
        // False means no answer in time, a closed connection or a body that does not parse; a
        // refusal by the server is still true, with the refusal inside the answer. Packets of
        // other types that arrive before the answer are dropped, so a push a test wants to see
        // must not be expected after an Exchange that may have passed over it.
        client.Send(type, request);
        auto reply = client.ReadType(answerType);
        return reply && answer->ParseFromString(reply->body);
    }

    // A test's local clients are gone before this member is destroyed, so they hang up while the
    // server still exists.
    std::unique_ptr<testserver::TestServer> server_;
};

TEST_F(TestServerTest, AccessLayerNamesTheLoginServer) {
    RawClient client(server_->AccessPort());
    LbsMsgPack::AccessLayerIPRequest request;
    request.set_username("alice");
    request.set_password(testserver::PasswordDigest("secret"));
    client.Send(Msg::Access_Layer_IP_Request_v2, request);
    // Read and not ReadType: the answer must be the first packet on the connection, with nothing
    // sent before it.
    auto reply = client.Read();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->type, (uint32_t)Msg::Access_Layer_Ip_Response);
    LbsMsgPack::AccessLayerIpResponse answer;
    ASSERT_TRUE(answer.ParseFromString(reply->body));
    EXPECT_TRUE(answer.result());
    EXPECT_EQ(answer.ip(), "127.0.0.1");
    // The access port's job is to name the port where the real sign-in happens, so the answer has
    // to match the login port this run was given.
    EXPECT_EQ(answer.port(), server_->LoginPort());
}

TEST_F(TestServerTest, LoginChecksAccountAndPassword) {
    // Three cases: the right pair, a known account with a wrong password, and an unknown account
    // with a password that is right for others.
    struct Case {
        const char* account;
        const char* password;
        bool ok;
    } cases[] = {{"alice", "secret", true}, {"alice", "wrong", false}, {"nobody", "secret", false}};
    for (const auto& c : cases) {
        LoginMsgPack::LoginResponse answer;
        auto client = SignIn(c.account, c.password, &answer);
        EXPECT_EQ(answer.result(), c.ok) << c.account << "/" << c.password;
        if (c.ok) {
            EXPECT_EQ(answer.userdetail().memid(), 11);
            // Group memberships travel as text. Alice is in one community and one discussion
            // group, so each list is a single id.
            EXPECT_EQ(answer.userdetail().memcommunity(), "500");
            EXPECT_EQ(answer.userdetail().memgroup(), "600");
            EXPECT_EQ(answer.compinfo().compid(), 7u);
            EXPECT_EQ(answer.version(), "5.5.3.001");
            // The server handles connections on its own time, so the online state is waited for
            // and not read at once.
            EXPECT_TRUE(server_->WaitOnline(11, true, 5s));
        } else {
            // A refused client first gets its answer, which SignIn has read, and then loses the
            // connection.
            EXPECT_TRUE(client->PeerClosed());
        }
    }
}

TEST_F(TestServerTest, LoadingChainAnswersEveryStep) {
    LoginMsgPack::LoginResponse login;
    auto client = SignIn("alice", "secret", &login);
    ASSERT_TRUE(login.result());

    // The steps follow one another on a single connection: organisation, contacts, groups, names
    // of outsiders, then online states.
    OrganizePack::OrganizeReq org;
    org.set_compid(7);
    org.set_memid(11);
    org.set_mode(Msg::login_pc);
    client->Send(Msg::Organize_Request, org);
    auto reply = client->ReadType(Msg::Organize_Response);
    ASSERT_TRUE(reply);
    // The organisation travels zlib-compressed without its plain size in front, so the buffer is
    // simply made large: 1 << 20 is 1,048,576 bytes. If it were too small, uncompress would return
    // Z_BUF_ERROR instead of Z_OK.
    std::string plain(1 << 20, '\0');
    // Goes in as the room available and comes out as the number of bytes written.
    uLongf size = plain.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(&plain[0]), &size,
                         reinterpret_cast<const Bytef*>(reply->body.data()), reply->body.size()),
              Z_OK);
    // Cuts off the unused zero bytes, which are not valid protobuf and would make the parse fail.
    plain.resize(size);
    OrganizePack::OrganizeResponse organisation;
    ASSERT_TRUE(organisation.ParseFromString(plain));
    EXPECT_EQ(organisation.depinfo_size(), 2);
    // Three members: outsider 901 is not part of the organisation.
    EXPECT_EQ(organisation.meminfo_size(), 3);
    EXPECT_EQ(organisation.meminfo(0).realname(), "张三");

    ContactPack::ContactReq contacts;
    contacts.set_memid(11);
    contacts.set_mode(Msg::login_pc);
    ContactPack::ContactResponse contactAnswer;
    ASSERT_TRUE(Exchange(*client, Msg::Contact_Request, contacts, Msg::Contact_Response, &contactAnswer));
    ASSERT_EQ(contactAnswer.groups().contarray_size(), 1);
    EXPECT_EQ(contactAnswer.groups().contarray(0).members(), "901");

    CommunityPack::CommunityGroupReq groups;
    groups.set_memid(11);
    // Communities and discussion groups are asked for in one request but listed apart, 500 under
    // one field and 600 under the other, and come back in separate lists too.
    groups.add_cid(500);
    groups.add_did(600);
    groups.set_mode(Msg::login_pc);
    CommunityPack::CommunityGroupResponse groupAnswer;
    ASSERT_TRUE(
        Exchange(*client, Msg::Community_Group_Request, groups, Msg::Community_Group_Response, &groupAnswer));
    ASSERT_EQ(groupAnswer.cominfos_size(), 1);
    EXPECT_EQ(groupAnswer.cominfos(0).member(), "11,12,901");
    ASSERT_EQ(groupAnswer.groupinfos_size(), 1);

    LoginMsgPack::GetUserNameSexRequest names;
    names.set_memid(11);
    names.add_userarray(901);
    // Nobody has the id 999. Two ids are asked and one entry comes back: an unknown id is left
    // out, not answered with an empty entry.
    names.add_userarray(999);
    names.set_mode(Msg::login_pc);
    LoginMsgPack::GetUserNameSexResponse nameAnswer;
    ASSERT_TRUE(Exchange(*client, Msg::Get_User_Name_Sex_Request, names, Msg::Get_User_Name_Sex_Response,
                         &nameAnswer));
    ASSERT_EQ(nameAnswer.userinfo_size(), 1);
    EXPECT_EQ(nameAnswer.userinfo(0).realname(), "外部甲");

    LoginMsgPack::LoginResponse bobLogin;
    // Bob signs in only now so that the state query has a second member to find. His connection is
    // held in a variable because dropping it would take him off line again.
    auto bob = SignIn("bob", "secret", &bobLogin);
    ASSERT_TRUE(bobLogin.result());
    LoginMsgPack::GetALLContactLoginInfoRequest states;
    states.set_memid(11);
    states.set_mode(Msg::login_pc);
    LoginMsgPack::GetALLContactLoginInfoResp stateAnswer;
    ASSERT_TRUE(Exchange(*client, Msg::Get_ALL_Contact_LoginInfo_Request, states,
                         Msg::Get_ALL_Contact_LoginInfo_Resp, &stateAnswer));
    // Both signed-in members, the asker among them.
    ASSERT_EQ(stateAnswer.userlogin_size(), 2);
    // Collected in a set because the order of the entries is no part of what is promised.
    std::set<int> online;
    for (const Msg::UserLoginInfo& info : stateAnswer.userlogin()) {
        online.insert(info.memid());
    }
    EXPECT_EQ(online, (std::set<int>{11, 12}));
}

TEST_F(TestServerTest, ChatIsRelayedOrKeptForLater) {
    LoginMsgPack::LoginResponse a, b;
    auto alice = SignIn("alice", "secret", &a);
    auto bob = SignIn("bob", "secret", &b);
    ASSERT_TRUE(a.result() && b.result());

    // One-to-one while both are on line: relayed with a receipt id, which the client acknowledges.
    alice->Send(Msg::Chat_Message_c2s, Chat(Msg::Chat_Personal, 11, 12, "你好"));
    auto relayed = bob->ReadType(Msg::Chat_Message_s2c);
    ASSERT_TRUE(relayed);
    EXPECT_NE(relayed->receipt, 0u);
    ChatMsgPack::ChatMessageInfo got;
    ASSERT_TRUE(got.ParseFromString(relayed->body));
    EXPECT_EQ(got.msgctn(), "你好");
    bob->SendHeaderOnly(Msg::C2S_Receipte_Msg, relayed->receipt);
    // Waits until the server has recorded the acknowledgement from member 12, then compares its
    // number with the one bob was given.
    auto receipt = server_->WaitForPacket(Msg::C2S_Receipte_Msg, 12, 5s);
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->receiptId, relayed->receipt);

    // A discussion group reaches bob now and carol, who is off line, at her next offline request.
    alice->Send(Msg::Chat_Message_c2s, Chat(Msg::Chat_Disc_Group, 11, 600, "报价"));
    ASSERT_TRUE(bob->ReadType(Msg::Chat_Message_s2c));
    // Alice's send returns before the server has handled it. Without this wait carol could sign in
    // first and get the message live, and the test would no longer show that it was kept.
    EXPECT_TRUE(server_->WaitOfflineMessageCount(13, 1, 5s));
    auto carol = SignInAndAskForOffline("carol", 13);
    auto delivered = carol->ReadType(Msg::Chat_Message_s2c);
    ASSERT_TRUE(delivered);
    ASSERT_TRUE(got.ParseFromString(delivered->body));
    // The receiver is still the group's id, not carol's 13, so the client can file the message
    // under the group.
    EXPECT_EQ(got.recvid(), 600);
    // Delivery empties the store: a second offline request would not bring the same message again.
    EXPECT_EQ(server_->OfflineMessageCount(13), 0u);

    // Nobody sends in another member's name.
    alice->Send(Msg::Chat_Message_c2s, Chat(Msg::Chat_Personal, 12, 13, "冒充"));
    // Alice's connection belongs to member 11 but the message claims 12. The answer to that is a
    // closed connection and not an error packet, which is why this comes last.
    EXPECT_TRUE(alice->PeerClosed());
}

TEST_F(TestServerTest, ColleaguesMessagesOfAnySizeAreRelayedOrKeptFromTheStart) {
    // Kept from the start (the command line's --colleague-says): waiting for carol; unknown members none.
    server_->Stop();
    // The server made by SetUp knows no options, so it is stopped and replaced by one that is
    // given the messages at construction.
    testserver::Options options;
    // 0x200000 - 256 is 2,096,896 bytes of the same letter, far more than one recv brings, so this
    // also exercises putting a frame together from many reads.
    const std::string huge(0x200000 - 256, 'x');
    // Each entry is sender, receiver and text. Receiver 99 and sender 98 do not exist, so just the
    // first of the three is kept: the count for carol is 1 and not 2.
    options.colleagueMessages = {{11, 13, huge}, {11, 99, "nobody"}, {98, 13, "from nobody"}};
    server_ = std::make_unique<testserver::TestServer>(SmallCompany(), options);
    std::string error;
    ASSERT_TRUE(server_->Start(&error)) << error;
    EXPECT_EQ(server_->OfflineMessageCount(13), 1u);
    EXPECT_EQ(server_->OfflineMessageCount(99), 0u);
    auto carol = SignInAndAskForOffline("carol", 13);
    auto kept = carol->ReadType(Msg::Chat_Message_s2c);
    ASSERT_TRUE(kept);
    ChatMsgPack::ChatMessageInfo got;
    ASSERT_TRUE(got.ParseFromString(kept->body));
    EXPECT_EQ(got.sendid(), 11);
    // A message this long travels compressed, as a client sends it.
    ASSERT_EQ(got.msgiscomp(), 1);
    // The room given is exactly the expected length. A longer text would end in Z_BUF_ERROR, and a
    // shorter one is caught by the comparison after the resize.
    uLongf size = static_cast<uLongf>(huge.size());
    std::string content(size, '\0');
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(&content[0]), &size,
                         reinterpret_cast<const Bytef*>(got.msgctn().data()), static_cast<uLong>(got.msgctn().size())),
              Z_OK);
    content.resize(size);
    EXPECT_EQ(content, huge);

    // Said while the receiver is on line: relayed at once.
    EXPECT_TRUE(server_->ColleagueSays({12, 13, "现货"}));
    // Carol is still connected from the step above, so nothing needs to be kept and no second
    // offline request is sent.
    auto relayed = carol->ReadType(Msg::Chat_Message_s2c);
    ASSERT_TRUE(relayed);
    ASSERT_TRUE(got.ParseFromString(relayed->body));
    EXPECT_EQ(got.msgctn(), "现货");
    // The call reports an unknown receiver by returning false.
    EXPECT_FALSE(server_->ColleagueSays({12, 99, "nobody"}));
}

TEST_F(TestServerTest, ShakesAndPeerSignalsAreRelayedOrKeptInOrderWithChat) {
    LoginMsgPack::LoginResponse a, b;
    auto alice = SignIn("alice", "secret", &a);
    auto bob = SignIn("bob", "secret", &b);
    ASSERT_TRUE(a.result() && b.result());
    ChatMsgPack::ShakeMsgNotify_c2s shake;
    // The shake and the signal are filled once and reused below with another receiver or sender,
    // so their fields hold whatever the last step set.
    shake.set_sendid(11);
    shake.set_recvid(12);
    alice->Send(Msg::Shake_Msg_Notify_c2s, shake);
    auto shaken = bob->ReadType(Msg::Shake_Msg_Notify_s2c);
    ASSERT_TRUE(shaken);
    ChatMsgPack::ShakeMsgNotify_s2c gotShake;
    ASSERT_TRUE(gotShake.ParseFromString(shaken->body));
    EXPECT_EQ(gotShake.sendid(), 11);
    EXPECT_EQ(gotShake.recvid(), 12);
    ChatMsgPack::FullDuplex_c2s signal;
    signal.set_sendid(11);
    signal.set_recvid(12);
    // The text contains zero bytes, so its length is given outright: 4 bytes and the 5 letters of
    // "offer" make 9. Without the 9 the string would end at the first zero and hold one byte.
    signal.set_msgctn(std::string("\x6e\0\0\0offer", 9));
    signal.set_recvmode(Msg::login_pc);
    alice->Send(Msg::Full_Duplex_c2s, signal);
    auto signalled = bob->ReadType(Msg::Full_Duplex_s2c);
    ASSERT_TRUE(signalled);
    ChatMsgPack::FullDuplex_s2c gotSignal;
    ASSERT_TRUE(gotSignal.ParseFromString(signalled->body));
    // A comparison of the whole string, zero bytes included: the server must pass the content on
    // untouched.
    EXPECT_EQ(gotSignal.msgctn(), signal.msgctn());
    EXPECT_NE(signalled->receipt, 0u);

    // Carol is off line: all three kinds wait for her, and come in the order they were sent.
    shake.set_recvid(13);
    signal.set_recvid(13);
    alice->Send(Msg::Chat_Message_c2s, Chat(Msg::Chat_Personal, 11, 13, "first"));
    alice->Send(Msg::Shake_Msg_Notify_c2s, shake);
    alice->Send(Msg::Full_Duplex_c2s, signal);
    // All three must be in the store before carol signs in. A late one would otherwise be relayed
    // live, and the order would show nothing about the store.
    ASSERT_TRUE(server_->WaitOfflineMessageCount(13, 3, 5s));
    auto carol = SignInAndAskForOffline("carol", 13);
    std::vector<uint32_t> types;
    // Read is used and not ReadType, because ReadType would skip past packets that came in the
    // wrong order and hide the mistake. Packets of other kinds, such as presence notices and the
    // application list, are ignored here.
    for (auto p = carol->Read(); p && types.size() < 3; p = carol->Read()) {
        if (p->type == Msg::Chat_Message_s2c || p->type == Msg::Shake_Msg_Notify_s2c ||
            p->type == Msg::Full_Duplex_s2c)
            types.push_back(p->type);
        // Leaves before the loop's next Read, which would otherwise wait its full 5 seconds for a
        // packet that is not coming.
        if (types.size() == 3)
            break;
    }
    EXPECT_EQ(types, (std::vector<uint32_t>{Msg::Chat_Message_s2c, Msg::Shake_Msg_Notify_s2c,
                                            Msg::Full_Duplex_s2c}));
    EXPECT_EQ(server_->OfflineMessageCount(13), 0u);

    // Nobody shakes or signals in another member's name.
    shake.set_sendid(12);
    // On alice's connection the shake now claims to come from 12. Since that costs her the
    // connection, the false signal is tried on bob's, where the sender 11 is the wrong one.
    alice->Send(Msg::Shake_Msg_Notify_c2s, shake);
    EXPECT_TRUE(alice->PeerClosed());
    signal.set_sendid(11);
    bob->Send(Msg::Full_Duplex_c2s, signal);
    EXPECT_TRUE(bob->PeerClosed());
}

TEST_F(TestServerTest, WebVisitorsWriteAndAreAnsweredQueriedAndShielded) {
    LoginMsgPack::LoginResponse a;
    auto alice = SignIn("alice", "secret", &a);
    ASSERT_TRUE(a.result());
    // A visitor is known by a temporary id and not by an account. The server object plays the
    // visitor's side, so no web connection is needed.
    ASSERT_TRUE(server_->VisitorSays(70001, 11, "有货吗", "访客甲"));
    auto said = alice->ReadType(Msg::Temp_Message_w2c);
    ASSERT_TRUE(said);
    WebserverMsgPack::TempMessageW2c message;
    ASSERT_TRUE(message.ParseFromString(said->body));
    EXPECT_EQ(message.sendtempid(), 70001);
    EXPECT_EQ(message.recvmemid(), 11);
    // The visitor names a member only; the company id 7 is filled in by the server.
    EXPECT_EQ(message.recvcompid(), 7);
    EXPECT_EQ(message.msgctn(), "有货吗");
    EXPECT_EQ(message.sendname(), "访客甲");

    WebserverMsgPack::TempMessageC2w answer;
    answer.set_msgid("m1");
    answer.set_sendcompid(7);
    answer.set_sendmemid(11);
    answer.set_recvtempid(70001);
    answer.set_msgctn("有");
    answer.set_msgtype(0);
    alice->Send(Msg::Temp_Message_c2w, answer);
    // The answer crosses the socket after Send has returned, so the inbox is read once it is known
    // to hold one text.
    ASSERT_TRUE(server_->WaitVisitorInbox(70001, 1, 5s));
    EXPECT_EQ(server_->VisitorInbox(70001), std::vector<std::string>{"有"});

    WebserverMsgPack::GetTempUserInfoRequest query;
    query.set_compid(7);
    query.set_memid(11);
    query.add_reqtempid(70001);
    // 70002 has never written. Unlike the name query, which leaves unknown ids out, this one
    // answers for each id asked, in the order asked.
    query.add_reqtempid(70002);
    WebserverMsgPack::GetTempUserInfoResponse states;
    ASSERT_TRUE(
        Exchange(*alice, Msg::Get_Temp_User_Info_Request, query, Msg::Get_Temp_User_Info_Response, &states));
    ASSERT_EQ(states.tempuser_size(), 2);
    EXPECT_EQ(states.tempuser(0).tempstate(), Msg::state_online);
    EXPECT_EQ(states.tempuser(1).tempstate(), Msg::state_offline);  // never seen

    // A change of the visitor's state is pushed to alice without her asking.
    server_->SetVisitorState(70001, Msg::state_leave);
    auto changed = alice->ReadType(Msg::Temp_State_Notify_s2c);
    ASSERT_TRUE(changed);
    WebserverMsgPack::TempStateNotifyS2c notify;
    ASSERT_TRUE(notify.ParseFromString(changed->body));
    EXPECT_EQ(notify.tempid(), 70001);
    EXPECT_EQ(notify.tempstate(), Msg::state_leave);

    WebserverMsgPack::ShieldTempUserMsgRequest shield;
    shield.set_compid(7);
    shield.set_memid(11);
    shield.set_shieldtempid(70001);
    shield.set_type(WebserverMsgPack::Shield_TempId);
    WebserverMsgPack::ShieldTempUserMsgResponse shielded;
    ASSERT_TRUE(Exchange(*alice, Msg::Shield_Temp_User_Msg_Request, shield,
                         Msg::Shield_Temp_User_Msg_Response, &shielded));
    EXPECT_EQ(shielded.memid(), 11);
    EXPECT_EQ(shielded.shieldtempid(), 70001);
    EXPECT_TRUE(shielded.result());
    // From here on the visitor is blocked for alice, and the caller learns it from the false
    // return.
    EXPECT_FALSE(server_->VisitorSays(70001, 11, "还在吗"));
    // Left unanswered, a shield request changes nothing.
    server_->AnswerShieldRequests(false);
    // The first shield request is still on record. Without clearing it, the wait below would be
    // satisfied by that old packet at once, before the new request had arrived.
    server_->ClearReceived();
    shield.set_shieldtempid(70004);
    alice->Send(Msg::Shield_Temp_User_Msg_Request, shield);
    // With answers turned off there is no reply to read, so the server's own record shows that the
    // request was handled. Only then does it mean something that the visitor still gets through.
    ASSERT_TRUE(server_->WaitForPacket(Msg::Shield_Temp_User_Msg_Request, 11, 5s));
    EXPECT_TRUE(server_->VisitorSays(70004, 11, "还在吗"));
    EXPECT_TRUE(alice->ReadType(Msg::Temp_Message_w2c));

    // A visitor's message to a member who is off line waits for the member's offline request.
    ASSERT_TRUE(server_->VisitorSays(70003, 12, "你好"));
    // Read without waiting: the call that kept the message was made on the server object itself,
    // with no socket in between.
    EXPECT_EQ(server_->OfflineMessageCount(12), 1u);
    EXPECT_FALSE(server_->VisitorSays(70003, 99999, "nobody"));
}

TEST_F(TestServerTest, SignInPushesTheAppListAndOwnStateChangesComeBack) {
    LoginMsgPack::LoginResponse a, b;
    auto alice = SignIn("alice", "secret", &a);
    ASSERT_TRUE(a.result());
    // The list comes unasked after the login answer, on the same connection. It must be read
    // before another ReadType on alice's connection skips it.
    auto apps = alice->ReadType(Msg::Get_App_Info_Response);
    ASSERT_TRUE(apps);
    LoginMsgPack::GetAppInfoResponse appList;
    ASSERT_TRUE(appList.ParseFromString(apps->body));
    EXPECT_TRUE(appList.result());
    EXPECT_EQ(appList.apparray_size(), 3);  // the demo applications
    auto bob = SignIn("bob", "secret", &b);
    ASSERT_TRUE(b.result());

    // The state notice about one member, skipping those about others.
    auto stateOf = [](RawClient& client, int memberId) -> std::optional<int> {
        // ReadType gives up after 5 seconds without a state notice, which ends the loop with no
        // value. The first notice about the member decides; alice, for example, may first see the
        // one about bob signing in.
        while (auto p = client.ReadType(Msg::Member_State_Notify_s2c)) {
            LoginMsgPack::MemberStateNotify notify;
            if (notify.ParseFromString(p->body) && notify.memid() == memberId)
                return notify.info().userstate();
        }
        return std::nullopt;
    };
    LoginMsgPack::MemberStateNotify away;
    away.set_memid(11);
    away.mutable_info()->set_loginmode(Msg::login_pc);
    away.mutable_info()->set_userstate(Msg::state_leave);
    alice->Send(Msg::Member_State_Notify_c2s, away);
    // The sender hears its own change back from the server, as bob does.
    EXPECT_EQ(stateOf(*alice, 11), std::optional<int>(Msg::state_leave));
    EXPECT_EQ(stateOf(*bob, 11), std::optional<int>(Msg::state_leave));
}

TEST_F(TestServerTest, SigningInElsewhereKicksTheFirstConnection) {
    LoginMsgPack::LoginResponse first, second;
    auto one = SignIn("alice", "secret", &first);
    auto two = SignIn("alice", "secret", &second);
    ASSERT_TRUE(first.result() && second.result());
    // The notice comes first and the close second, so the client can tell being replaced from a
    // lost connection. Reading them the other way round would not work, because PeerClosed drops
    // the packets it passes.
    auto kick = one->ReadType(Msg::Kick_Member_Notify);
    ASSERT_TRUE(kick);
    LoginMsgPack::KickMemberNotify notify;
    ASSERT_TRUE(notify.ParseFromString(kick->body));
    EXPECT_EQ(notify.memid(), 11);
    EXPECT_TRUE(one->PeerClosed());
    // The member stays on line through the second connection: the end of the first must not be
    // taken for the member leaving.
    EXPECT_TRUE(server_->IsOnline(11));
}

TEST_F(TestServerTest, FaultControlsAndBadInput) {
    LoginMsgPack::LoginResponse a, b;
    auto alice = SignIn("alice", "secret", &a);
    auto bob = SignIn("bob", "secret", &b);

    // An injected push arrives as sent.
    ASSERT_TRUE(server_->InjectPacket(11, 9999, "xyz", 7));
    // 9999 is passed through as a bare number with a body that is not a protobuf message, so the
    // packet is compared field by field.
    auto injected = alice->ReadType(9999);
    ASSERT_TRUE(injected);
    EXPECT_EQ(injected->receipt, 7u);
    EXPECT_EQ(injected->body, "xyz");

    // Silence: requests are recorded but not answered.
    server_->SetSilent(true);
    LoginMsgPack::GetALLContactLoginInfoRequest states;
    states.set_memid(11);
    states.set_mode(Msg::login_pc);
    alice->Send(Msg::Get_ALL_Contact_LoginInfo_Request, states);
    // Shows that the request did arrive. Without this, the missing answer below could just mean
    // that the server had not read it yet.
    EXPECT_TRUE(server_->WaitForPacket(Msg::Get_ALL_Contact_LoginInfo_Request, 11, 5s));
    // Waiting for nothing costs the full time-out, so it is kept to 200 ms.
    EXPECT_FALSE(alice->ReadType(Msg::Get_ALL_Contact_LoginInfo_Resp, 200ms));
    server_->SetSilent(false);

    // A bad frame header closes that connection only; the others keep being served.
    alice->SendRaw(std::string("\x01\x02\x03\x04\x05\x00\x00\x00hello", 13));
    EXPECT_TRUE(alice->PeerClosed());
    EXPECT_TRUE(server_->WaitOnline(11, false, 5s));
    auto presence = bob->ReadType(Msg::Member_State_Notify_s2c);
    ASSERT_TRUE(presence);
    // The request still names member 11, who has just left; bob gets an answer on his own
    // connection all the same.
    bob->Send(Msg::Get_ALL_Contact_LoginInfo_Request, states);
    EXPECT_TRUE(bob->ReadType(Msg::Get_ALL_Contact_LoginInfo_Resp));

    // Dropping a member's connection is seen by the client as the peer's close.
    ASSERT_TRUE(server_->DropConnection(12));
    // Bob's turn comes last, since the step before still needs his connection.
    EXPECT_TRUE(bob->PeerClosed());
}

// Signed-in clients that leave at the same moment: each close tells the others, some of whom have
// already gone, so sends fail in the middle of telling.
// Making communities and groups and joining by application, refused where a server refuses: a name
// taken or with control characters, a group of one, an answer from a plain member, to another
// sequence, or a second answer to the same application.
TEST_F(TestServerTest, CommunitiesAreMadeAndJoinedOnlyAsTheServerGrants) {
    LoginMsgPack::LoginResponse a, b, c;
    auto alice = SignIn("alice", "secret", &a);
    auto bob = SignIn("bob", "secret", &b);
    auto carol = SignIn("carol", "secret", &c);
    ASSERT_TRUE(a.result() && b.result() && c.result());
    // Each request is the same but for the name: alice makes the community with bob as its first
    // other member. That lets the loop below vary one thing at a time.
    auto create = [](const std::string& name) {
        CommunityPack::CreateCommunityRequest r;
        r.set_memid(11);
        r.set_communityname(name);
        r.add_insideuser(12);
        r.set_attr(Msg::comm_public);
        r.set_comtype(Msg::comm_type_200);
        r.set_realname("张三");
        r.set_compid(1);
        return r;
    };
    struct Case {
        std::string name;
        bool granted;
        int error;
    };
    // "现货群" is the name of community 500 in the fixture and gives -3. A control character and an
    // empty name both give -4. The last case is granted, and its error value of 0 is not compared.
    const Case cases[] = {{"现货群", false, -3}, {"新\x01群", false, -4}, {"", false, -4}, {"新群", true, 0}};
    for (const Case& k : cases) {
        CommunityPack::CreateCommunityResponse answer;
        ASSERT_TRUE(Exchange(*alice, Msg::Create_Community_Request, create(k.name),
                             Msg::Create_Community_Response, &answer));
        EXPECT_EQ(answer.result(), k.granted) << k.name;
        if (!k.granted)
            EXPECT_EQ(answer.errcode(), k.error) << k.name;
    }
    // Bob learns of his membership by a push. The refused attempts must not have told him
    // anything: the first such packet he reads is for "新群".
    auto joined = bob->ReadType(Msg::Invite_Join_Community_Response_s2dest);
    ASSERT_TRUE(joined);
    CommunityPack::InviteJoinCommunityResponse_s2dest info;
    ASSERT_TRUE(info.ParseFromString(joined->body));
    // The server chose the id, so the test takes it from the push and uses it in all the steps
    // below.
    const int id = static_cast<int>(info.cominfos().cid());
    EXPECT_EQ(info.cominfos().communityname(), "新群");

    // Carol applies; the creator is asked.
    CommunityPack::AddCommunityRequest_c2s apply;
    apply.set_memid(13);
    apply.set_communityno(id);
    // The sequence number ties an answer to its application; 77 is the one that must come back.
    apply.set_sequence(77);
    apply.set_username("carol");
    carol->Send(Msg::Add_Community_Request_c2s, apply);
    // Waiting for the application to reach alice makes sure the server knows it before any answer
    // is sent. An early answer would be refused as belonging to no application.
    ASSERT_TRUE(alice->ReadType(Msg::Add_Community_Request_s2c));
    // All four answers agree to let carol in. They differ in who sends them and in the sequence
    // number, so a refusal can come from nothing else.
    auto answer = [&](RawClient& who, int operatorId, int sequence) {
        CommunityPack::AddCommunityResponse_c2s r;
        r.set_memid(13);
        r.set_communityno(id);
        r.set_sequence(sequence);
        r.set_ret(Msg::res_agree);
        r.set_operid(operatorId);
        who.Send(Msg::Add_Community_Response_c2s, r);
    };
    answer(*bob, 12, 77);    // a plain member may not let anyone in
    answer(*alice, 11, 78);  // no such application
    answer(*alice, 11, 77);  // granted
    answer(*alice, 11, 77);  // answered already
    ASSERT_TRUE(carol->ReadType(Msg::Add_Community_Response_s2c));
    ASSERT_TRUE(carol->ReadType(Msg::Invite_Join_Community_Response_s2dest));
    const std::optional<std::vector<int>> members = server_->GroupMembers(true, id);
    ASSERT_TRUE(members);
    // Alice and bob from the creation, then carol, and she stands there once although alice
    // granted her twice.
    EXPECT_EQ(*members, (std::vector<int>{11, 12, 13}));

    // A plain member may not change the details.
    CommunityPack::ModifyCommunityInfo_c2s modify;
    // The request is sent by bob, who is in the community but did not make it.
    modify.set_memid(12);
    modify.set_commid(id);
    modify.set_communityname("改名");
    modify.set_attr(Msg::comm_public);
    CommunityPack::ModifyCommunityInfo_c2opr refused;
    ASSERT_TRUE(
        Exchange(*bob, Msg::Modify_Community_Info_c2s, modify, Msg::Modify_Community_Info_c2opr, &refused));
    EXPECT_FALSE(refused.result());

    // A group needs someone besides its maker; people nobody knows do not count.
    DiscGroupPack::CreateDiscGroupRequest group;
    group.set_memid(11);
    group.set_discgroupname("报价");
    group.add_discgroupuser(11);
    // Without alice herself and the unknown 4242 nobody is left, so the group is refused although
    // two ids were given.
    group.add_discgroupuser(4242);
    DiscGroupPack::CreateDiscGroupResponse made;
    ASSERT_TRUE(
        Exchange(*alice, Msg::Create_Disc_Group_Request, group, Msg::Create_Disc_Group_Response, &made));
    EXPECT_FALSE(made.result());
    // The list is now 11, 4242 and 13. One known person besides the maker is enough, and the
    // unknown id does not spoil the request.
    group.add_discgroupuser(13);
    ASSERT_TRUE(
        Exchange(*alice, Msg::Create_Disc_Group_Request, group, Msg::Create_Disc_Group_Response, &made));
    EXPECT_TRUE(made.result());
    ASSERT_TRUE(carol->ReadType(Msg::Add_Disc_Group_Notify));
}

TEST(TestServerLoad, SignedInClientsClosingTogetherLeaveTheServerServing) {
    constexpr int kClients = 10;
    constexpr int kRounds = 20;
    // One member more than the clients that come and go: user0 to user9 take part in the rounds,
    // and user10 is kept back to show at the end that the server still works.
    testserver::TestServer server(testserver::MakeGeneratedFixture(kClients + 1));
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    // Sends the request without reading the answer, so ten sign-ins are under way together before
    // the first reply is read.
    auto signIn = [&](int i) {
        auto client = std::make_unique<RawClient>(server.LoginPort());
        client->Send(Msg::Login_Request_v2,
                     LoginRequest("user" + std::to_string(i), "pass" + std::to_string(i)));
        return client;
    };
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::unique_ptr<RawClient>> clients;
        for (int i = 0; i < kClients; ++i)
            clients.push_back(signIn(i));
        for (auto& client : clients)
            ASSERT_TRUE(client->ReadType(Msg::Login_Response_v2)) << "round " << round;
        // Generated members have the ids 1000 + i. All ten have to be on line before the close, or
        // fewer of them would be leaving at the same moment.
        for (int i = 0; i < kClients; ++i)
            ASSERT_TRUE(server.WaitOnline(1000 + i, true, 5s)) << "round " << round;
        // Unread presence notices make each close a reset, so the server's next send there fails.
        clients.clear();
        // The same ten accounts sign in again in the next round. Going on before they are off line
        // would mix a new sign-in with the old connection and make it a kick instead.
        for (int i = 0; i < kClients; ++i)
            ASSERT_TRUE(server.WaitOnline(1000 + i, false, 5s)) << "round " << round << " member " << i;
    }
    auto last = signIn(kClients);
    auto reply = last->ReadType(Msg::Login_Response_v2);
    LoginMsgPack::LoginResponse answer;
    ASSERT_TRUE(reply && answer.ParseFromString(reply->body));
    EXPECT_TRUE(answer.result());
    LoginMsgPack::GetALLContactLoginInfoRequest states;
    // user10 has the id 1000 + 10 = 1010.
    states.set_memid(1000 + kClients);
    states.set_mode(Msg::login_pc);
    last->Send(Msg::Get_ALL_Contact_LoginInfo_Request, states);
    auto statesReply = last->ReadType(Msg::Get_ALL_Contact_LoginInfo_Resp);
    LoginMsgPack::GetALLContactLoginInfoResp stateAnswer;
    ASSERT_TRUE(statesReply && stateAnswer.ParseFromString(statesReply->body));
    // Only the asker is still signed in.
    ASSERT_EQ(stateAnswer.userlogin_size(), 1);
    // After 20 rounds of 10 clients, 200 connections have closed, and not one may have left its
    // member marked as on line.
    EXPECT_EQ(stateAnswer.userlogin(0).memid(), 1000 + kClients);
}

TEST(TestServerFixture, DemoFixtureLoadsAndGeneratedCompanyServes) {
    testserver::Fixture demo;
    std::string error;
    ASSERT_TRUE(testserver::LoadFixture(
        std::string(KORVANE_SOURCE_DIR) + "/tools/testserver/demo-company.xml", &demo, &error))
        << error;
    EXPECT_GE(demo.members.size(), 3u);
    // An ASSERT, because the next line uses the pointer.
    ASSERT_NE(demo.FindMemberByAccount("zhangsan"), nullptr);
    EXPECT_EQ(demo.FindMemberByAccount("zhangsan")->passwordDigest, testserver::PasswordDigest("demo123"));
    // The administrator has all 15 rights, written as 15 ones.
    EXPECT_EQ(demo.FindMemberByAccount("admin")->authString, std::string(15, '1'));

    // Rights are one character per right, read by index; a list of right numbers is refused.
    std::string rightsList = ::testing::TempDir() + "/rights-list.xml";
    // The file is written here and not kept beside the demo company because its content is meant
    // to be refused.
    FILE* file = std::fopen(rightsList.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("<Company id=\"1\"><Member id=\"5\" account=\"a\" password=\"p\" auth=\"1,2,3\"/></Company>",
               file);
    std::fclose(file);
    testserver::Fixture refused;
    EXPECT_FALSE(testserver::LoadFixture(rightsList, &refused, &error));
    // The message has to name the attribute, so whoever wrote the fixture can find the place.
    EXPECT_NE(error.find("auth"), std::string::npos) << error;
    std::remove(rightsList.c_str());

    EXPECT_FALSE(testserver::LoadFixture("/nonexistent/fixture.xml", &demo, &error));
    // Empty parts are skipped, so leading, trailing and doubled commas do no harm: the four commas
    // here enclose just 1 and 22.
    EXPECT_EQ(testserver::SplitIds(",1,,22,"), (std::vector<int>{1, 22}));

    // A company of 5,000 members still signs in and loads in one answer.
    testserver::TestServer big(testserver::MakeGeneratedFixture(5000));
    ASSERT_TRUE(big.Start(&error)) << error;
    RawClient client(big.LoginPort());
    // The last of the 5,000: number 4999 has the id 1000 + 4999 = 5999, used in the request below.
    client.Send(Msg::Login_Request_v2, LoginRequest("user4999", "pass4999"));
    ASSERT_TRUE(client.ReadType(Msg::Login_Response_v2));
    OrganizePack::OrganizeReq org;
    org.set_compid(1);
    org.set_memid(5999);
    org.set_mode(Msg::login_pc);
    client.Send(Msg::Organize_Request, org);
    // Building, compressing and sending 5,000 members may take longer than the usual 5 seconds.
    auto reply = client.ReadType(Msg::Organize_Response, 20s);
    ASSERT_TRUE(reply);
    // 8 << 20 is 8,388,608 bytes, about 1,677 for each of the 5,000 members. If member records
    // grow beyond that, uncompress fails here and the buffer has to grow with them.
    std::string plain(8 << 20, '\0');
    uLongf size = plain.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(&plain[0]), &size,
                         reinterpret_cast<const Bytef*>(reply->body.data()), reply->body.size()),
              Z_OK);
    plain.resize(size);
    OrganizePack::OrganizeResponse organisation;
    ASSERT_TRUE(organisation.ParseFromString(plain));
    EXPECT_EQ(organisation.meminfo_size(), 5000);
}

TEST(TestServerProgram, PrintsItsPortsAndServesTheDemoCompany) {
    // The tests run in the program folder, where the build puts the server and its demo fixture.
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the write end of the pipe. The child also closes the
    // read end, which is for this process alone.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // posix_spawn takes pointers to writable characters, and string literals do not convert to
    // those, so the arguments are arrays.
    char program[] = "./korvane-testserver";
    char flag[] = "--server-version";
    char version[] = "5.9.0.1";
    char* argv[] = {program, flag, version, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its copy of the write end. While it is open the pipe never reports
    // its end, and fscanf would hang if the program died without printing.
    close(out[1]);
    FILE* lines = fdopen(out[0], "r");
    unsigned access = 0, login = 0;
    // Blocks until the program has printed its ports, which is also the sign that a client may
    // connect. The ports are not fixed, so this line is the only way to learn them.
    EXPECT_EQ(fscanf(lines, "access %u login %u", &access, &login), 2);

    RawClient client(static_cast<uint16_t>(login));
    client.Send(Msg::Login_Request_v2, LoginRequest("zhangsan", "demo123"));
    auto reply = client.ReadType(Msg::Login_Response_v2);
    LoginMsgPack::LoginResponse answer;
    ASSERT_TRUE(reply && answer.ParseFromString(reply->body));
    EXPECT_TRUE(answer.result());
    // The version given on the command line has to reach the login answer.
    EXPECT_EQ(answer.version(), "5.9.0.1");
    // Character i is right i: the sales manager has no management rights (2 to 6).
    EXPECT_EQ(answer.userdetail().authstr(), "110000011111111");
    EXPECT_NE(access, 0u);

    // The signal comes before waitpid, since the server would otherwise keep running and the wait
    // would not end. waitpid then collects the process so that no zombie stays behind.
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    // Closes the read end of the pipe too, as fdopen handed the descriptor to the stream.
    fclose(lines);
}

}  // namespace

namespace {

// The administrator's requests: alice manages the company (right 6), bob only his sales department
// (right 5), carol nothing.
class AdminServerTest : public TestServerTest {
protected:
    // Replaces the base SetUp and does not call it, because the company must be complete before
    // the server is made from it.
    void SetUp() override {
        testserver::Fixture company = SmallCompany();
        // Department 3 lies under department 2, so the company is the chain 1, 2, 3. The tests
        // need it to tell "inside the own department" from "outside".
        company.departments.push_back({3, 2, 1, "华东"});
        // The rights strings are indexed from 0. Alice has all 15 rights; bob's one set character
        // is at index 5. Carol keeps the default.
        company.members[0].authString = "111111111111111";
        company.members[1].authString = "000001000000000";
        server_ = std::make_unique<testserver::TestServer>(company);
        std::string error;
        ASSERT_TRUE(server_->Start(&error)) << error;
        LoginMsgPack::LoginResponse answer;
        // One answer object serves all three sign-ins, since each parse replaces its content. The
        // connections stay open throughout, so that pushes to the other members can be read.
        alice_ = SignIn("alice", "secret", &answer);
        bob_ = SignIn("bob", "secret", &answer);
        carol_ = SignIn("carol", "secret", &answer);
    }
    // The asker's id goes into the message, but each test passes the id that belongs to the
    // sending connection.
    static OrganizePack::AddOrganizeDepartment NewDepartment(int asker, int parent, const std::string& name) {
        OrganizePack::AddOrganizeDepartment request;
        request.set_memid(asker);
        request.set_compid(7);
        request.set_parentdepid(parent);
        request.set_depname(name);
        request.set_sortid(2);
        return request;
    }
    static OrganizePack::MoveMemberDepartmentToOther Move(int id, Msg::IDTYPE type, int target) {
        OrganizePack::MoveMemberDepartmentToOther request;
        // The asker is left at 0, and the moves by alice are still granted: who is asking is
        // decided by the connection, not by this field.
        request.set_memid(0);
        request.set_id(id);
        request.set_idtype(type);
        request.set_newdepid(target);
        request.set_sortid(9);
        request.set_compid(7);
        return request;
    }
    static OrganizePack::RemoveMemberDepartment Remove(int id, Msg::IDTYPE type) {
        OrganizePack::RemoveMemberDepartment request;
        request.set_memid(0);
        // One request removes a member or a whole department; the id type says which of the two
        // the number means.
        request.set_delid(id);
        request.set_idtype(type);
        request.set_compid(7);
        return request;
    }

    // Being members of the derived class, these are destroyed before server_ in the base, so the
    // clients hang up first.
    std::unique_ptr<RawClient> alice_, bob_, carol_;
};

TEST_F(AdminServerTest, AChangeNeedsTheRightAndReachesEverySignedInClient) {
    OrganizePack::AddOrganizeDepartmentResp answer;
    // No right at all, and right 5 outside the own department: refused to the asker alone.
    ASSERT_TRUE(Exchange(*carol_, Msg::Add_Organize_Department, NewDepartment(13, 2, "x"),
                         Msg::Add_Organize_Department_Resp, &answer));
    // Carol has no rights, so it makes no difference which department she names.
    EXPECT_FALSE(answer.result());
    ASSERT_TRUE(Exchange(*bob_, Msg::Add_Organize_Department, NewDepartment(12, 1, "x"),
                         Msg::Add_Organize_Department_Resp, &answer));
    EXPECT_FALSE(answer.result());
    // A refusal must not be spread. The wait also comes before the granted request, so an answer
    // seen here could only stem from the refused ones.
    EXPECT_FALSE(alice_->ReadType(Msg::Add_Organize_Department_Resp, 200ms).has_value());

    // Right 5 inside the own department: applied, and every client hears it.
    ASSERT_TRUE(Exchange(*bob_, Msg::Add_Organize_Department, NewDepartment(12, 3, "华东一组"),
                         Msg::Add_Organize_Department_Resp, &answer));
    // Bob belongs to department 2 and department 3 lies under it, so his right covers the
    // departments below his own too.
    ASSERT_TRUE(answer.result());
    EXPECT_EQ(answer.depinfo().parentid(), 3);
    for (RawClient* other : {alice_.get(), carol_.get()}) {
        // Carol's refusal was already read by her Exchange, so the next packet of this type is the
        // push about bob's department.
        auto pushed = other->ReadType(Msg::Add_Organize_Department_Resp);
        ASSERT_TRUE(pushed.has_value());
        OrganizePack::AddOrganizeDepartmentResp heard;
        ASSERT_TRUE(heard.ParseFromString(pushed->body));
        // Same id in the push and in bob's answer: the number the server gave the new department
        // is the one the others learn.
        EXPECT_EQ(heard.depinfo().depid(), answer.depinfo().depid());
    }
    // A name of 1,000 characters is refused.
    ASSERT_TRUE(Exchange(*alice_, Msg::Add_Organize_Department, NewDepartment(11, 1, std::string(3000, 'x')),
                         Msg::Add_Organize_Department_Resp, &answer));
    EXPECT_FALSE(answer.result());
}

TEST_F(AdminServerTest, MovesAndRemovalsThatWouldBreakTheTreeAreRefused) {
    OrganizePack::MoveMemberDepartmentResp moved;
    // Alice has all rights, so these are refused for what they ask and not for who asks. Putting 2
    // under 3, which is itself under 2, would make a circle cut off from the company.
    const OrganizePack::MoveMemberDepartmentToOther refused[] = {
        Move(2, Msg::ID_TYPE_DEPARTMENT, 3),  // under its own child
        Move(1, Msg::ID_TYPE_DEPARTMENT, 2),  // the company
        Move(999, Msg::ID_TYPE_MEM, 2),       // nobody
        Move(12, Msg::ID_TYPE_MEM, 77),       // nowhere
    };
    for (const auto& request : refused) {
        ASSERT_TRUE(Exchange(*alice_, Msg::Move_Member_Department_To_Other, request, Msg::Move_Member_Department_Resp,
                             &moved));
        EXPECT_FALSE(moved.result()) << request.id() << " to " << request.newdepid();
    }
    OrganizePack::RemoveMemberDepartmentResp removed;
    // The department holding the asker, and the company.
    for (const auto& request : {Remove(1, Msg::ID_TYPE_DEPARTMENT), Remove(11, Msg::ID_TYPE_MEM)}) {
        // Department 1 is the root that holds the others, alice's department 2 among them. Member
        // 11 is alice herself, who may not remove her own account.
        ASSERT_TRUE(Exchange(*alice_, Msg::Remove_Member_Department, request, Msg::Remove_Member_Department_Resp,
                             &removed));
        EXPECT_FALSE(removed.result()) << request.delid();
    }
    // The order matters: bob is put into department 3 first so that its removal has a member to
    // take along.
    ASSERT_TRUE(Exchange(*alice_, Msg::Move_Member_Department_To_Other, Move(12, Msg::ID_TYPE_MEM, 3),
                         Msg::Move_Member_Department_Resp, &moved));
    EXPECT_TRUE(moved.result());
    ASSERT_TRUE(Exchange(*alice_, Msg::Remove_Member_Department, Remove(3, Msg::ID_TYPE_DEPARTMENT),
                         Msg::Remove_Member_Department_Resp, &removed));
    EXPECT_TRUE(removed.result());
    // Bob went with the department: he no longer signs in.
    LoginMsgPack::LoginResponse login;
    // The returned client is dropped at once, since only the answer counts here.
    SignIn("bob", "secret", &login);
    EXPECT_FALSE(login.result());
}

TEST_F(AdminServerTest, ANewPasswordReplacesTheOldOne) {
    OrganizePack::ModifyMemberPassword request;
    // memid is the asker and modifyid the member whose password changes, so this is alice setting
    // carol's.
    request.set_memid(11);
    request.set_modifyid(13);
    request.set_password(testserver::PasswordDigest("fresh99"));
    OrganizePack::ModifyMemberPassword_Resp answer;
    // Carol sends the very request that is granted to alice below, with alice's id in it. It is
    // refused because the connection is carol's.
    ASSERT_TRUE(Exchange(*carol_, Msg::Modify_Member_Password, request, Msg::Modify_Member_Password_Resp, &answer));
    EXPECT_FALSE(answer.result());
    ASSERT_TRUE(Exchange(*alice_, Msg::Modify_Member_Password, request, Msg::Modify_Member_Password_Resp, &answer));
    EXPECT_TRUE(answer.result());
    LoginMsgPack::LoginResponse login;
    // Both passwords are tried: the old one must have stopped working, not just the new one begun
    // to work.
    SignIn("carol", "secret", &login);
    EXPECT_FALSE(login.result());
    SignIn("carol", "fresh99", &login);
    EXPECT_TRUE(login.result());
}

// The company's own settings: only right 6 changes them, what they name is checked, and an applied
// change reaches every signed-in client, the next sign-in and the administrator's member list.
TEST_F(AdminServerTest, CompanySettingsNeedRightSixAndRefuseWhatTheyCannotHold) {
    // The member list is text with a comma before and after each id, so a search for ",11," cannot
    // hit 111. The cases below vary only this list.
    auto push = [](const std::string& members) {
        PushPack::SetPushInfo request;
        request.set_memid(11);
        request.set_mode(Msg::login_pc);
        Msg::PushSetInfo* info = request.mutable_pushinfo();
        info->set_compid(7);
        info->set_memberstr(members);
        info->set_allocrule(1);
        info->set_tertype(2);
        info->set_modeltype(0);
        return request;
    };
    // A comma and 10,000 times "11," make 30,001 characters: correct in form and naming a known
    // member, but too long to keep.
    std::string many = ",";
    for (int i = 0; i < 10000; ++i)
        many += "11,";
    PushPack::SetPushInfo_resp pushed;
    ASSERT_TRUE(Exchange(*bob_, Msg::Set_Push_Info, push(",11,"), Msg::Set_Push_Info_Resp, &pushed));
    EXPECT_FALSE(pushed.result());  // right 5 is not enough
    // In turn: a member that does not exist, a list without its outer commas, an id with a letter
    // in it, and the overlong list. Alice has the right, so the content alone is the reason for
    // the refusal.
    for (const std::string& bad : {std::string(",11,999,"), std::string("11"), std::string(",1x,"), many}) {
        ASSERT_TRUE(Exchange(*alice_, Msg::Set_Push_Info, push(bad), Msg::Set_Push_Info_Resp, &pushed));
        EXPECT_FALSE(pushed.result()) << bad.substr(0, 20);
    }
    // None of the refused requests, bob's included, may have left anything behind.
    EXPECT_FALSE(server_->HasPushSettings());
    ASSERT_TRUE(Exchange(*alice_, Msg::Set_Push_Info, push(",11,12,"), Msg::Set_Push_Info_Resp, &pushed));
    ASSERT_TRUE(pushed.result());
    EXPECT_EQ(pushed.pushinfo().memberstr(), ",11,12,");
    for (RawClient* other : {bob_.get(), carol_.get()})
        EXPECT_TRUE(other->ReadType(Msg::Set_Push_Info_Resp).has_value());
    OrganizePack::GetAllMemberByAdmin ask;
    ask.set_memid(11);
    ask.set_compid(7);
    OrganizePack::GetAllMemberByAdminResp list;
    ASSERT_TRUE(Exchange(*alice_, Msg::Get_All_Member_By_Admin, ask, Msg::Get_All_Member_By_Admin_Resp, &list));
    // The administrator's member list carries the settings too, so a client opened later sees them
    // without having heard the push.
    EXPECT_EQ(list.pushinfo().memberstr(), ",11,12,");

    auto logo = [](const char* url) {
        PushPack::UpdateCompLogoInfo request;
        request.set_memid(11);
        request.set_compid(7);
        if (url != nullptr)
            request.set_memheadicon(url);
        return request;
    };
    PushPack::UpdateCompLogoInfoResp logoAnswer;
    ASSERT_TRUE(Exchange(*carol_, Msg::Update_Comp_Logo_Info, logo("http://img/a.png"), Msg::Update_Comp_Logo_Info_Resp,
                         &logoAnswer));
    EXPECT_FALSE(logoAnswer.result());
    // Two schemes other than http, an address with a host but no path, and one with a line break
    // inside.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "http://img", "http://img/a\n.png"}) {
        ASSERT_TRUE(Exchange(*alice_, Msg::Update_Comp_Logo_Info, logo(bad), Msg::Update_Comp_Logo_Info_Resp,
                             &logoAnswer));
        EXPECT_FALSE(logoAnswer.result()) << bad;
    }
    ASSERT_TRUE(Exchange(*alice_, Msg::Update_Comp_Logo_Info, logo("http://img/logos/acme.png"),
                         Msg::Update_Comp_Logo_Info_Resp, &logoAnswer));
    ASSERT_TRUE(logoAnswer.result());
    // Carol's own refused attempt was answered and read above, so this packet is the push about
    // alice's change.
    EXPECT_TRUE(carol_->ReadType(Msg::Update_Comp_Logo_Info_Resp).has_value());

    PushPack::ModifyCompanyInfo details;
    details.set_memid(11);
    details.set_compid(7);
    details.set_mode(Msg::login_pc);
    details.set_companyname("新名字");
    details.set_simpname("新");
    // 300 bytes. The other fields are fine, so the refusal is due to the address, and the same
    // request passes once that is replaced.
    details.set_compaddr(std::string(300, 'x'));
    PushPack::ModifyCompanyInfo_Resp detailAnswer;
    ASSERT_TRUE(Exchange(*alice_, Msg::Modify_Company_Info, details, Msg::Modify_Company_Info_Resp, &detailAnswer));
    EXPECT_FALSE(detailAnswer.result());  // an address longer than the server keeps
    details.set_compaddr("深圳");
    ASSERT_TRUE(Exchange(*alice_, Msg::Modify_Company_Info, details, Msg::Modify_Company_Info_Resp, &detailAnswer));
    ASSERT_TRUE(detailAnswer.result());
    // The request set no telephone number, and the answer must leave the field absent instead of
    // returning it empty.
    EXPECT_FALSE(detailAnswer.has_comptel());
    // The next sign-in carries the new details and logo.
    LoginMsgPack::LoginResponse login;
    SignIn("carol", "secret", &login);
    ASSERT_TRUE(login.result());
    // Three changes from two requests: name and address from the company details, the logo from
    // its own request.
    EXPECT_EQ(login.compinfo().companyname(), "新名字");
    EXPECT_EQ(login.compinfo().compaddr(), "深圳");
    EXPECT_EQ(login.compinfo().logourl(), "http://img/logos/acme.png");
}

// Bob's rights string "000001000000000" becomes an authority of its own (10002), carol holds the staff
// authority 10001.
TEST_F(AdminServerTest, AuthorityChangesAreCheckedAndReachTheMembersWhoHoldThem) {
    // Builds a change to one authority; the name is sent empty because these tests look at the
    // rights string.
    auto modify = [](int authId, const std::string& rights) {
        OrganizePack::ModifyOrganizeAuthInfo request;
        request.set_memid(11);
        request.set_compid(7);
        request.mutable_authinfo()->set_authid(static_cast<uint32_t>(authId));
        request.mutable_authinfo()->set_authstr(rights);
        request.mutable_authinfo()->set_authname("");
        return request;
    };
    LoginMsgPack::LoginResponse login;
    // This second sign-in replaces the connection made in SetUp, so from here on the local bob is
    // the live one and bob_ has been kicked.
    auto bob = SignIn("bob", "secret", &login);
    ASSERT_EQ(login.userdetail().authid(), 10002u);
    OrganizePack::ModifyOrganizeAuthInfoResp answer;
    // Wrong lengths and characters, the built-in authorities, and a member without the right.
    const std::pair<RawClient*, OrganizePack::ModifyOrganizeAuthInfo> refused[] = {
        {alice_.get(), modify(10002, "00000110000000")},  {alice_.get(), modify(10002, "0000011000000001")},
        {alice_.get(), modify(10002, "00000110000000x")}, {alice_.get(), modify(10002, "")},
        {alice_.get(), modify(10001, "111111111111111")}, {bob.get(), modify(10002, "111111111111111")},
    };
    // A rights string has 15 characters, each 0 or 1. The first two are 14 and 16 long, the third
    // has an x in the last place, and the fourth is empty. The fifth is well formed but aimed at
    // the built-in authority 10001, and in the last bob tries to give himself all rights.
    for (const auto& [asker, request] : refused) {
        ASSERT_TRUE(Exchange(*asker, Msg::Modify_Organize_Auth_Info, request,
                             Msg::Modify_Organize_Auth_Info_Resp, &answer));
        EXPECT_FALSE(answer.result()) << request.authinfo().authstr();
    }
    ASSERT_TRUE(Exchange(*alice_, Msg::Modify_Organize_Auth_Info, modify(10002, "000001100000000"),
                         Msg::Modify_Organize_Auth_Info_Resp, &answer));
    // The accepted string sets indexes 5 and 6, so bob keeps his right 5 and gains right 6.
    ASSERT_TRUE(answer.result());
    // The holder hears which authority changed, and the server checks the new string from now on.
    auto heard = bob->ReadType(Msg::Modify_Organize_Auth_Info_Resp);
    ASSERT_TRUE(heard.has_value());
    ASSERT_TRUE(answer.ParseFromString(heard->body));
    EXPECT_EQ(answer.authinfo().authid(), 10002u);
    EXPECT_EQ(answer.authinfo().authstr(), "000001100000000");
    // Carol does not hold this authority and hears of the change all the same. Reading the packet
    // here also clears it away, so that the last check of the test cannot find it by mistake.
    ASSERT_TRUE(carol_->ReadType(Msg::Modify_Organize_Auth_Info_Resp).has_value());

    // Deleted: its holders move to the staff authority and are told its rights.
    OrganizePack::DeleteOrganizeAuthInfo remove;
    remove.set_memid(11);
    remove.set_authid(10002);
    remove.set_compid(7);
    OrganizePack::DeleteOrganizeAuthInfoResp removed;
    ASSERT_TRUE(Exchange(*alice_, Msg::Delete_Organize_Auth_Info, remove, Msg::Delete_Organize_Auth_Info_Resp,
                         &removed));
    ASSERT_TRUE(removed.result());
    // Bob gets two packets, the deletion and then his new rights, and they must be read in that
    // order. Asking for the second first would skip the deletion.
    ASSERT_TRUE(bob->ReadType(Msg::Delete_Organize_Auth_Info_Resp).has_value());
    heard = bob->ReadType(Msg::Modify_Organize_Auth_Info_Resp);
    ASSERT_TRUE(heard.has_value());
    ASSERT_TRUE(answer.ParseFromString(heard->body));
    // The same packet type that announced the change above now tells bob that he holds the staff
    // authority.
    EXPECT_EQ(answer.authinfo().authid(), 10001u);
    // Only the moved members are told.
    EXPECT_FALSE(carol_->ReadType(Msg::Modify_Organize_Auth_Info_Resp, 200ms).has_value());
}

TEST_F(AdminServerTest, HiddenDepartmentsNameKnownDepartmentsAndNeverTheMembersOwn) {
    // Takes members and departments as lists, since one request can hide several departments from
    // several members.
    auto hide = [](std::vector<int> members, std::vector<int> departments) {
        OrganizePack::ModifyDepartmentHideInfo request;
        request.set_memid(11);
        request.set_compid(7);
        for (int id : members)
            request.add_modifyid(id);
        for (int id : departments)
            request.add_hidedep(id);
        return request;
    };
    OrganizePack::ModifyDepartmentHideInfoResp answer;
    struct Refused {
        OrganizePack::ModifyDepartmentHideInfo request;
        int errCode;
    };
    // Each case has one thing wrong, so the error code shows which check refused it. The company
    // has three departments, which makes 5,000 entries too many whatever they name.
    const Refused refused[] = {
        {hide({13}, {77}), 4},                       // no such department
        {hide({99}, {3}), 5},                        // no such member
        {hide({12}, {2}), 6},                        // bob's own department
        {hide({12}, {3, 3}), 4},                     // the same department twice
        {hide({13}, {1}), 2},                        // the company
        {hide({13}, std::vector<int>(5000, 3)), 2},  // more than the company has
    };
    for (const Refused& r : refused) {
        ASSERT_TRUE(Exchange(*alice_, Msg::Modify_Department_Hide_Info, r.request,
                             Msg::Modify_Department_Hide_Info_Resp, &answer));
        EXPECT_FALSE(answer.result());
        EXPECT_EQ(answer.errcode(), r.errCode);
    }
    // Bob may manage his department only: hiding is the whole company's business.
    ASSERT_TRUE(Exchange(*bob_, Msg::Modify_Department_Hide_Info, hide({13}, {3}),
                         Msg::Modify_Department_Hide_Info_Resp, &answer));
    // Department 3 lies within bob's own branch, so he is refused for the kind of change and not
    // for the department.
    EXPECT_FALSE(answer.result());

    ASSERT_TRUE(Exchange(*alice_, Msg::Modify_Department_Hide_Info, hide({13}, {3}),
                         Msg::Modify_Department_Hide_Info_Resp, &answer));
    ASSERT_TRUE(answer.result());
    // Carol has asked for nothing in this test, so a packet of this type can only be a push. It
    // names her as the member concerned.
    auto heard = carol_->ReadType(Msg::Modify_Department_Hide_Info_Resp);
    ASSERT_TRUE(heard.has_value());
    ASSERT_TRUE(answer.ParseFromString(heard->body));
    ASSERT_EQ(answer.modifyid_size(), 1);
    EXPECT_EQ(answer.modifyid(0), 13);
    // The next sign-in carries the member's hidden departments.
    LoginMsgPack::LoginResponse login;
    SignIn("carol", "secret", &login);
    // Each id in this list is followed by a comma, the last one too, so a single department reads
    // "3,".
    EXPECT_EQ(login.userdetail().dephide(), "3,");
}

TEST_F(TestServerTest, InquiriesAreAnsweredAndRelayedAndOnlyKnownOnesTakeAQuotation) {
    LoginMsgPack::LoginResponse a, b;
    auto alice = SignIn("alice", "secret", &a);
    auto bob = SignIn("bob", "secret", &b);
    ASSERT_TRUE(a.result() && b.result());

    // Seven models: six are taken and relayed, the seventh refused.
    PushPack::XunjiaInfo_c2s inquiry;
    // Models LM358 to LM364 in one request; the number in the name keeps them apart.
    for (int i = 0; i < 7; ++i) {
        PushPack::IcInfo* ic = inquiry.add_ic();
        ic->set_icmodel("LM" + std::to_string(358 + i));
        ic->set_count("100");
    }
    inquiry.set_contact("张三");
    inquiry.set_compid(1);
    inquiry.set_memid(11);
    inquiry.set_reqtime(1700000000);
    inquiry.set_mode(Msg::login_pc);
    inquiry.set_tertype(0);
    alice->Send(Msg::Xunjia_Info_c2s, inquiry);
    int accepted = 0, refused = 0, firstId = 0;
    // One request brings one answer per model, so seven are read and counted by result, without
    // relying on which of them is the refused one.
    for (int i = 0; i < 7; ++i) {
        auto answer = alice->ReadType(Msg::Xunjia_Info_c2s_resp);
        ASSERT_TRUE(answer);
        PushPack::XunjiaInfo_c2s_resp got;
        ASSERT_TRUE(got.ParseFromString(answer->body));
        (got.result() ? accepted : refused)++;
        // Keeps the first nonzero id, the number the server gave the first inquiry. The quotation
        // below has to name it.
        if (firstId == 0)
            firstId = got.id();
    }
    EXPECT_EQ(accepted, 6);
    EXPECT_EQ(refused, 1);
    auto relayed = bob->ReadType(Msg::Xunjia_Info_s2c);
    ASSERT_TRUE(relayed);
    PushPack::XunjiaInfo_s2c got;
    ASSERT_TRUE(got.ParseFromString(relayed->body));
    // Asker and receiver see the same id, which is what lets a quotation find its way back.
    EXPECT_EQ(got.id(), firstId);
    EXPECT_EQ(got.reqmemid(), 11);

    // A quotation for an inquiry nobody sent goes nowhere; one for the relayed inquiry reaches alice.
    PushPack::BaojiaInfo_c2s quotation;
    *quotation.mutable_ic() = got.ic();
    // An id the server has not given out. The message is otherwise the same as the good one sent
    // after it, so the id alone decides.
    quotation.set_id(424242);
    quotation.set_strcont("2.35");
    quotation.set_contact("李四");
    quotation.set_compid(1);
    quotation.set_resptime(1700000100);
    quotation.set_viptype(0);
    quotation.set_isauth(false);
    quotation.set_compname("华芯");
    bob->Send(Msg::Baojia_Info_c2s, quotation);
    quotation.set_id(firstId);
    bob->Send(Msg::Baojia_Info_c2s, quotation);
    // Both quotations come over one connection, the bad one first. Once the good one is counted,
    // the bad one has been dealt with too, so the refused count can be read without a wait of its
    // own.
    ASSERT_TRUE(server_->WaitQuotationCount(1, 5s));
    EXPECT_EQ(server_->RefusedQuotationCount(), 1u);
    auto back = alice->ReadType(Msg::Baojia_Info_s2c);
    ASSERT_TRUE(back);
    PushPack::BaojiaInfo_s2c answer;
    ASSERT_TRUE(answer.ParseFromString(back->body));
    // Alice's first quotation is the one for her inquiry, so the refused one did not reach her.
    EXPECT_EQ(answer.id(), firstId);
    // The quotation set no member id; the server adds bob's, so alice learns who is quoting.
    EXPECT_EQ(answer.memid(), 12);
}

}  // namespace
