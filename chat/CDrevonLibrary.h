// The transfer rows' library: Drevon itself.
#pragma once

#include "chat/ITransferLibrary.h"

// Implements the transfer interface on top of Drevon, for direct TCP, peer-to-peer, forwarded and
// offline transfers. The object has no data members; what ties the calls of one transfer together
// is the handle, which the caller holds from the start or create call until Destroy. Offline
// transfers are made, initialised and started in separate calls, the others in one.
class CDrevonLibrary : public ITransferLibrary {
public:
    // Shared by the whole program and made on first use. Going through it keeps the address rule
    // from being set again by further objects.
    static CDrevonLibrary& Instance();
    // Gives the library the program's rule for the addresses a receiver may connect to.
    CDrevonLibrary();

    // The port is both read and possibly written, so it has to be a variable of the caller.
    Handle InitTcpSendTrans(const std::wstring& path, int taskId, HWND window, const std::wstring& localIp,
                            int& port, const std::string& key) override;
    Handle StartTcpRecvTrans(const std::wstring& savePath, const std::wstring& address, int port,
                             uint64_t size, int taskId, HWND window, const std::string& key) override;
    Handle StartP2PSendTrans(const std::string& localIp, const std::string& host, int port,
                             const std::string& key, const std::wstring& path, int taskId,
                             HWND window) override;
    Handle StartP2PRecvTrans(const std::string& localIp, const std::string& host, int port,
                             const std::string& key, const std::wstring& savePath, uint64_t size, int taskId,
                             HWND window) override;
    Handle StartFawardSendTrans(const std::wstring& host, int port, const std::string& key,
                                const std::wstring& path, int taskId, HWND window) override;
    Handle StartFawardRecvTrans(const std::wstring& host, int port, const std::string& key,
                                const std::wstring& savePath, int taskId, HWND window,
                                uint64_t size) override;
    // The handle is only the beginning: it still needs its init and start calls.
    Handle CreateOfflineFileUpSession() override;
    int InitOfflineFileUpSession(Handle session, const std::wstring& path, const std::wstring& host, int port,
                                 const std::wstring& page, int taskId, HWND window) override;
    bool StartOfflineFileUp(Handle session) override;
    Handle CreateOfflineFileDownSession() override;
    int InitOfflineFileDownSession(Handle session, const std::wstring& savePath, const std::wstring& host,
                                   int port, const std::wstring& url, uint64_t size, int taskId,
                                   HWND window) override;
    bool StartOfflineFileDown(Handle session) override;
    int GetUploadUrl(Handle session, char* buffer, int size) override;
    void StopOfflineFileUp(Handle session) override;
    void StopOfflineFileDown(Handle session) override;
    // Empty when the library reports no path or the path can't be converted.
    std::wstring ReceivedPath(Handle session) override;
    int ReceiveError(Handle session) override;
    // The kind must be the one the handle was made as, since it alone selects the library function
    // that releases it.
    void Destroy(Kind kind, Handle& handle) override;
};
