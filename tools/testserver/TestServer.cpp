/*
 * Plays the client's server over TCP with one poll loop in one thread. A connection on the access
 * port is told where to sign in; one on the login port signs in and then sends its requests.
 * ReadFrom cuts the stream into frames, OnFrame records and routes them, and answers leave through
 * Send, which may hold them back. The loop works on connections_, so test threads post tasks with
 * RunOnLoop, while mutex_ guards what both sides use, such as received_ and online_. Closing takes
 * two steps: Close marks, ReapClosed frees. Listen has to succeed before the loop runs.
 */
#include "tools/testserver/TestServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "ChatMsg.pb.h"
#include "CommunityMsg.pb.h"
#include "ContactMsg.pb.h"
#include "LbsMsg.pb.h"
#include "LoginMsg.pb.h"
#include "Msg.pb.h"
#include "OrganizeMsg.pb.h"
#include "PushMsg.pb.h"
#include "proto/OrganizeBody.h"

namespace testserver {

namespace {

constexpr size_t kReadChunk = 64 * 1024;

// Low byte first whatever the host's byte order: 0x01020304 is written as 04 03 02 01.
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

uint32_t GetU32(const std::string& in, size_t at) {
    uint32_t v = 0;
    // The step through unsigned char matters: a byte such as 0xFF would otherwise be sign-extended
    // and set the higher bits too. The caller makes sure that four bytes exist from at on.
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}

bool Contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void SetNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
}

// Returns a non-blocking listening socket, or -1 with the reason in error when error is given.
// Port 0 lets the system choose, and *bound receives the port really in use. AcceptOn relies on
// the non-blocking mode: it accepts until the call fails.
int ListenOn(const std::string& host, uint16_t port, uint16_t* bound, std::string* error) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error)
            *error = std::string("socket: ") + strerror(errno);
        return -1;
    }
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    if (inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) {
        if (error)
            *error = "not an IPv4 address: " + host;
        close(fd);
        return -1;
    }
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 64) != 0) {
        if (error)
            *error = "bind " + host + ":" + std::to_string(port) + ": " + strerror(errno);
        close(fd);
        return -1;
    }
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    *bound = ntohs(addr.sin_port);
    SetNonBlocking(fd);
    return fd;
}

std::string Serialize(const google::protobuf::MessageLite& m) {
    std::string body;
    // The partial form writes the message even when a required field is unset, where
    // SerializeToString would refuse it.
    m.SerializePartialToString(&body);
    return body;
}

}  // namespace

// The header is three 32-bit words: the type, the receipt id and a zero. A body of 5 bytes
// therefore makes a packet of 17.
std::string MakePacket(uint32_t type, const std::string& body, uint32_t receiptId) {
    std::string packet;
    PutU32(packet, type);
    PutU32(packet, receiptId);
    PutU32(packet, 0);
    packet += body;
    return packet;
}

std::string OrganisationResponseBody(const Fixture& fixture) {
    OrganizePack::OrganizeResponse answer;
    answer.set_result(true);
    for (const auto& d : fixture.departments) {
        Msg::DepartInfo* info = answer.add_depinfo();
        info->set_depid(d.id);
        info->set_depname(d.name);
        info->set_parentid(d.parentId);
        info->set_sortid(d.sortId);
        // Each text is paired with the setter of its protobuf field, so one loop applies the same
        // rule to all five: an empty text leaves its field unset.
        const std::pair<const std::string*, void (Msg::DepartInfo::*)(const std::string&)> details[] = {
            {&d.address, &Msg::DepartInfo::set_depaddr}, {&d.tel, &Msg::DepartInfo::set_deptel},
            {&d.website, &Msg::DepartInfo::set_depwebsite}, {&d.phone, &Msg::DepartInfo::set_depphone},
            {&d.detail, &Msg::DepartInfo::set_depdetail}};
        for (const auto& detail : details) {
            if (!detail.first->empty()) {
                (info->*detail.second)(*detail.first);
            }
        }
    }
    for (const auto& m : fixture.members) {
        Msg::MemberInfo* info = answer.add_meminfo();
        info->set_memid(m.id);
        info->set_depid(m.departmentId);
        info->set_realname(m.realName);
        info->set_sex(m.sex == 1 ? Msg::female : Msg::male);
        info->set_sortid(m.sortId);
        info->set_username(m.account);
    }
    // The organisation travels as one zlib stream.
    return OrganizeBody::Deflate(Serialize(answer));
}

