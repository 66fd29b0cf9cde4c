#include "netengine/TNetSocket_Impl.h"

#include "win32/CAutoMutex.h"
#include "netengine/Log.h"
#include "win32/NetFrame.h"

using netcommon::GetNetLog;
using netcommon::LogPrintf;
using netcommon::TBuffer;

namespace {

constexpr const wchar_t* kWindowClassName = L"Net Socket debug console";
constexpr const wchar_t* kWindowTitle = L"Quorim For Debug";
constexpr int kWindowX = 210;
constexpr int kWindowY = 180;
constexpr int kWindowWidth = 400;
constexpr int kWindowHeight = 280;

LRESULT CALLBACK NetSocketWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TNetSocket_Impl* engine = reinterpret_cast<TNetSocket_Impl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (engine != nullptr) {
        return engine->HandleMessage(window, message, wParam, lParam);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

TNetSocket_Impl::TNetSocket_Impl()
    : recvPool(kRecvPoolBuffers, 0),
      hiddenWindow(nullptr),
      threadStopEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    InitializeCriticalSection(&parserLock);
    framer.SetWaitHook(&TNetSocket_Impl::PostFramesBeforeWait, this);
}

TNetSocket_Impl::~TNetSocket_Impl() {
    Disconnect();
    if (hiddenWindow != nullptr) {
        SetWindowLongPtrW(hiddenWindow, GWLP_USERDATA, 0);
        DestroyWindow(hiddenWindow);
        hiddenWindow = nullptr;
    }
    {
        CAutoMutex guard(&parserLock);
        for (INetParser* parser : parsers) {
            parser->Release();
        }
        parsers.clear();
    }
    CloseHandle(threadStopEvent);
    DeleteCriticalSection(&parserLock);
}

int TNetSocket_Impl::SendCommand(const char* data, int length) {
    if (data == nullptr || length == 0 || static_cast<uint32_t>(length) > netframe::kMaxCommandBytes) {
        return 0;
    }
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    unsigned id = bytes[0] | (length > 1 ? static_cast<unsigned>(bytes[1]) << 8 : 0u);
    LogPrintf(GetNetLog(), "------begin send command!(id: 0x0%x, data size:%d)\r\n", id, length);
    return framer.Send(data, length, nullptr) == -1 ? 0 : 1;
}

void TNetSocket_Impl::PrepareForConnection() {
    ResetEvent(threadStopEvent);
    recvPool.ClearStop();
    recvPool.Reset();
}

int TNetSocket_Impl::Attach(SOCKET socket) {
    if (socket == 0 || socket == INVALID_SOCKET) {
        return 0;
    }
    Disconnect();
    PrepareForConnection();

    sockaddr_in peer;
    socklen_t peerSize = sizeof peer;
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0 ||
        !framer.SetSocket(socket)) {
        Disconnect();
        return 0;
    }
    if (CreateHiddenWindow() && recvThread.Start(this, &TNetSocket_Impl::RecvThread)) {
        return 1;
    }
    // The caller still owns the socket after a failed Attach and closes it itself, so the engine must not
    // close it too.
    framer.Detach();
    Disconnect();
    return 0;
}

int TNetSocket_Impl::Connect(const char* host, int port, int timeoutMs) {
    if (host == nullptr) {
        return 0;
    }
    Disconnect();
    PrepareForConnection();
    if (CreateHiddenWindow() && framer.Connect(host, port, timeoutMs) &&
        recvThread.Start(this, &TNetSocket_Impl::RecvThread)) {
        return 1;
    }
    Disconnect();
    return 0;
}

