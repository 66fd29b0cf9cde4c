// The record behind one row of the file-transfer list: the data of one transfer and the library
// sessions that move it, one operation per kind of session and one per side to stop them all. Every
// session reports to the owner window with the node's task id. In its empty form it is the list's root.
// UI thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chat/ITransferLibrary.h"

namespace DuiLib {
class CControlUI;
}

class CTransferSession {
public:
    using Handle = ITransferLibrary::Handle;
    static constexpr int kSending = 1;
    static constexpr int kReceiving = 0;
    enum ReceiveMode { kModeTcp = 0, kModeP2p = 1, kModeOffline = 2 };

    // The root form.
    explicit CTransferSession(CTransferSession* parent = nullptr);
    CTransferSession(int taskId, const std::wstring& localPath, const std::wstring& offeredName,
                     int direction, HWND owner, uint64_t size, int peerId);
    // Ends every session still held, the peer-to-peer and relayed ones included, then frees the children.
    ~CTransferSession();
    CTransferSession(const CTransferSession&) = delete;
    CTransferSession& operator=(const CTransferSession&) = delete;

    // Tree.
    void AddChild(CTransferSession* child);
    void RemoveChild(CTransferSession* child);
    CTransferSession* LastDescendant();
    const std::vector<CTransferSession*>& Children() const { return m_children; }
    CTransferSession* Parent() const { return m_parent; }

    // Sessions. The port of the listener, 0 when none opened.
    int OpenTcpSend();
    bool StartTcpReceive();
    void SetTcpSource(const std::wstring& address, int port);
    bool StartP2pSend(const std::string& localIp, const std::string& host, int port);
    bool StartP2pReceive(const std::string& localIp, const std::string& host, int port,
                         const std::string& key);
    bool StartRelaySend(const std::wstring& host, int port);
    bool StartRelayReceive(const std::wstring& host, int port);
    // The upload or download session; null when it could not be created or its initialisation failed.
    Handle StartOfflineUpload();
    Handle StartOfflineDownload();
    int GetUploadUrl(char* buffer, int size);
    void StopSending();
    void StopOfflineUpload() { StopOffline(m_offlineUp, true); }
    void StopReceiving();
    bool HasSendingSession() const;
    // Of the receive that ended: where its file was put (the local path unless that name was taken
    // meanwhile), and the system's error number when writing it failed here, 0 otherwise.
    std::wstring ReceivedPath() const;
    int ReceiveError() const;

    DuiLib::CControlUI* row = nullptr;
    bool expanded = false;
    std::string key;
    int taskId = 0;
    std::wstring localPath;
    std::wstring offeredName;
    std::wstring fileUrl;
    int direction = 0;
    HWND owner = nullptr;
    uint64_t size = 0;
    std::wstring tcpSourceAddress;
    int tcpSourcePort = 0;
    int peerId = 0;
    int receiveMode = kModeTcp;

private:
    void Destroy(ITransferLibrary::Kind kind, Handle& handle);
    Handle ReceiveSession() const;
    void StopOffline(Handle& session, bool upload);

    std::vector<CTransferSession*> m_children;
    CTransferSession* m_parent = nullptr;
    Handle m_offlineUp = nullptr;
    Handle m_offlineDown = nullptr;
    Handle m_tcpSend = nullptr;
    Handle m_tcpRecv = nullptr;
    Handle m_p2pSend = nullptr;
    Handle m_p2pRecv = nullptr;
    Handle m_relaySend = nullptr;
    Handle m_relayRecv = nullptr;
};