// Puts the magic number and the payload length, 8 bytes together, before the payload, which is the
// form ReadFrom takes apart. A packet of 17 bytes becomes a frame of 25.
std::string MakeFrame(const std::string& payload) {
    std::string frame;
    PutU32(frame, kFrameMagic);
    PutU32(frame, static_cast<uint32_t>(payload.size()));
    frame += payload;
    return frame;
}

TestServer::TestServer(Fixture fixture, Options options)
    : fixture_(std::move(fixture)), options_(std::move(options)) {
    // The loop does not run yet: these wait for their receivers' sign-in.
    for (const ColleagueMessage& message : options_.colleagueMessages) {
        // A message whose sender or receiver is not a member of the fixture is skipped without
        // notice.
        if (fixture_.FindMember(message.fromId) != nullptr && fixture_.FindMember(message.toId) != nullptr)
            DeliverOrKeep(message.toId, Msg::Chat_Message_s2c, ColleagueChatBody(message));
    }
}

TestServer::~TestServer() {
    // Stop comes first because it joins the loop thread, which polls the descriptors closed below.
    Stop();
    for (int fd : {accessFd_, loginFd_, wakeRead_, wakeWrite_})
        if (fd >= 0)
            close(fd);
}

// Opens both ports, the file-transfer servers, the stock desk and the wake pipe, in that order.
// After a failure the descriptors already opened stay in their members, and the destructor closes
// them.
bool TestServer::Listen(std::string* error) {
    accessFd_ = ListenOn(options_.host, options_.accessPort, &accessPort_, error);
    if (accessFd_ < 0)
        return false;
    loginFd_ = ListenOn(options_.host, options_.loginPort, &loginPort_, error);
    if (loginFd_ < 0)
        return false;
    if (!transfers_.Start(options_.host, options_.fileFolder, options_.filePort, options_.relayPort,
                          options_.rendezvousPort)) {
        if (error)
            *error = "the file-transfer servers cannot listen";
        return false;
    }
    OpenStockDesk();
    int pipeFds[2];
    // Both ends are non-blocking: the loop drains the pipe until read fails, and Wake must not
    // hang when the pipe is full.
    if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        if (error)
            *error = std::string("pipe: ") + strerror(errno);
        return false;
    }
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    return true;
}

bool TestServer::Start(std::string* error) {
    if (!Listen(error))
        return false;
    running_ = true;
    thread_ = std::thread([this] { RunLoop(); });
    return true;
}

// The flag is set under the mutex and the wake byte ends a poll that might otherwise wait without
// limit. Once the thread is joined, connections_ can be cleared here without a lock. Tasks still
// queued at that point are not run.
void TestServer::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    Wake();
    if (thread_.joinable())
        thread_.join();
    for (auto& [id, c] : connections_)
        close(c.fd);
    connections_.clear();
}

void TestServer::Wake() {
    if (wakeWrite_ >= 0) {
        char byte = 1;
        // A failed write can be ignored: when the pipe is full, the bytes already in it wake the
        // loop.
        [[maybe_unused]] ssize_t n = write(wakeWrite_, &byte, 1);
    }
}

// Returns before the task has run. Tasks run on the loop thread in the order they were posted, so
// they may use connections_ without a lock.
void TestServer::RunOnLoop(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    Wake();
}

