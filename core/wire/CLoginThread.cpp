/*
 * Run works in two steps on the worker thread: QueryAccessLayer obtains the login server's
 * address, then Login signs in there over the same m_connection object. Every failure goes through
 * SetError, which keeps the first code, and Run turns the outcome into one posted message.
 * SetServer and SetAccount must come before Start, and TakeSocket after a successful run. Cancel
 * comes from another thread, so m_cancelLock guards the duplicate descriptor that it shuts down.
 */
#include "core/wire/CLoginThread.h"

#include <unistd.h>

#include <vector>

#include "LbsMsg.pb.h"
#include "LoginMsg.pb.h"
#include "core/session/CSignInRecords.h"
#include "proto/PacketHeader.h"
#include "proto/SessionRules.h"
#include "foundation/ProgramMessages.h"

CLoginThread::CLoginThread() : CThread(L"LoginThread") {}

CLoginThread::~CLoginThread() {
    // The worker uses the members below, so it must have ended before any of them is closed or
    // destroyed.
    CThread::Join();
    std::lock_guard<std::mutex> lock(m_cancelLock);
    DropCancelHandle();
    m_connection.Close();
}

void CLoginThread::SetServer(const std::string& host, int port, HWND resultWindow) {
    m_accessHost = host;
    m_accessPort = port;
    m_resultWindow = resultWindow;
}

void CLoginThread::SetAccount(const std::string& account, const std::string& digest) {
    m_account.clear();
    m_digest.clear();
    m_account = account;
    m_digest = digest;
}

int CLoginThread::Start() {
    // Reset before the thread exists: done later, it could wipe out a cancel or an error of the
    // new run.
    m_errorCode = kNoError;
    return CThread::Start();
}

void CLoginThread::Stop() {
    // This only waits and interrupts nothing. With the default timeouts the waits of a run add up
    // to 30 + 15 + 30 + 35 = 110 seconds, so call Cancel first to end it early.
    CThread::Join();
}

void CLoginThread::Join() {
    Stop();
}

void CLoginThread::Cancel() {
    // The code is set before the lock is taken. If ConnectTo holds no descriptor yet, its own
    // check under the lock then finds the cancel.
    SetError(kCancelled);
    // Shutting down, not closing: the worker still owns the descriptor and closes it itself once its
    // blocked call has failed, so no descriptor number is ever reused under it.
    std::lock_guard<std::mutex> lock(m_cancelLock);
    if (m_cancelHandle >= 0) {
        shutdown(m_cancelHandle, SD_BOTH);
    }
}

SOCKET CLoginThread::TakeSocket() {
    std::lock_guard<std::mutex> lock(m_cancelLock);
    // The duplicate goes first, so a later Cancel cannot shut down a socket that now belongs to
    // the caller, and the caller's close really ends the connection.
    DropCancelHandle();
    const SOCKET socket = m_connection.TakeSocket();
    return socket == 0 ? INVALID_SOCKET : socket;
}

void CLoginThread::SetError(int code) {
    int expected = kNoError;
    // Stores the code only while none is set. After a cancel (1) the blocked connection fails and
    // reports 2, but the exchange expects 0, finds 1 and leaves it.
    m_errorCode.compare_exchange_strong(expected, code);
}

bool CLoginThread::Cancelled() const {
    return m_errorCode.load() == kCancelled;
}

void CLoginThread::DropCancelHandle() {
    if (m_cancelHandle >= 0) {
        ::close(m_cancelHandle);
        m_cancelHandle = -1;
    }
}

bool CLoginThread::ConnectTo(const std::string& host, int port) {
    // An empty host is never looked up: it would name this machine.
    if (host.empty() || Cancelled()) {
        return false;
    }
    // The connect runs outside m_cancelLock; otherwise Cancel would block the UI thread for as
    // long as the connect takes.
    if (!m_connection.Connect(host.c_str(), LoginServerPort(static_cast<uint32_t>(port)),
                              m_timeouts.connectSeconds)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_cancelLock);
    // A cancel that came while the connect was under way has found no socket to shut down.
    if (Cancelled()) {
        m_connection.Close();
        return false;
    }
    // A second descriptor of the same socket lets Cancel shut it down without racing its close.
    m_cancelHandle = ::dup(static_cast<int>(m_connection.GetSocket()));
    return true;
}

void CLoginThread::CloseConnection() {
    std::lock_guard<std::mutex> lock(m_cancelLock);
    // Both descriptors have to be closed, since the TCP connection lives on while either is open.
    DropCancelHandle();
    m_connection.Close();
}

int CLoginThread::Exchange(const std::string& packet, std::vector<char>* reply, int timeoutSeconds) {
    int error = 0;
    // A failed send returns -1, which callers catch with the same length test as a failed receive.
    if (m_connection.Send(packet.data(), static_cast<int>(packet.size()), &error) <= 0) {
        return -1;
    }
    return m_connection.Recv(reply->data(), static_cast<int>(reply->size()), timeoutSeconds, &error);
}

