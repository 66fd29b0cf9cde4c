#include "core/wire/COperatorApp.h"

#include <google/protobuf/message_lite.h>

#include "ChatMsg.pb.h"
#include "core/session/CSessionData.h"
#include "win32/CAutoMutex.h"
#include "win32/NetFrame.h"
#include "proto/PacketHeader.h"
#include "foundation/ProgramMessages.h"

COperatorApp& COperatorApp::Instance() {
    static COperatorApp instance(CSessionData::Instance());
    return instance;
}

COperatorApp::COperatorApp() : COperatorApp(CSessionData::Instance()) {}

// Buffers start empty and grow to the largest packet each has carried.
COperatorApp::COperatorApp(const CSessionData& session)
    : CThread(L"COperatorApp"), TBufferPool(kQueueBuffers, 0), m_session(session) {
    InitializeCriticalSection(&m_lock);
}

COperatorApp::~COperatorApp() {
    // The sender thread must be gone before the pool it reads from is destroyed.
    Stop();
    Close();
    {
        CAutoMutex lock(&m_lock);
        if (m_engine) {
            m_engine->Release();
            m_engine = nullptr;
        }
    }
    DeleteCriticalSection(&m_lock);
}

bool COperatorApp::Send(int msgType, const google::protobuf::MessageLite& body) {
    return Queue(BuildPacket(static_cast<uint32_t>(msgType), body));
}

int COperatorApp::SendReceipt(int receiptId) {
    return Queue(BuildReceiptPacket(static_cast<uint32_t>(receiptId))) ? 1 : 0;
}

bool COperatorApp::Queue(const std::string& packet) {
    if (m_stopped.load() || packet.size() > netframe::kMaxCommandBytes) {
        return false;
    }
    TBuffer* buffer = GetFreeBuffer(m_freeBufferWaitMs.load());
    if (!buffer) {
        return false;  // stopped, or the sender thread has not freed a buffer in time
    }
    if (!buffer->SetData(packet.data(), static_cast<unsigned int>(packet.size()))) {
        PutFreeBuffer(buffer);
        return false;
    }
    PutFullBuffer(buffer);
    return true;
}

void COperatorApp::SetEngine(INetSocket* engine) {
    CAutoMutex lock(&m_lock);
    if (m_engine) {
        m_engine->Release();
    }
    m_engine = engine;
    m_lossReported = false;
}

void COperatorApp::Close() {
    CAutoMutex lock(&m_lock);
    if (m_engine) {
        m_engine->Disconnect();
        // Whoever closed it knows the connection is gone; packets still queued for it fail quietly.
        m_lossReported = true;
    }
}

void COperatorApp::Stop() {
    m_stopped.store(true);
    SetStopEvent();
    Join();
}

unsigned COperatorApp::Run() {
    for (;;) {
        TBuffer* buffer = GetFullBuffer(INFINITE);
        if (!buffer) {
            return 0;  // the stop event wins over queued packets
        }
        SendToEngine(reinterpret_cast<const char*>(buffer->GetData()), static_cast<int>(buffer->GetLength()));
        PutFreeBuffer(buffer);
    }
}

int COperatorApp::SendToEngine(const char* data, int length) {
    CAutoMutex lock(&m_lock);
    if (!m_engine) {
        return 0;
    }
    int sent = m_engine->SendCommand(data, length);
    if (sent == 0 && !m_lossReported) {
        m_lossReported = true;
        // Posted, never broadcast from here: observers live on the UI thread, which the main window
        // reaches when it handles this message.
        HWND window = m_notifyWindow.load();
        if (window) {
            PostMessageW(window, ProgramMessage::kConnectionLost, 0, 0);
        }
    }
    return sent;
}

void COperatorApp::SetServerClock(std::function<int64_t()> clock) {
    m_serverClock = std::move(clock);
}

int64_t COperatorApp::ServerNow() const {
    return m_serverClock ? m_serverClock() : static_cast<int64_t>(time(nullptr));
}

void COperatorApp::SetChatFont(const ChatMsgPack::TxtFontAttr& font) {
    m_chatFont = font.SerializePartialAsString();
}