// Each round runs the posted tasks, sends held frames that are due, polls and then serves the
// sockets that are ready. Closed connections are reaped between these steps, when no handler still
// holds a reference to one.
void TestServer::RunLoop() {
    for (;;) {
        std::vector<std::function<void()>> tasks;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_)
                return;
            // The list is swapped out so that tasks run without mutex_. A task that locks it, as
            // ReapClosed or RunOnLoop do, would deadlock otherwise.
            tasks.swap(tasks_);
        }
        for (auto& task : tasks)
            task();
        ReapClosed();

        auto now = std::chrono::steady_clock::now();
        // -1 lets poll wait until something happens; it stays so when no frame is held back.
        int timeoutMs = -1;
        std::vector<Delayed> due;
        for (auto it = delayed_.begin(); it != delayed_.end();) {
            if (it->due <= now) {
                due.push_back(std::move(*it));
                it = delayed_.erase(it);
            } else {
                // The cast cuts off the fraction, so one is added: with 4.6 ms left the wait is 5,
                // not 4. Without it poll would return just before the frame is due and the loop
                // would spin.
                auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(it->due - now).count() + 1;
                timeoutMs =
                    timeoutMs < 0 ? static_cast<int>(wait) : std::min(timeoutMs, static_cast<int>(wait));
                ++it;
            }
        }
        // Frames leave in the order they were held back. One whose connection has gone in the
        // meantime is dropped.
        for (const Delayed& d : due)
            if (Connection* c = FindConnection(d.connection))
                SendNow(*c, d.bytes);
        ReapClosed();

        std::vector<pollfd> fds{{wakeRead_, POLLIN, 0}, {accessFd_, POLLIN, 0}, {loginFd_, POLLIN, 0}};
        // Runs parallel to fds from index 3 on, after the wake pipe and the two listeners: fds[3]
        // belongs to ids[0]. Ids are kept instead of pointers because a handler may close a
        // connection during the round.
        std::vector<int> ids;
        for (auto& [id, c] : connections_) {
            short events = POLLIN;
            // Asked for only while bytes are waiting; a socket is writable nearly all the time,
            // and poll would return at once in every round.
            if (!c.out.empty())
                events |= POLLOUT;
            fds.push_back({c.fd, events, 0});
            ids.push_back(id);
        }
        // An interrupted poll goes on below, where the freshly built entries show no events.
        if (poll(fds.data(), fds.size(), timeoutMs) < 0 && errno != EINTR)
            return;

        if (fds[0].revents & POLLIN) {
            char drain[256];
            while (read(wakeRead_, drain, sizeof drain) > 0) {
            }
        }
        if (fds[1].revents & POLLIN)
            AcceptOn(accessFd_, Role::Access);
        if (fds[2].revents & POLLIN)
            AcceptOn(loginFd_, Role::Login);
        // Connections accepted just above are not in fds yet; the next round polls them.
        for (size_t i = 3; i < fds.size(); ++i) {
            int id = ids[i - 3];
            if (fds[i].revents & POLLOUT)
                if (Connection* c = FindConnection(id))
                    WriteTo(*c);
            // Looked up again because writing may have closed the connection. Hang-ups and errors
            // go to ReadFrom too, where recv reports them and the connection is closed.
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
                if (Connection* c = FindConnection(id))
                    ReadFrom(*c);
        }
        ReapClosed();
    }
}

// Takes every pending connection until accept4 fails. TCP_NODELAY lets small frames go out at
// once. Ids count upwards, so an id kept in delayed_ does not come to mean a later connection.
void TestServer::AcceptOn(int listenFd, Role role) {
    for (;;) {
        int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        Connection c;
        c.id = nextConnectionId_++;
        c.fd = fd;
        c.role = role;
        connections_[c.id] = std::move(c);
    }
}

// A connection marked for closing is gone for every lookup, though its entry stays until the reap.
TestServer::Connection* TestServer::FindConnection(int connectionId) {
    auto it = connections_.find(connectionId);
    return it == connections_.end() || it->second.closing ? nullptr : &it->second;
}

// A member id of 0 marks a connection that has not signed in, so asking for 0 finds nothing.
TestServer::Connection* TestServer::MemberConnection(int memberId) {
    for (auto& [id, c] : connections_)
        if (c.memberId == memberId && memberId != 0 && !c.closing)
            return &c;
    return nullptr;
}

// Only marks the connection and queues it for ReapClosed. The entry and its socket stay, since
// callers may still hold a reference or be walking connections_. A second call does nothing,
// because the lookup no longer finds a marked connection.
void TestServer::Close(int connectionId) {
    Connection* c = FindConnection(connectionId);
    if (!c)
        return;
    c->closing = true;
    closing_.push_back(connectionId);
}

void TestServer::ReapClosed() {
    // Telling the others may fail on more connections; those are reaped in the next pass.
    while (!closing_.empty()) {
        std::vector<int> batch;
        // The batch is taken out first because BroadcastState below can add to closing_; the outer
        // loop then goes round again.
        batch.swap(closing_);
        std::vector<int> wentOffline;
        for (int connectionId : batch) {
            auto it = connections_.find(connectionId);
            if (it == connections_.end())
                continue;
            // Read before the entry is erased. It is 0 for a connection that never signed in and
            // for one HandleLogin has replaced, and neither is announced as off line.
            int memberId = it->second.memberId;
            close(it->second.fd);
            connections_.erase(it);
            if (memberId == 0)
                continue;
            bool offline = false;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                auto online = online_.find(memberId);
                // A member who signed in again elsewhere stays on line.
                if (online == online_.end() || online->second == connectionId) {
                    online_.erase(memberId);
                    offline = true;
                }
            }
            if (offline)
                wentOffline.push_back(memberId);
        }
        if (!wentOffline.empty())
            changed_.notify_all();
        // Announced after the whole batch is gone, and without mutex_ held.
        for (int memberId : wentOffline)
            BroadcastState(memberId, Msg::state_offline);
    }
}

