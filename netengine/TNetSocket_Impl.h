// The engine object: one framed connection, a receive thread that queues whole frames in a pool of 200
// buffers, and a hidden window on the attaching thread whose procedure hands the frames, a receive error
// or the peer's close to the registered parsers on that thread.
#pragma once

#include <list>

#include "netengine/INetSocket.h"
#include "netengine/TBufferPool.h"
#include "netengine/TSocketTcpParser.h"
#include "netengine/TThread.h"

class TNetSocket_Impl : public INetSocket {
public:
    // Posted by the receive thread to the hidden window.
    static constexpr UINT kMsgFrameQueued = WM_USER + 1;
    static constexpr UINT kMsgRecvError = WM_USER + 2;
    static constexpr UINT kMsgPeerClosed = WM_USER + 3;
    static constexpr int kRecvPoolBuffers = 200;

    TNetSocket_Impl();
    ~TNetSocket_Impl() override;

    int Connect(const char* host, int port, int timeoutMs) override;
    void Disconnect() override;
    int Attach(SOCKET socket) override;
    int AddParser(INetParser* parser) override;
    void RemoveParser(INetParser* parser) override;
    int SendCommand(const char* data, int length) override;

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    int RecvThread();
    bool CreateHiddenWindow();
    // Clears what a previous connection left: the stop request and its undelivered frames.
    void PrepareForConnection();

    std::list<INetParser*> parsers;
    netcommon::TBufferPool recvPool;
    netcommon::TThread<TNetSocket_Impl> recvThread;
    netcommon::TSocketTcpParser framer;
    HWND hiddenWindow;
    HANDLE threadStopEvent;
    CRITICAL_SECTION parserLock;
};
