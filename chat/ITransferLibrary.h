// The file-transfer library as the transfer rows use it: the functions of Drevon by their names. The
// program uses Drevon itself; tests install a recording stand-in. UI thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

class ITransferLibrary {
public:
    using Handle = void*;
    virtual ~ITransferLibrary() = default;

    virtual Handle InitTcpSendTrans(const std::wstring& path, int taskId, HWND window,
                                    const std::wstring& localIp, int& port, const std::string& key) = 0;
    virtual Handle StartTcpRecvTrans(const std::wstring& savePath, const std::wstring& address, int port,
                                     uint64_t size, int taskId, HWND window, const std::string& key) = 0;
    virtual Handle StartP2PSendTrans(const std::string& localIp, const std::string& host, int port,
                                     const std::string& key, const std::wstring& path, int taskId,
                                     HWND window) = 0;
    virtual Handle StartP2PRecvTrans(const std::string& localIp, const std::string& host, int port,
                                     const std::string& key, const std::wstring& savePath, uint64_t size,
                                     int taskId, HWND window) = 0;
    virtual Handle StartFawardSendTrans(const std::wstring& host, int port, const std::string& key,
                                        const std::wstring& path, int taskId, HWND window) = 0;
    virtual Handle StartFawardRecvTrans(const std::wstring& host, int port, const std::string& key,
                                        const std::wstring& savePath, int taskId, HWND window,
                                        uint64_t size) = 0;
    virtual Handle CreateOfflineFileUpSession() = 0;
    virtual int InitOfflineFileUpSession(Handle session, const std::wstring& path, const std::wstring& host,
                                         int port, const std::wstring& page, int taskId, HWND window) = 0;
    virtual bool StartOfflineFileUp(Handle session) = 0;
    virtual Handle CreateOfflineFileDownSession() = 0;
    virtual int InitOfflineFileDownSession(Handle session, const std::wstring& savePath,
                                           const std::wstring& host, int port, const std::wstring& url,
                                           uint64_t size, int taskId, HWND window) = 0;
    virtual bool StartOfflineFileDown(Handle session) = 0;
    virtual int GetUploadUrl(Handle session, char* buffer, int size) = 0;
    virtual void StopOfflineFileUp(Handle session) = 0;
    virtual void StopOfflineFileDown(Handle session) = 0;
    // A receive session that ended: where its file was put (empty when nowhere), and the system's error
    // number when writing it failed here (0 otherwise).
    virtual std::wstring ReceivedPath(Handle session) = 0;
    virtual int ReceiveError(Handle session) = 0;
    // Every kind of session is freed by its own function; the stand-in records which.
    enum Kind { kTcpSend, kTcpRecv, kP2pSend, kP2pRecv, kRelaySend, kRelayRecv, kOfflineUp, kOfflineDown };
    virtual void Destroy(Kind kind, Handle& handle) = 0;

    static void Install(ITransferLibrary* library) { Slot() = library; }
    // The installed library; Drevon unless a test installed another.
    static ITransferLibrary& Installed();

private:
    static ITransferLibrary*& Slot() {
        static ITransferLibrary* library = nullptr;
        return library;
    }
};