bool CLoginThread::QueryAccessLayer() {
    if (!ConnectTo(m_accessHost, m_accessPort)) {
        SetError(kAccessLayerFailed);
        CloseConnection();
        return false;
    }
    LbsMsgPack::AccessLayerIPRequest request;
    request.set_username(m_account);
    request.set_password(m_digest);
    const std::string body = SerializeBody(request);
    if (body.empty()) {
        SetError(kAccessLayerFailed);
        CloseConnection();
        return false;
    }
    // Exchange takes its receive limit from the vector's size, so the buffer must be sized and not
    // merely reserved.
    std::vector<char> reply(kAccessReplyBufferBytes, 0);
    const int received = Exchange(BuildPacket(Msg::Access_Layer_IP_Request_v2, request), &reply,
                                  m_timeouts.accessReplySeconds);
    // The answer is already in the buffer, and m_connection has to be free for the login server.
    // The failure path below therefore has nothing left to close.
    CloseConnection();

    PacketHeader header;
    LbsMsgPack::AccessLayerIpResponse answer;
    // The order matters: the length test comes first, so the header is complete before it is read
    // and the body length passed to the parser cannot be negative.
    if (received < static_cast<int>(kPacketHeaderBytes) ||
        !ReadPacketHeader(reply.data(), static_cast<size_t>(received), &header) ||
        header.msgType != Msg::Access_Layer_Ip_Response ||
        !answer.ParseFromArray(reply.data() + kPacketHeaderBytes,
                               received - static_cast<int>(kPacketHeaderBytes)) ||
        !answer.result() || !answer.has_ip() || answer.ip().empty()) {
        SetError(kAccessLayerFailed);
        return false;
    }
    // Stored only after all checks have passed; Login reads its target from these two fields.
    m_loginHost = answer.ip();
    m_loginPort = static_cast<int>(answer.port());
    return true;
}

bool CLoginThread::Login() {
    LoginMsgPack::LoginReq request;
    request.set_username(m_account);
    request.set_password(m_digest);
    request.set_loginstate(Msg::state_online);
    request.set_mode(Msg::login_pc);
    const std::string packet = BuildPacket(Msg::Login_Request_v2, request);

    if (!ConnectTo(m_loginHost, m_loginPort)) {
        SetError(kLoginServerFailed);
        CloseConnection();
        return false;
    }
    std::vector<char> reply(kLoginReplyBufferBytes, 0);
    const int received = Exchange(packet, &reply, m_timeouts.loginReplySeconds);
    PacketHeader header;
    if (received < static_cast<int>(kPacketHeaderBytes) ||
        !ReadPacketHeader(reply.data(), static_cast<size_t>(received), &header) ||
        header.msgType != Msg::Login_Response_v2) {
        SetError(kLoginServerFailed);
        CloseConnection();
        return false;
    }
    LoginMsgPack::LoginResponse answer;
    // The right message type has arrived by now, so an unreadable answer counts as a refusal (4),
    // not as a server failure (3).
    if (!answer.ParseFromArray(reply.data() + kPacketHeaderBytes,
                               received - static_cast<int>(kPacketHeaderBytes)) ||
        !answer.result()) {
        SetError(kRefused);
        CloseConnection();
        return false;
    }
    // Version and download address are recorded before the release test, so they are available
    // even when it ends the sign-in. An answer without a version skips the test.
    if (answer.has_version()) {
        CSignInRecords::Instance().SetServerVersion(answer.version());
        CSignInRecords::Instance().SetDownloadUrl(answer.downurl());
        if (!ReleaseAccepted(answer.version(), kClientVersionText)) {
            SetError(kVersionTooOld);
            CloseConnection();
            return false;
        }
    }
    // A cancel that arrived with the answer still wins: the user no longer wants this sign-in.
    if (Cancelled()) {
        CloseConnection();
        return false;
    }
    CSignInRecords::Instance().SetMyUserInfo(answer.has_userdetail() ? answer.userdetail() : Msg::UserInfo());
    CSignInRecords::Instance().SetMyCompanyInfo(answer.has_compinfo() ? answer.compinfo()
                                                                      : Msg::CompanyInfo());
    return true;
}

unsigned CLoginThread::Run() {
    const bool signedIn = QueryAccessLayer() && Login();
    // Read once, so the success test and the posted code cannot disagree.
    const int code = m_errorCode.load();
    const bool success = signedIn && code == kNoError;
    if (!success) {
        // A cancel that came after the answer leaves no signed-in socket behind for the next run.
        CloseConnection();
    }
    // Posted, not sent: the handler waits in Stop for this thread, so a blocking send would
    // deadlock. Success gives 1 and 0, a refusal 0 and 4; a failure never carries code 0.
    PostMessageW(m_resultWindow, ProgramMessage::kLoginResult, success ? 1 : 0,
                 success ? 0 : (code != kNoError ? code : kLoginServerFailed));
    return 0;
}
