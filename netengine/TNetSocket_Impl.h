// The engine object: one framed connection, a receive thread that queues whole frames in a pool of 200
// buffers, and a hidden window on the attaching thread whose procedure hands the frames, a receive error
// or the peer's close to the registered parsers on that thread.
#pragma once

#include <atomic>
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
    static constexpr int kPoolStopped = -2;
    // A burst of frames is posted at least this often.
    static constexpr int kFramesPerPost = 64;
    static constexpr int64_t kBytesPerPost = 1024 * 1024;

    int RecvThread();
    // One whole frame into a full-to-be pool buffer: its length, 0 when the peer closed, -1 with the
    // error, or kPoolStopped.
    int ReceiveFrame(netcommon::TBuffer** frame, int* error);
    // Hands at most that many queued frames to the parsers, in order.
    void DeliverFrames(int most);
    // On the receive thread: tells the owner's thread of the frames queued since the last post. Run
    // before every wait of that thread (for the peer or for a free buffer) and at its end, so a frame
    // is held back only while the frames behind it are already there to be read.
    void PostFrames();
    static void PostFramesBeforeWait(void* engine);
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
    std::atomic<bool> framePosted{false};  // a kMsgFrameQueued is on its way for the queued frames
    int unpostedFrames = 0;                // receive thread only
    int64_t unpostedBytes = 0;
};