// Reads until the socket has no more to give, then handles each complete frame in the buffer. The
// rest waits in c.in for the next call: with 30 bytes buffered and a payload length of 17, 25
// bytes are taken and 5 stay.
void TestServer::ReadFrom(Connection& c) {
    char buffer[kReadChunk];
    int id = c.id;
    for (;;) {
        ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            c.in.append(buffer, static_cast<size_t>(n));
            continue;
        }
        // The peer's end of stream closes the connection at once, and bytes read in the same call
        // are dropped with it. An interrupted read just leaves the loop; poll reports the socket
        // again if data is waiting.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            Close(id);
            return;
        }
        break;
    }
    while (c.in.size() >= 8) {
        uint32_t magic = GetU32(c.in, 0);
        uint32_t length = GetU32(c.in, 4);
        if (magic != kFrameMagic || length > kMaxFramePayload) {
            // The stream cannot be resynchronised after a bad frame header.
            Close(id);
            return;
        }
        if (c.in.size() < 8 + length)
            break;
        std::string payload = c.in.substr(8, length);
        // Cut from the buffer before the frame is handled, so the next pass starts at a frame
        // header.
        c.in.erase(0, 8 + length);
        OnFrame(c, payload);
        // Handling the frame may have closed the connection. c is still valid until the reap, but
        // its later frames must not be answered.
        if (!FindConnection(id))
            return;
    }
}

// Sends as much as the socket takes and keeps the rest in c.out, which makes RunLoop ask for
// POLLOUT. A connection marked closeAfterFlush is closed here once nothing is left.
void TestServer::WriteTo(Connection& c) {
    while (!c.out.empty()) {
        ssize_t n = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
        if (n > 0) {
            c.out.erase(0, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        Close(c.id);
        return;
    }
    if (c.closeAfterFlush)
        Close(c.id);
}

// Queues the bytes and tries to write them at once, past any answer delay. On a half-closed
// connection new bytes are dropped: sending after the write side is shut down would fail and close
// the connection.
void TestServer::SendNow(Connection& c, const std::string& bytes) {
    if (c.closing)
        return;
    if (!c.halfClosed)
        c.out += bytes;
    WriteTo(c);
}

// Frames the packet and either sends it now or holds it until the answer delay has passed.
void TestServer::Send(Connection& c, uint32_t type, const std::string& body, uint32_t receiptId) {
    if (c.closing)
        return;
    std::string bytes = MakeFrame(MakePacket(type, body, receiptId));
    // A frame never overtakes one still held back for the same connection, also once the delay is
    // lifted: a peer gets its answers in the order they were made.
    auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0L, delayMs_.load()));
    bool held = false;
    for (const Delayed& d : delayed_)
        if (d.connection == c.id) {
            held = true;
            // With a delay of 500 ms, a first frame made at 0 is due at 500. If the delay is then
            // lifted and a second is made at 100, it gets 500 as well and follows the first.
            due = std::max(due, d.due);
        }
    if (held || delayMs_.load() > 0) {
        delayed_.push_back({due, c.id, std::move(bytes)});
        // The loop's wait was reckoned before this frame was held back: it reckons again.
        Wake();
        return;
    }
    SendNow(c, bytes);
}

// What cannot be parsed costs the connection only when the option says so; otherwise it is left
// unanswered.
void TestServer::BadInput(Connection& c, const char* /*what*/) {
    if (options_.dropConnectionOnBadInput)
        Close(c.id);
}

// Every packet with a full header is recorded before anything decides whether to answer it, so a
// test can wait for requests that the server leaves unanswered. The third word of the header is
// not looked at.
void TestServer::OnFrame(Connection& c, const std::string& payload) {
    if (payload.size() < kPacketHeaderSize) {
        BadInput(c, "short packet");
        return;
    }
    RecordedPacket packet;
    packet.connection = c.id;
    // The member as known before the packet is handled: a login request that signs a member in is
    // therefore recorded with member 0.
    packet.memberId = c.memberId;
    packet.type = GetU32(payload, 0);
    packet.receiptId = GetU32(payload, 4);
    packet.body = payload.substr(kPacketHeaderSize);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        received_.push_back(packet);
    }
    changed_.notify_all();
    if (silent_)
        return;

    if (c.role == Role::Access) {
        if (packet.type != Msg::Access_Layer_IP_Request_v2)
            return;
        // A raw answer set by a test takes the place of the normal handling.
        if (AnswerRaw(c, &TestServer::accessRawAnswer_))
            return;
        HandleAccess(c, packet.body);
        return;
    }
    if (c.memberId == 0) {
        // Before sign-in nothing but a login request is answered; other packets stay recorded
        // only.
        if (packet.type != Msg::Login_Request_v2 || loginSilent_)
            return;
        if (AnswerRaw(c, &TestServer::loginRawAnswer_))
            return;
        HandleLogin(c, packet.body);
        return;
    }
    HandleSignedIn(c, packet.type, packet.body);
}

