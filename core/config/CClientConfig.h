// The client's working settings in memory: the chat font, the server endpoints of the server file,
// the local folders and address of the signed-in connection, the per-user options and the hot-key
// texts. One process-wide object; its owners read and write the fields in place, on the UI thread only
// (the functions check it). A worker is handed a copy of the values it needs.
#pragma once

#include <string>

#include "ChatMsg.pb.h"

class CClientConfig {
public:
    static constexpr int kDefaultIdleMinutes = 15;
    // The eight notification switches of a user with no stored tip settings, in their column order.
    static constexpr bool kDefaultLoginTip = false;
    static constexpr bool kDefaultBulletinTip = true;
    static constexpr bool kDefaultOfflineFileTip = true;
    static constexpr bool kDefaultInquiryTip = true;
    static constexpr bool kDefaultQuotationTip = true;
    static constexpr bool kDefaultSound = true;
    static constexpr bool kDefaultQqPurchaseTip = true;
    static constexpr bool kDefaultVisitorClickTip = true;

    CClientConfig();
    ~CClientConfig();

    static CClientConfig& Instance();

    void SetFileServer(const std::wstring& host, int port, const std::wstring& page);
    void GetFileServer(std::wstring& host, int& port, std::wstring& page) const;
    void SetImageServer(const std::wstring& host, int port, const std::wstring& page);
    void GetImageServer(std::wstring& host, int& port, std::wstring& page) const;
    void SetP2pServer(const std::wstring& host, int p2pPort, int relayPort);
    void GetP2pServer(std::wstring& host, int& p2pPort, int& relayPort) const;
    std::wstring GetLocalIp() const;

    // The user's font for the input box and every sent chat message.
    ChatMsgPack::TxtFontAttr chatFont;
    // Fixed after construction: text written without the sender's font.
    ChatMsgPack::TxtFontAttr plainFont;

    std::wstring fileServerHost;
    int fileServerPort = 0;
    std::wstring fileServerPage;
    std::wstring imageServerHost;
    int imageServerPort = 0;
    std::wstring imageServerPage;
    std::wstring localIp;
    std::wstring receivedFilesFolder;
    std::wstring picturesFolder;
    std::wstring voiceFolder;
    std::wstring p2pServerHost;
    int p2pPort = 0;
    int relayPort = 0;

    bool autoStart = false;
    int idleMinutes = kDefaultIdleMinutes;  // 0: no automatic away
    bool closeHides = true;                 // the close button hides to the tray rather than exits
    int showMainHotKeyOn = 1;               // hot key 598
    int captureHotKeyOn = 1;                // hot key 600
    int nextMessageHotKeyOn = 1;            // hot key 599
    std::wstring showMainHotKey = L"Ctrl + W";
    std::wstring captureHotKey = L"Ctrl + Alt + A";
    std::wstring nextMessageHotKey = L"Ctrl + Q";
    bool loginTip = kDefaultLoginTip;
    bool bulletinTip = kDefaultBulletinTip;
    bool offlineFileTip = kDefaultOfflineFileTip;
    bool inquiryTip = kDefaultInquiryTip;
    bool quotationTip = kDefaultQuotationTip;
    bool sound = kDefaultSound;
    bool qqPurchaseTip = kDefaultQqPurchaseTip;
    bool visitorClickTip = kDefaultVisitorClickTip;
    bool localMail = true;
    std::wstring localMailProgram;
    std::wstring webMailPage = L"http://";
    // The maker's web site (About), the web service whose pages the program opens (feedback) and the
    // web ERP that documents to print are fetched from (empty: the web service's ERP host, the one
    // the stock page itself comes from).
    std::wstring makerWebsite = L"https://korvane.example/";
    std::wstring webServiceBase = L"https://service.korvane.example/";
    std::wstring webErpBase;
    std::wstring lastSearchText;
    int captureHidesWindow = 0;
    int enterSends = 0;  // 0: Ctrl+Enter sends
    int showLunarDates = 1;
    int schedulesAtSignIn = 1;

private:
    CClientConfig(const CClientConfig&) = delete;
    CClientConfig& operator=(const CClientConfig&) = delete;
};