void TNetSocket_Impl::Disconnect() {
    if (framer.HasSocket()) {
        LogPrintf(GetNetLog(), "Quorim Active Disconnect!\r\n");
    }
    SetEvent(threadStopEvent);
    // Shutting the socket down is what wakes a blocked receive here; the descriptor is closed only
    // after the thread has ended, so the thread never reads a descriptor that was reused meanwhile.
    framer.Shutdown();
    recvPool.SetStop();
    recvThread.Stop();
    framer.Close();
    if (hiddenWindow != nullptr) {
        MSG pending;
        for (UINT message : {kMsgFrameQueued, kMsgRecvError, kMsgPeerClosed}) {
            while (PeekMessageW(&pending, hiddenWindow, message, message, PM_REMOVE)) {
            }
        }
    }
    framePosted = false;
}

int TNetSocket_Impl::ReceiveFrame(TBuffer** frame, int* error) {
    uint32_t length = 0;
    int n = framer.RecvHeader(&length, error);
    if (n <= 0) {
        return n;
    }
    if (length > netframe::kMaxCommandBytes) {
        *error = netframe::kErrorFrameTooLarge;
        return -1;
    }
    if (length == 0) {
        return 0;  // an empty frame ends the receive like a close by the peer
    }
    // The payload is read straight into a pool buffer, so the socket's copy is the only one; waiting
    // for a free buffer holds the stream back as before.
    TBuffer* buffer = recvPool.GetFreeBuffer(0);
    if (buffer == nullptr) {
        PostFrames();  // the owner's thread frees buffers only for frames it knows of
        buffer = recvPool.GetFreeBuffer(INFINITE);
    }
    if (buffer == nullptr) {
        return kPoolStopped;
    }
    if (!buffer->Reserve(length)) {
        recvPool.PutFreeBuffer(buffer);
        *error = static_cast<int>(ERROR_NOT_ENOUGH_MEMORY);
        return -1;
    }
    n = framer.RecvPayload(reinterpret_cast<char*>(buffer->GetData()), length, error);
    if (n <= 0) {
        recvPool.PutFreeBuffer(buffer);
        return n;
    }
    buffer->SetLength(length);
    *frame = buffer;
    return n;
}

void TNetSocket_Impl::PostFrames() {
    if (unpostedFrames == 0) {
        return;
    }
    unpostedFrames = 0;
    unpostedBytes = 0;
    // One post stands for every frame queued until the owner's thread takes them.
    if (!framePosted.exchange(true)) {
        PostMessageW(hiddenWindow, kMsgFrameQueued, 0, 0);
    }
}

void TNetSocket_Impl::PostFramesBeforeWait(void* engine) {
    static_cast<TNetSocket_Impl*>(engine)->PostFrames();
}

int TNetSocket_Impl::RecvThread() {
    netcommon::Log* log = GetNetLog();
    unpostedFrames = 0;
    unpostedBytes = 0;
    while (WaitForSingleObject(threadStopEvent, 0) != WAIT_OBJECT_0) {
        int error = 0;
        TBuffer* buffer = nullptr;
        int n = ReceiveFrame(&buffer, &error);
        if (n == kPoolStopped) {
            continue;  // the frame is dropped; the stop ends the loop
        }
        if (n <= 0) {
            PostFrames();  // the frames before the end go first
        }
        if (n == -1) {
            LogPrintf(log, "Recv Thread Error!(error:%d)\r\n", error);
            PostMessageW(hiddenWindow, kMsgRecvError, 0, static_cast<LPARAM>(error));
            break;
        }
        if (n == 0) {
            LogPrintf(log, "Recv Thread Error!(Server graceful close socket)\r\n");
            PostMessageW(hiddenWindow, kMsgPeerClosed, 0, 0);
            break;
        }
        LogPrintf(log, "------Recv Data len = %d", n);
        recvPool.PutFullBuffer(buffer);
        // A burst of frames that have arrived already is posted once every few frames; frames are
        // never left unposted while this thread waits (see PostFrames).
        unpostedBytes += n;
        if (++unpostedFrames >= kFramesPerPost || unpostedBytes >= kBytesPerPost) {
            PostFrames();
        }
    }
    PostFrames();
    LogPrintf(log, "Recv Thread exit!\r\n");
    return 0;
}