// Tells the client where to sign in: this server's own login port, unless SetAccessAnswer has set
// something else.
void TestServer::HandleAccess(Connection& c, const std::string& body) {
    LbsMsgPack::AccessLayerIPRequest request;
    if (!request.ParseFromString(body)) {
        BadInput(c, "access request");
        return;
    }
    LbsMsgPack::AccessLayerIpResponse answer;
    std::optional<AccessAnswer> given;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Copied under the lock, since a test thread may change the answer while this one is being
        // built.
        given = accessAnswer_;
    }
    if (given) {
        answer.set_result(given->result);
        // The address can be left out on purpose, so that a test can send an answer without one.
        if (given->ip)
            answer.set_ip(*given->ip);
        answer.set_port(given->port);
    } else {
        answer.set_result(true);
        answer.set_ip(options_.host);
        answer.set_port(loginPort_);
    }
    Send(c, Msg::Access_Layer_Ip_Response, Serialize(answer));
}

// The ids of the communities whose member list has this member, as a comma list: "7,9" for
// communities 7 and 9, empty for none.
std::string TestServer::MemberCommunities(int memberId) const {
    std::vector<int> ids;
    for (const auto& community : fixture_.communities)
        if (Contains(community.members, memberId))
            ids.push_back(static_cast<int>(community.id));
    return JoinIds(ids);
}

std::string TestServer::MemberDiscGroups(int memberId) const {
    std::vector<int> ids;
    for (const auto& group : fixture_.discGroups)
        if (Contains(group.members, memberId))
            ids.push_back(group.id);
    return JoinIds(ids);
}

// Checks account and digest, pushes out an earlier connection of the same member, answers, and
// only then counts this connection as signed in.
void TestServer::HandleLogin(Connection& c, const std::string& body) {
    LoginMsgPack::LoginReq request;
    if (!request.ParseFromString(body)) {
        BadInput(c, "login request");
        return;
    }
    LoginMsgPack::LoginResponse answer;
    const FixtureMember* member = fixture_.FindMemberByAccount(request.username());
    // An unknown account and a wrong password get the same error code, so the client cannot tell
    // them apart.
    if (!member || PasswordDigestOf(*member) != request.password()) {
        answer.set_result(false);
        answer.set_errcode(1);
        // Closed once the answer is written, also when the answer is delayed.
        c.closeAfterFlush = true;
        Send(c, Msg::Login_Response_v2, Serialize(answer));
        return;
    }

    // The same account signed in elsewhere is told so and loses its connection.
    if (Connection* previous = MemberConnection(member->id)) {
        LoginMsgPack::KickMemberNotify kick;
        kick.set_memid(member->id);
        kick.set_mode(Msg::login_pc);
        // Cleared before the connection goes, so its reaping announces no off-line state for a
        // member who is signing in right now, and MemberConnection does not find the old one.
        previous->memberId = 0;
        previous->closeAfterFlush = true;
        // Sent past the answer delay; closeAfterFlush, set above, closes the old connection as
        // soon as the notice is written.
        SendNow(*previous, MakeFrame(MakePacket(Msg::Kick_Member_Notify, Serialize(kick))));
    }

    answer.set_result(true);
    Msg::UserInfo* user = answer.mutable_userdetail();
    user->set_memid(member->id);
    user->set_compid(static_cast<int>(fixture_.companyId));
    user->set_username(member->account);
    // Empty values are left unset here and below, so the client sees a missing field instead of an
    // empty one.
    if (!member->job.empty())
        user->set_job(member->job);
    if (!member->authString.empty())
        user->set_authstr(member->authString);
    user->set_authid(static_cast<uint32_t>(AuthorityOf(member->id)));
    if (!member->depHide.empty())
        user->set_dephide(member->depHide);
    std::string communities = MemberCommunities(member->id);
    if (!communities.empty())
        user->set_memcommunity(communities);
    std::string groups = MemberDiscGroups(member->id);
    if (!groups.empty())
        user->set_memgroup(groups);
    FillStoredProfile(member->id, user);
    Msg::CompanyInfo* company = answer.mutable_compinfo();
    company->set_compid(fixture_.companyId);
    company->set_companyname(fixture_.companyName);
    company->set_simpname(fixture_.companyShortName);
    company->set_islock(0);
    company->set_viptype(0);
    company->set_limitstr("");
    company->set_maxaccount(10000);
    company->set_datatime("2026-01-01 00:00:00");
    company->set_isauth(true);
    company->set_tertype(0);
    company->set_commcount(static_cast<int>(fixture_.communities.size()));
    FillCompanyDetails(company);
    {
        // Tests may change the version and the download address while the loop runs, so both are
        // read under the lock.
        std::lock_guard<std::mutex> lock(mutex_);
        answer.set_version(options_.serverVersion);
        answer.set_downurl(options_.downloadUrl);
    }
    Send(c, Msg::Login_Response_v2, Serialize(answer));
    // Writing the answer may have failed and closed the connection; the member must not be marked
    // on line then.
    if (c.closing)
        return;

    // Set after the login answer is made, so broadcasts to signed-in members cannot come before
    // it. From here on OnFrame passes this connection's packets to HandleSignedIn.
    c.memberId = member->id;
    c.state = Msg::state_online;
    SetOnline(member->id, c.id);
    // The workspace's application list arrives unasked after every sign-in.
    SendApplications(c);
    BroadcastState(member->id, Msg::state_online);
}

