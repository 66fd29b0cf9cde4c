/*
 * Holds the library handles of one transfer, with a separate slot for each route (TCP,
 * peer-to-peer, relay, offline) and direction. The start methods fill a slot from the record's
 * fields, so path, task id, owner and the route's other inputs must be set first. The stop methods
 * empty the slots of one side, and the destructor empties both. Nodes also form a tree in which a
 * parent owns its children. Questions about a finished receive are answered from its handle, so
 * they must come before StopReceiving.
 */
#include "chat/CTransferSession.h"

#include <algorithm>

#include "core/config/CClientConfig.h"

namespace {

ITransferLibrary& Library() {
    return ITransferLibrary::Installed();
}

}  // namespace

// This sets only the link upwards; the parent does not list or own the node until AddChild is
// called on it.
CTransferSession::CTransferSession(CTransferSession* parent) : m_parent(parent) {}

CTransferSession::CTransferSession(int taskId, const std::wstring& localPath, const std::wstring& offeredName,
                                   int direction, HWND owner, uint64_t size, int peerId)
    : taskId(taskId),
      localPath(localPath),
      offeredName(offeredName),
      direction(direction),
      owner(owner),
      size(size),
      peerId(peerId) {}

// A node deleted on its own must first be taken out with RemoveChild, or its parent would later
// delete it a second time.
CTransferSession::~CTransferSession() {
    StopReceiving();
    StopSending();
    for (CTransferSession* child : m_children) {
        delete child;
    }
}

// Ownership passes to this node. A former parent is not told, so the child must not be listed
// elsewhere.
void CTransferSession::AddChild(CTransferSession* child) {
    child->m_parent = this;
    m_children.push_back(child);
}

// The child is only unlisted, not deleted, so freeing it falls to the caller. An unknown child is
// ignored.
void CTransferSession::RemoveChild(CTransferSession* child) {
    const auto found = std::find(m_children.begin(), m_children.end(), child);
    if (found != m_children.end()) {
        m_children.erase(found);
    }
}

// Follows the last child at each level. If A and B are the children and B has a child C, the
// result is C; a node without children returns itself.
CTransferSession* CTransferSession::LastDescendant() {
    CTransferSession* node = this;
    while (!node->m_children.empty()) {
        node = node->m_children.back();
    }
    return node;
}

void CTransferSession::Destroy(ITransferLibrary::Kind kind, Handle& handle) {
    if (handle != nullptr) {
        Library().Destroy(kind, handle);
        // The caller's slot is cleared through the reference, so a repeated stop, such as
        // StopSending followed by the destructor, does nothing.
        handle = nullptr;
    }
}

// An offline session is stopped before it is destroyed. The flag must match the slot, as it picks
// both the stop call and the kind.
void CTransferSession::StopOffline(Handle& session, bool upload) {
    if (session == nullptr) {
        return;
    }
    if (upload) {
        Library().StopOfflineFileUp(session);
    } else {
        Library().StopOfflineFileDown(session);
    }
    Destroy(upload ? ITransferLibrary::kOfflineUp : ITransferLibrary::kOfflineDown, session);
}

int CTransferSession::OpenTcpSend() {
    // A new call replaces the earlier listener.
    Destroy(ITransferLibrary::kTcpSend, m_tcpSend);
    int port = 0;
    m_tcpSend = Library().InitTcpSendTrans(localPath, taskId, owner, CClientConfig::Instance().GetLocalIp(),
                                           port, key);
    return m_tcpSend != nullptr ? port : 0;
}

// SetTcpSource must have stored the sender's address and port before this. An earlier TCP receive
// is dropped first.
bool CTransferSession::StartTcpReceive() {
    Destroy(ITransferLibrary::kTcpRecv, m_tcpRecv);
    m_tcpRecv =
        Library().StartTcpRecvTrans(localPath, tcpSourceAddress, tcpSourcePort, size, taskId, owner, key);
    return m_tcpRecv != nullptr;
}

void CTransferSession::SetTcpSource(const std::wstring& address, int port) {
    tcpSourceAddress = address;
    tcpSourcePort = port;
}

bool CTransferSession::StartP2pSend(const std::string& localIp, const std::string& host, int port) {
    // Unlike the TCP methods, this keeps a session that is already running: a second call returns
    // true and ignores its new arguments.
    if (m_p2pSend == nullptr) {
        m_p2pSend = Library().StartP2PSendTrans(localIp, host, port, key, localPath, taskId, owner);
    }
    return m_p2pSend != nullptr;
}