bool TNetSocket_Impl::CreateHiddenWindow() {
    if (hiddenWindow != nullptr && IsWindow(hiddenWindow)) {
        return true;
    }
    // No DllMain here: the library finds its own module handle from an address inside it.
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&NetSocketWndProc), &module);
    WNDCLASSW windowClass = {};
    windowClass.style = CS_CLASSDC;
    windowClass.lpfnWndProc = NetSocketWndProc;
    windowClass.hInstance = module;
    windowClass.lpszClassName = kWindowClassName;
    RegisterClassW(&windowClass);  // fails harmlessly when another engine registered it already

    hiddenWindow =
        CreateWindowExW(0, kWindowClassName, kWindowTitle, WS_POPUP | WS_CAPTION | WS_THICKFRAME, kWindowX,
                        kWindowY, kWindowWidth, kWindowHeight, nullptr, nullptr, module, nullptr);
    if (hiddenWindow == nullptr) {
        return false;
    }
    SetWindowLongPtrW(hiddenWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
}

LRESULT TNetSocket_Impl::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kMsgFrameQueued: {
            CAutoMutex guard(&parserLock);
            // While the frames are handed out the receive thread posts no more; frames it queues
            // meanwhile are seen below and get one post for all of them.
            DeliverFrames(kRecvPoolBuffers);
            framePosted = false;
            if (recvPool.HasFullBuffers() && !framePosted.exchange(true)) {
                PostMessageW(window, kMsgFrameQueued, 0, 0);
            }
            return 0;
        }
        case kMsgRecvError: {
            CAutoMutex guard(&parserLock);
            DeliverFrames(kRecvPoolBuffers);  // the receive has ended: the frames before the error
            for (INetParser* parser : parsers) {
                parser->OnError(static_cast<int>(lParam), 0);
            }
            return 0;
        }
        case kMsgPeerClosed: {
            CAutoMutex guard(&parserLock);
            DeliverFrames(kRecvPoolBuffers);
            for (INetParser* parser : parsers) {
                parser->OnClose();
            }
            return 0;
        }
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

void TNetSocket_Impl::DeliverFrames(int most) {
    // Handled buffers go back a few at a time: giving each back at once would wake a receive thread
    // that waits for one for every frame, and the two threads would take turns frame by frame.
    constexpr int kReturnBatch = 16;
    TBuffer* handled[kReturnBatch];
    int held = 0;
    for (int i = 0; i < most; ++i) {
        TBuffer* buffer = recvPool.GetFullBuffer(0);
        if (buffer == nullptr) {
            break;
        }
        const char* data = reinterpret_cast<const char*>(buffer->GetData());
        int length = static_cast<int>(buffer->GetLength());
        for (INetParser* parser : parsers) {
            if (parser->OnRecv(data, length) != 0) {
                break;
            }
        }
        handled[held++] = buffer;
        if (held == kReturnBatch) {
            recvPool.PutFreeBuffers(handled, held);
            held = 0;
        }
    }
    recvPool.PutFreeBuffers(handled, held);
}

int TNetSocket_Impl::AddParser(INetParser* parser) {
    if (parser == nullptr) {
        return 0;
    }
    CAutoMutex guard(&parserLock);
    for (auto it = parsers.begin(); it != parsers.end(); ++it) {
        if (*it == parser) {
            parsers.erase(it);
            // Each registration hands over one reference, so the earlier one is dropped; but a caller that
            // registers again without adding a reference would see its parser freed under the new entry.
            if (parser->GetRefCount() > 1) {
                parser->Release();
            }
            break;
        }
    }
    parsers.push_back(parser);
    return 1;
}

void TNetSocket_Impl::RemoveParser(INetParser* parser) {
    if (parser == nullptr) {
        return;
    }
    CAutoMutex guard(&parserLock);
    for (auto it = parsers.begin(); it != parsers.end(); ++it) {
        if (*it == parser) {
            parsers.erase(it);
            parser->Release();
            return;
        }
    }
}