// A newer sign-in overwrites the older connection id. ReapClosed compares this id to tell whether
// the member is really gone. The notification wakes WaitOnline.
void TestServer::SetOnline(int memberId, int connectionId) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        online_[memberId] = connectionId;
    }
    changed_.notify_all();
}

// Tells every signed-in connection about the member's state; the member's own connection is
// included only with toSelf.
void TestServer::BroadcastState(int memberId, int state, bool toSelf) {
    LoginMsgPack::MemberStateNotify notify;
    notify.set_memid(memberId);
    notify.mutable_info()->set_loginmode(Msg::login_pc);
    notify.mutable_info()->set_userstate(state);
    std::string body = Serialize(notify);
    // A send that fails only marks that connection; the walk goes on over an unchanged map.
    for (auto& [id, other] : connections_)
        if (other.memberId != 0 && !other.closing && (toSelf || other.memberId != memberId))
            Send(other, Msg::Member_State_Notify_s2c, body);
}

// Offers the request to one handler after another. The first that returns true has dealt with it
// and ends the chain, so the order decides when two handlers know the same type. What none of them
// takes reaches the switch.
void TestServer::HandleSignedIn(Connection& c, uint32_t type, const std::string& body) {
    // A request the drop control names goes on to it.
    if (type != dropOnRequest_.load() && HandleProfileRequest(c, type, body))
        return;
    if (HandleLifeRequest(c, type, body))
        return;
    if (HandleContactRequest(c, type, body))
        return;
    if (HandleChatRequest(c, type, body))
        return;
    if (HandleGroupRequest(c, type, body))
        return;
    if (HandleStockRequest(c, type, body))
        return;
    if (HandleCommunityJoinRequest(c, type, body))
        return;
    if (HandleOfficeRequest(c, type, body))
        return;
    if (HandleAdminRequest(c, type, body))
        return;
    if (HandleCompanyRequest(c, type, body))
        return;
    if (HandleTradeRequest(c, type, body))
        return;
    switch (type) {
        case Msg::Organize_Request:
            Send(c, Msg::Organize_Response, OrganisationResponseBody(ProfiledFixture()));
            return;
        case Msg::Contact_Request: {
            ContactPack::ContactResponse answer;
            answer.set_result(true);
            Msg::ContactGroupArray* groups = answer.mutable_groups();
            for (const auto& g : fixture_.contactGroups) {
                // The answer holds just the groups the asking member owns.
                if (g.ownerId != c.memberId)
                    continue;
                Msg::ContactGroup* group = groups->add_contarray();
                group->set_groupid(g.groupId);
                group->set_type(g.type == 1 ? Msg::group_external : Msg::group_internal);
                group->set_groupname(g.name);
                group->set_members(JoinIds(g.members));
            }
            Send(c, Msg::Contact_Response, Serialize(answer));
            return;
        }
        case Msg::Community_Group_Request: {
            CommunityPack::CommunityGroupReq request;
            if (!request.ParseFromString(body))
                return BadInput(c, "community request");
            CommunityPack::CommunityGroupResponse answer;
            answer.set_result(true);
            // Communities and discussion groups go out in one answer, each only if the asker is in
            // its member list.
            for (const auto& community : fixture_.communities) {
                if (!Contains(community.members, c.memberId))
                    continue;
                FillCommunityInfo(community, answer.add_cominfos());
            }
            for (const auto& group : fixture_.discGroups) {
                if (!Contains(group.members, c.memberId))
                    continue;
                Msg::DiscGroup* info = answer.add_groupinfos();
                info->set_did(group.id);
                info->set_members(JoinIds(group.members));
                info->set_distname(group.name);
                info->set_createid(group.creatorId);
            }
            Send(c, Msg::Community_Group_Response, Serialize(answer));
            return;
        }
        case Msg::Get_User_Name_Sex_Request: {
            LoginMsgPack::GetUserNameSexRequest request;
            if (!request.ParseFromString(body))
                return BadInput(c, "name request");
            LoginMsgPack::GetUserNameSexResponse answer;
            answer.set_result(true);
            for (int id : request.userarray()) {
                Msg::UserBrief brief;
                // Outsiders are looked up first, so they win if an id is in both lists. An unknown
                // id is skipped, and the answer can hold fewer entries than were asked for.
                if (const FixtureOutsider* o = fixture_.FindOutsider(id)) {
                    brief.set_memid(o->id);
                    brief.set_realname(o->realName);
                    brief.set_sex(o->sex == 1 ? Msg::female : Msg::male);
                    brief.set_username(o->account);
                } else if (const FixtureMember* m = fixture_.FindMember(id)) {
                    brief.set_memid(m->id);
                    brief.set_realname(m->realName);
                    brief.set_sex(m->sex == 1 ? Msg::female : Msg::male);
                    brief.set_username(m->account);
                } else {
                    continue;
                }
                *answer.add_userinfo() = brief;
            }
            Send(c, Msg::Get_User_Name_Sex_Response, Serialize(answer));
            return;
        }
        case Msg::Get_ALL_Contact_LoginInfo_Request: {
            LoginMsgPack::GetALLContactLoginInfoResp answer;
            answer.set_result(true);
            for (auto& [id, other] : connections_) {
                // The asker is signed in too: its own row in the lists shows it on line.
                if (other.memberId == 0 || other.closing)
                    continue;
                Msg::UserLoginInfo* info = answer.add_userlogin();
                info->set_memid(other.memberId);
                Msg::LoginInfo* login = info->add_loginarr();
                login->set_loginmode(Msg::login_pc);
                login->set_userstate(other.state);
            }
            Send(c, Msg::Get_ALL_Contact_LoginInfo_Resp, Serialize(answer));
            return;
        }
        case Msg::Member_State_Notify_c2s: {
            LoginMsgPack::MemberStateNotify notify;
            if (!notify.ParseFromString(body))
                return BadInput(c, "state");
            // Kept on the connection, so a later request for everyone's login state reports it.
            c.state = notify.info().userstate();
            // The asking client shows its own new state only when this notice comes back.
            BroadcastState(c.memberId, c.state, true);
            return;
        }
        case Msg::Get_Offline_Qq_Buy_Info: {
            // A positive answer without entries.
            PushPack::GetOfflineQqBuyInfoResp answer;
            answer.set_result(true);
            Send(c, Msg::Get_Offline_Qq_Buy_Info_Resp, Serialize(answer));
            return;
        }
        case Msg::C2S_S2S_HeartBeat:
        case Msg::C2S_Receipte_Msg:
            // Recorded above; a heartbeat keeps the connection, a receipt closes a push.
            return;
        // Types without a handler get no answer, but OnFrame has recorded them.
        default:
            return;
    }
}