bool CTransferSession::StartP2pReceive(const std::string& localIp, const std::string& host, int port,
                                       const std::string& transferKey) {
    if (m_p2pRecv == nullptr) {
        // The key comes from the argument; the record's own key is neither used nor changed.
        m_p2pRecv =
            Library().StartP2PRecvTrans(localIp, host, port, transferKey, localPath, size, taskId, owner);
    }
    return m_p2pRecv != nullptr;
}

bool CTransferSession::StartRelaySend(const std::wstring& host, int port) {
    // A running relay session is kept, as with peer-to-peer; a failed start leaves the slot null,
    // so a later call tries again.
    if (m_relaySend == nullptr) {
        m_relaySend = Library().StartFawardSendTrans(host, port, key, localPath, taskId, owner);
    }
    return m_relaySend != nullptr;
}

bool CTransferSession::StartRelayReceive(const std::wstring& host, int port) {
    if (m_relayRecv == nullptr) {
        m_relayRecv = Library().StartFawardRecvTrans(host, port, key, localPath, taskId, owner, size);
    }
    return m_relayRecv != nullptr;
}

// An offline session whose initialisation fails is freed at once: kept, it would never report and never
// be stopped by anyone waiting for its end.
CTransferSession::Handle CTransferSession::StartOfflineUpload() {
    StopOffline(m_offlineUp, true);
    std::wstring host, page;
    int port = 0;
    CClientConfig::Instance().GetFileServer(host, port, page);
    m_offlineUp = Library().CreateOfflineFileUpSession();
    if (m_offlineUp != nullptr) {
        // An initialisation result of 0 means failure, and the start is then not attempted.
        if (Library().InitOfflineFileUpSession(m_offlineUp, localPath, host, port, page, taskId, owner) ==
                0 ||
            !Library().StartOfflineFileUp(m_offlineUp)) {
            // This also sets the slot to null, so the caller gets null for a failed start.
            StopOffline(m_offlineUp, true);
        }
    }
    return m_offlineUp;
}

CTransferSession::Handle CTransferSession::StartOfflineDownload() {
    StopOffline(m_offlineDown, false);
    std::wstring host, page;
    int port = 0;
    CClientConfig::Instance().GetFileServer(host, port, page);
    m_offlineDown = Library().CreateOfflineFileDownSession();
    if (m_offlineDown != nullptr) {
        // Here fileUrl, which must already be set, takes the place that the server page has in the
        // upload.
        if (Library().InitOfflineFileDownSession(m_offlineDown, localPath, host, port, fileUrl, size, taskId,
                                                 owner) == 0 ||
            !Library().StartOfflineFileDown(m_offlineDown)) {
            StopOffline(m_offlineDown, false);
        }
    }
    return m_offlineDown;
}

int CTransferSession::GetUploadUrl(char* buffer, int bufferSize) {
    // Without an upload session the result is 0 and the buffer is left untouched.
    return m_offlineUp != nullptr ? Library().GetUploadUrl(m_offlineUp, buffer, bufferSize) : 0;
}

void CTransferSession::StopSending() {
    Destroy(ITransferLibrary::kTcpSend, m_tcpSend);
    StopOffline(m_offlineUp, true);
    Destroy(ITransferLibrary::kP2pSend, m_p2pSend);
    Destroy(ITransferLibrary::kRelaySend, m_relaySend);
}

void CTransferSession::StopReceiving() {
    Destroy(ITransferLibrary::kTcpRecv, m_tcpRecv);
    StopOffline(m_offlineDown, false);
    Destroy(ITransferLibrary::kP2pRecv, m_p2pRecv);
    Destroy(ITransferLibrary::kRelayRecv, m_relayRecv);
}

CTransferSession::Handle CTransferSession::ReceiveSession() const {
    // The first slot in use wins, in this order, if more than one is filled.
    for (Handle session : {m_tcpRecv, m_p2pRecv, m_relayRecv, m_offlineDown}) {
        if (session != nullptr) {
            return session;
        }
    }
    return nullptr;
}

std::wstring CTransferSession::ReceivedPath() const {
    const Handle session = ReceiveSession();
    const std::wstring path = session != nullptr ? Library().ReceivedPath(session) : std::wstring();
    // The local path also serves when no receive session is held or the library reports no path.
    return path.empty() ? localPath : path;
}

int CTransferSession::ReceiveError() const {
    const Handle session = ReceiveSession();
    // A result of 0 can also mean that no receive session is held any more.
    return session != nullptr ? Library().ReceiveError(session) : 0;
}

bool CTransferSession::HasSendingSession() const {
    return m_tcpSend != nullptr || m_offlineUp != nullptr || m_p2pSend != nullptr || m_relaySend != nullptr;
}
