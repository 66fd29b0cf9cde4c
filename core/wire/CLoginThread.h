// The sign-in worker: asks the access layer which login server to use, then signs in there over a
// blocking connection that stays open on success, so the engine takes over the very socket the login
// answer came on. One 1124 per run reports the result to the main window.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include <windows.h>

#include "foundation/CThread.h"
#include "foundation/TSocketTcpParser.h"
#include "foundation/ProgramMessages.h"

class CLoginThread : public CThread {
public:
    // The lParam of the result message. The first error of a run wins.
    enum ErrorCode {
        kNoError = 0,
        kCancelled = 1,
        kAccessLayerFailed = 2,
        kLoginServerFailed = 3,
        kRefused = 4,
        kVersionTooOld = 5,
    };

    static constexpr int kConnectTimeoutSeconds = 30;
    static constexpr int kAccessReplyTimeoutSeconds = 15;
    static constexpr int kLoginReplyTimeoutSeconds = 35;
    static constexpr int kAccessReplyBufferBytes = 1024;
    static constexpr int kLoginReplyBufferBytes = 10000;

    // Waits of one run; tests shorten them.
    struct Timeouts {
        int connectSeconds = kConnectTimeoutSeconds;
        int accessReplySeconds = kAccessReplyTimeoutSeconds;
        int loginReplySeconds = kLoginReplyTimeoutSeconds;
    };

    CLoginThread();
    ~CLoginThread() override;

    void SetServer(const std::string& host, int port, HWND resultWindow);
    void SetAccount(const std::string& account, const std::string& digest);
    void SetTimeouts(const Timeouts& timeouts) { m_timeouts = timeouts; }

    int Start() override;
    // Waits for the run to end (the main window calls it first thing when 1124 arrives).
    virtual void Stop();
    void Join() override;
    // From the UI thread during a run: the blocked call fails, and the run reports code 1.
    void Cancel();
    // The signed-in socket, forgotten here so that reusing or destroying the worker leaves it open.
    SOCKET TakeSocket();
    unsigned Run() override;

    int GetErrorCode() const { return m_errorCode.load(); }
    const std::string& GetAccount() const { return m_account; }
    const std::string& GetLoginServerHost() const { return m_loginHost; }
    int GetLoginServerPort() const { return m_loginPort; }

private:
    bool QueryAccessLayer();
    bool Login();
    void SetError(int code);
    bool Cancelled() const;
    // After the connect, the cancel lock either sees the cancel or hands Cancel a descriptor to shut.
    bool ConnectTo(const std::string& host, int port);
    void CloseConnection();
    void DropCancelHandle();  // under m_cancelLock
    // Sends one frame and receives one into the reply buffer: the payload length, or 0 or -1.
    int Exchange(const std::string& packet, std::vector<char>* reply, int timeoutSeconds);

    std::string m_loginHost;
    int m_loginPort = 0;
    std::string m_accessHost;
    int m_accessPort = 0;
    HWND m_resultWindow = nullptr;
    std::string m_account;
    std::string m_digest;
    TSocketTcpParser m_connection;
    std::atomic<int> m_errorCode{0};
    Timeouts m_timeouts;
    std::mutex m_cancelLock;
    int m_cancelHandle = -1;  // a duplicate of the connection's descriptor while one is open
};