// True means that the member was on line and the packet was queued, not that it arrived. The task
// looks the connection up again on the loop thread, because the member may have left by then. The
// packet goes out past the answer delay.
bool TestServer::InjectPacket(int memberId, uint32_t type, const std::string& body, uint32_t receiptId) {
    if (!IsOnline(memberId))
        return false;
    RunOnLoop([=] {
        if (Connection* c = MemberConnection(memberId))
            SendNow(*c, MakeFrame(MakePacket(type, body, receiptId)));
    });
    return true;
}

// Sends the bytes as they are, without frame or packet header, so a test can also send broken or
// partial frames.
bool TestServer::InjectBytes(int memberId, const std::string& bytes) {
    if (!IsOnline(memberId))
        return false;
    RunOnLoop([=] {
        if (Connection* c = MemberConnection(memberId))
            SendNow(*c, bytes);
    });
    return true;
}

// The socket is closed by the reap that follows the posted tasks.
bool TestServer::DropConnection(int memberId) {
    if (!IsOnline(memberId))
        return false;
    RunOnLoop([=] {
        if (Connection* c = MemberConnection(memberId))
            Close(c->id);
    });
    return true;
}

// Ends the server's sending side while it goes on reading. The flag makes SendNow drop later
// bytes, which keeps the connection open.
bool TestServer::HalfClose(int memberId) {
    if (!IsOnline(memberId))
        return false;
    RunOnLoop([=] {
        if (Connection* c = MemberConnection(memberId)) {
            shutdown(c->fd, SHUT_WR);
            c->halfClosed = true;
        }
    });
    return true;
}

