/*
 * Routes received packets to their handlers, either directly inside OnRecv or later from the main
 * window's message queue. For a deferred row OnRecv posts a heap packet, and RunDeferred takes it
 * back and runs the same kind of handler call. Each path builds a short-lived ReceiveContext, so
 * the parser keeps nothing from one packet to the next.
 */
#include "core/wire/CParserApp.h"

#include <cstdio>
#include <memory>

#include "core/wire/COperatorApp.h"
#include "core/session/CSessionData.h"
#include "core/wire/ReceiveHandlers.h"
#include "core/wire/ReceiveTable.h"
#include "proto/PacketHeader.h"
#include "foundation/ProgramMessages.h"

namespace {

// Belongs to the posted message that carries its address: OnRecv allocates it, and RunDeferred
// frees it.
struct DeferredPacket {
    const ReceiveRow* row;  // rows are static
    std::string body;
};

}  // namespace

TipSwitches& CParserApp::Tips() {
    // One set for the whole process, so the switches outlive the parser that is replaced with each
    // engine.
    static TipSwitches tips;
    return tips;
}

void CParserApp::SetTipsFromConfig(const CClientConfig& config) {
    TipSwitches& on = Tips();
    on.LoginTip = config.loginTip;
    on.NotifyTip = config.bulletinTip;
    on.OfflineFileTip = config.offlineFileTip;
    on.XunjiaTip = config.inquiryTip;
    on.BaojiaTip = config.quotationTip;
    on.AudioTip = config.sound;
    on.RaveltoTip = config.qqPurchaseTip;
    on.ClickTip = config.visitorClickTip;
}

const TipSwitches& ReceiveContext::Tips() const {
    return CParserApp::Tips();
}

void ReceiveContext::PostAndBroadcast(UINT message, WPARAM wParam, LPARAM lParam) const {
    PostToMain(message, wParam, lParam);
}

void ReceiveContext::PostToMain(UINT message, WPARAM wParam, LPARAM lParam) const {
    // Given a null window, PostMessageW would post to the calling thread's own queue instead of
    // failing.
    if (mainWindow) {
        PostMessageW(mainWindow, message, wParam, lParam);
    }
}

CParserApp::CParserApp(COperatorApp& sender, CSessionData& session, HWND mainWindow, MainWindowCalls* window)
    : m_sender(sender),
      m_session(session),
      m_mainWindow(mainWindow),
      m_window(window),
      m_findRow(&ReceiveTable::Find) {}

int CParserApp::OnRecv(const char* data, int len) {
    PacketHeader header;
    // Too short to hold a header: nothing to acknowledge and nothing to read.
    if (len < 0 || !ReadPacketHeader(data, static_cast<size_t>(len), &header)) {
        return 1;
    }
    // The explicit length keeps zero bytes inside the body; a packet that is only a header gives
    // an empty body, which is still routed.
    std::string body(data + kPacketHeaderBytes, static_cast<size_t>(len) - kPacketHeaderBytes);
    // The receipt goes out before the type is even looked at, for every type and whatever becomes of
    // the body: the server counts the packet delivered on this acknowledgement alone.
    if (header.receiptId != 0) {
        m_sender.SendReceipt(static_cast<int>(header.receiptId));
    }
    const int code = static_cast<int>(header.msgType);
    const ReceiveRow* row = m_findRow(code);
    if (!row) {
        printf("recv unknow msg id = %d", code);
        fflush(stdout);
        return 1;
    }
    // A row without a handler marks a known type that is dropped without the log line an unknown
    // one gets.
    if (!row->handler) {
        return 1;
    }
    if (row->mode == ReceiveRow::kDeferred) {
        auto* packet = new DeferredPacket{row, std::move(body)};
        // When there is no window or the post fails, no message carries the pointer, so it is
        // freed here.
        if (!m_mainWindow || !PostMessageW(m_mainWindow, ProgramMessage::kDeferredReceive, 0,
                                           reinterpret_cast<LPARAM>(packet))) {
            delete packet;
        }
        return 1;
    }
    ReceiveContext context{m_sender, m_session, m_mainWindow, m_window};
    row->handler(context, body);
    return 1;
}

int CParserApp::OnError(int, int) {
    ReportLost();
    return 0;
}

int CParserApp::OnClose() {
    ReportLost();
    return 0;
}

void CParserApp::ReportLost() const {
    ReceiveContext context{m_sender, m_session, m_mainWindow, m_window};
    context.PostAndBroadcast(ProgramMessage::kConnectionLost, 0, 0);
}

void CParserApp::RunDeferred(LPARAM packet, COperatorApp& sender, CSessionData& session, HWND mainWindow,
                             MainWindowCalls* window) {
    // Ownership is taken first, so the packet is freed even if the handler throws; each posted
    // packet may be passed in only once.
    std::unique_ptr<DeferredPacket> owned(reinterpret_cast<DeferredPacket*>(packet));
    if (!owned) {
        return;
    }
    ReceiveContext context{sender, session, mainWindow, window};
    owned->row->handler(context, owned->body);
}
