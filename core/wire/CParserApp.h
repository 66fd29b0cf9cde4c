// The program's receiver of server packets on the signed-in connection: acknowledges receipts, routes
// each packet type to its handler through the receive table, and reports a receive error or the peer's
// close as a lost connection (1125). A new one is registered with every new engine; the engine owns it.
#pragma once

#include <windows.h>

#include <string>

#include "core/config/CClientConfig.h"
#include "netengine/INetParser.h"
#include "foundation/ProgramMessages.h"

class COperatorApp;
class CSessionData;
class MainWindowCalls;
struct ReceiveRow;

// The notification switches the main window loads from the tip settings after sign-in, in the order
// of their columns; until a user's settings row is read they are the configuration's defaults, so a
// user who never saved settings hears the sounds and sees the tips. Handlers read them; the
// dispatcher itself does not. UI thread only.
struct TipSwitches {
    bool LoginTip = CClientConfig::kDefaultLoginTip;  // a colleague comes on line
    bool NotifyTip = CClientConfig::kDefaultBulletinTip;
    bool OfflineFileTip = CClientConfig::kDefaultOfflineFileTip;  // an offline file is offered
    bool XunjiaTip = CClientConfig::kDefaultInquiryTip;           // inquiry pop-ups
    bool BaojiaTip = CClientConfig::kDefaultQuotationTip;         // quotation pop-ups
    bool AudioTip = CClientConfig::kDefaultSound;                 // sounds
    bool RaveltoTip = CClientConfig::kDefaultQqPurchaseTip;       // QQ-sourced purchase pop-ups
    bool ClickTip = CClientConfig::kDefaultVisitorClickTip;       // visitor-click pop-ups
};

class CParserApp : public INetParser {
public:
    static TipSwitches& Tips();
    // The handlers' switches take the configuration's eight, as sign-in loads them and Apply sets them.
    static void SetTipsFromConfig(const CClientConfig& config);

    // window: the main window's direct calls the handlers make; null skips them.
    CParserApp(COperatorApp& sender, CSessionData& session, HWND mainWindow,
               MainWindowCalls* window = nullptr);

    void SetNotifyWindow(HWND window) { m_mainWindow = window; }
    void SetMainWindowCalls(MainWindowCalls* window) { m_window = window; }
    // The table the packets are routed by (ReceiveTable::Find unless replaced, as tests do).
    using RowFinder = const ReceiveRow* (*)(int code);
    void SetRowFinder(RowFinder finder) { m_findRow = finder; }

    int OnRecv(const char* data, int len) override;
    int OnError(int code, int reserved) override;
    int OnClose() override;

    // The main window's handling of ProgramMessage::kDeferredReceive: runs the packet's handler and frees it.
    static void RunDeferred(LPARAM packet, COperatorApp& sender, CSessionData& session, HWND mainWindow,
                            MainWindowCalls* window = nullptr);

private:
    void ReportLost() const;

    COperatorApp& m_sender;
    CSessionData& m_session;
    HWND m_mainWindow;
    MainWindowCalls* m_window;
    RowFinder m_findRow;
};