void TestServer::SetSilent(bool silent) {
    silent_ = silent;
}

// Stays in force for every later access request until ResetAccessAnswer is called. No ip leaves
// the address out of the answer.
void TestServer::SetAccessAnswer(bool result, std::optional<std::string> ip, uint16_t port) {
    std::lock_guard<std::mutex> lock(mutex_);
    accessAnswer_ = AccessAnswer{result, std::move(ip), port};
}

void TestServer::ResetAccessAnswer() {
    std::lock_guard<std::mutex> lock(mutex_);
    accessAnswer_.reset();
}

void TestServer::SetLoginSilent(bool silent) {
    loginSilent_ = silent;
}

// These bytes answer every later login request until an empty string restores normal handling.
void TestServer::SetLoginRawAnswer(const std::string& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    loginRawAnswer_ = bytes;
}

// Sends the stored bytes unframed and closes the connection once they are written. Returns false
// when none are set, and the caller goes on normally. The member pointer lets the access and login
// ports share this. The copy is made first because sending can close connections and should not
// run under mutex_.
bool TestServer::AnswerRaw(Connection& c, std::string TestServer::*stored) {
    std::string raw;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        raw = this->*stored;
    }
    if (raw.empty())
        return false;
    c.closeAfterFlush = true;
    SendNow(c, raw);
    return true;
}

void TestServer::SetAccessRawAnswer(const std::string& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    accessRawAnswer_ = bytes;
}

// Counts for frames made from now on; those already held keep their time. Send treats a negative
// delay as 0.
void TestServer::SetAnswerDelay(std::chrono::milliseconds delay) {
    delayMs_ = static_cast<long>(delay.count());
}

void TestServer::SetServerVersion(const std::string& version) {
    std::lock_guard<std::mutex> lock(mutex_);
    options_.serverVersion = version;
}

void TestServer::SetDownloadUrl(const std::string& url) {
    std::lock_guard<std::mutex> lock(mutex_);
    options_.downloadUrl = url;
}

// Returns a copy, since the loop may add packets while the caller reads.
std::vector<RecordedPacket> TestServer::Received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

// Call this before the action under test; otherwise WaitForPacket can match a packet from earlier.
void TestServer::ClearReceived() {
    std::lock_guard<std::mutex> lock(mutex_);
    received_.clear();
}

// A negative memberId accepts a packet from anyone. The condition is tested before the first wait,
// so a packet that is already recorded is returned at once, the oldest match first. It stays in
// the record, and a second call finds it again. Nothing is returned when the time runs out.
std::optional<RecordedPacket> TestServer::WaitForPacket(uint32_t type, int memberId,
                                                        std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    std::optional<RecordedPacket> found;
    changed_.wait_for(lock, timeout, [&] {
        for (const auto& p : received_) {
            if (p.type == type && (memberId < 0 || p.memberId == memberId)) {
                found = p;
                return true;
            }
        }
        return false;
    });
    return found;
}

bool TestServer::IsOnline(int memberId) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return online_.count(memberId) != 0;
}

// Waits for either state, as online says. OnFrame signals changed_ for every packet as well, so
// the condition is checked again after each wake-up.
bool TestServer::WaitOnline(int memberId, bool online, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return (online_.count(memberId) != 0) == online; });
}

bool TestServer::WaitOfflineMessageCount(int memberId, size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        // A member without an entry counts as 0, so waiting for 0 succeeds at once when nothing
        // was ever kept.
        auto it = offlineCounts_.find(memberId);
        return (it == offlineCounts_.end() ? 0 : it->second) == count;
    });
}

size_t TestServer::OfflineMessageCount(int memberId) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = offlineCounts_.find(memberId);
    return it == offlineCounts_.end() ? 0 : it->second;
}

}  // namespace testserver
