#include "netengine/TNetSocket_Impl.h"

#include <new>
#include <memory>

#include "foundation/CAutoMutex.h"
#include "netengine/Log.h"
#include "netengine/NetFrame.h"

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
}

int TNetSocket_Impl::RecvThread() {
    netcommon::Log* log = GetNetLog();
    std::unique_ptr<char[]> frame(new (std::nothrow) char[netframe::kMaxCommandBytes]);
    if (frame == nullptr) {
        // Without its receive buffer the connection cannot be read; the owner is told as of any failure.
        LogPrintf(log, "Recv Thread Error!(error:%d)\r\n", static_cast<int>(ERROR_NOT_ENOUGH_MEMORY));
        PostMessageW(hiddenWindow, kMsgRecvError, 0, static_cast<LPARAM>(ERROR_NOT_ENOUGH_MEMORY));
        LogPrintf(log, "Recv Thread exit!\r\n");
        return 0;
    }
    while (WaitForSingleObject(threadStopEvent, 0) != WAIT_OBJECT_0) {
        int error = 0;
        int n = framer.Recv(frame.get(), static_cast<int>(netframe::kMaxCommandBytes), &error);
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
        TBuffer* buffer = recvPool.GetFreeBuffer(INFINITE);
        if (buffer == nullptr) {
            continue;  // the pool was stopped: the frame is dropped
        }
        LogPrintf(log, "------Recv Data len = %d", n);
        if (buffer->SetData(frame.get(), static_cast<uint32_t>(n))) {
            recvPool.PutFullBuffer(buffer);
            PostMessageW(hiddenWindow, kMsgFrameQueued, 0, 0);
        } else {
            recvPool.PutFreeBuffer(buffer);
        }
    }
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
            TBuffer* buffer = recvPool.GetFullBuffer(0);
            if (buffer != nullptr) {
                const char* data = reinterpret_cast<const char*>(buffer->GetData());
                int length = static_cast<int>(buffer->GetLength());
                for (INetParser* parser : parsers) {
                    if (parser->OnRecv(data, length) != 0) {
                        break;
                    }
                }
                recvPool.PutFreeBuffer(buffer);
            }
            return 0;
        }
        case kMsgRecvError: {
            CAutoMutex guard(&parserLock);
            for (INetParser* parser : parsers) {
                parser->OnError(static_cast<int>(lParam), 0);
            }
            return 0;
        }
        case kMsgPeerClosed: {
            CAutoMutex guard(&parserLock);
            for (INetParser* parser : parsers) {
                parser->OnClose();
            }
            return 0;
        }
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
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
