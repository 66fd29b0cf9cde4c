// The window of one conversation with a single person: a colleague or an outside person (kind 0) or a
// web visitor (kind 3). On top of the chat window base it has the peer card, the send step with its
// limits, window shakes, presence tips, blocking of web visitors and the file-transfer panel.
//
// Split by concern: ChatDialog.cpp (life, messages, timers), ChatDialog_Card.cpp (title, cards, head
// pictures, tips), ChatDialog_Send.cpp (sending and shakes), ChatDialog_Notify.cpp (its own control
// events, and the history panel beside the transfer panel).
#pragma once

#include <list>
#include <string>

#include "chat/CConversationWindow.h"
#include "chat/ITransferRowHandler.h"
#include "foundation/CWindowShake.h"
#include "foundation/ObserverImpl.h"
#include "foundation/ProgramMessages.h"

namespace ChatMsgPack {
class ChatMessageInfo;
class FullDuplex_s2c;
}  // namespace ChatMsgPack
namespace WebserverMsgPack {
class TempMessageW2c;
}  // namespace WebserverMsgPack

namespace DuiLib {
class CListUI;
}
namespace google::protobuf {
class Message;
}
class CFileBoxList;
class CTransferSession;

class ChatDialog : public CConversationWindow, public ITransferRowHandler {
public:
    static constexpr const wchar_t* kClassName = L"ChatDialog";
    static constexpr const wchar_t* kSkinFile = L"chatbox.xml";

    ChatDialog(int peerId, int kind, CSessionData& session, COperatorApp& sender);
    ~ChatDialog() override;

    int PeerId() const { return m_peerId; }
    int Kind() const { return m_kind; }

    // A received chat message of this conversation: flash when not in front, then show it.
    void OnChatMessage(const ChatMsgPack::ChatMessageInfo& msg);
    // A web visitor's message: flash when not in front, then show it.
    void OnTempMessage(const WebserverMsgPack::TempMessageW2c& msg);
    // File transfer (ChatDialog_Transfer.cpp): a peer signal of this conversation; offering files (an
    // empty list opens the file chooser); the file chooser; a row's cancel (1139); the library's reports.
    void OnDuplexMessage(const ChatMsgPack::FullDuplex_s2c& msg);
    void SendFiles(const std::list<std::wstring>& paths);
    void ChooseAndSendFile();
    void OnCancelItem(int taskId);
    void OnTransferReport(UINT message, WPARAM wParam, LPARAM lParam);
    // Dropped paths in order, up to the first that is a directory, cannot be read or is too long.
    static std::list<std::wstring> DroppedPaths(const std::list<std::wstring>& dropped);
    CFileBoxList* Transfers() const;
    void OnRowToOffline(CTransferSession& node) override;
    void OnRowToOnline(CTransferSession& node) override;
    void OnRowAccept(CTransferSession& node, bool saveAs) override;

    // After every change of the file-transfer list: the transfer panel shows while it has items, and
    // the window's width follows the panel that replaced another.
    void OnTransferListChanged();

    // The send step of "sendbtn" and the send key; the shake of "shockbtn".
    void SendInput() override;
    void SendShake();

    // The font bar's change bits since the window opened.
    int FontChangedBits() const { return m_fontChangedBits; }

protected:
    LPCTSTR GetWindowClassName() const override;
    DuiLib::CDuiString GetSkinFile() override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void OnFinalMessage(HWND hWnd) override;
    int ConversationId() const override { return m_peerId; }
    int ConversationKind() const override { return m_kind; }
    void CloseWindow() override;
    void ShowHistoryPanel() override;
    void HideHistoryPanel() override;
    int RightPartWidthPx() const override;
    LPARAM ManagerPickKind() const override;
    // The screenshot menu opens at the cursor.
    POINT ScreenShotMenuPoint(const DuiLib::TNotifyUI& msg) override;

private:
    // ChatDialog.cpp
    void OnWindowInit();
    void BindControls();
    void OnTimer(UINT_PTR id);
    void DeliverPending();
    void StartShakeMotion();
    void StepShakeMotion();
    // ChatDialog_Transfer.cpp
    void OfferOnline(CTransferSession& node, bool colleague);
    CTransferSession* AddOffer(const std::string& key, const std::string& fileName, uint64_t size, int mode);
    void StartP2pReceive(CTransferSession& node);
    bool RemoveOfferWithNotice(const std::string& key, const std::wstring& before, const std::wstring& after);
    void ReceivedFileDone(CTransferSession& node);
    void CancelAllTransfers();
    void OnTcpOffer(const google::protobuf::Message& message);
    void OnTcpOfferFailed(const google::protobuf::Message& message);
    void OnP2pOffer(const google::protobuf::Message& message);
    void OnP2pStart(const google::protobuf::Message& message);
    void OnRelayOffer(const google::protobuf::Message& message);
    void OnRelayFailed(const google::protobuf::Message& message);
    void OnPeerCancelledSending(const google::protobuf::Message& message);
    void OnPeerCancelledReceiving(const google::protobuf::Message& message);
    void OnOfflineOffer(const google::protobuf::Message& message);
    void OnOfflineReceived(const google::protobuf::Message& message);
    void OnPeerWentOffline(const google::protobuf::Message& message);
    // ChatDialog_Card.cpp
    void ShowTitle();
    void FillMemberCard(bool askServer);
    void FillStoredCard(bool askServer);
    void FillVisitorCard();
    void ShowOwnHead();
    void ShowHeadPicture(const std::string& iconUtf8, bool peer);
    void OnHeadDownloaded(WPARAM cookie, LPARAM success);
    void ShowTip(const std::wstring& text);
    void OnMemberChanged(int memId);
    void OnVisitorStateChanged(int visitorId);
    void OnVisitorBlocked(int visitorId, int result);
    std::wstring PeerName() const;
    // ChatDialog_Send.cpp
    void SendMarkup(const std::wstring& markup, const std::string& msgId);
    void PlayReceivedShake();
    // ChatDialog_Notify.cpp
    void OnClick(DuiLib::TNotifyUI& msg);
    void ConfirmBlock(int type);
    bool HasTransfers() const;

    int m_peerId;
    int m_kind;
    int m_nextTaskId = 1;
    DWORD m_lastShakeSent = 0;
    bool m_shakeSent = false;
    std::wstring m_peerHeadPath;
    std::wstring m_ownHeadPath;
    // The received shake in motion: the corner it started from and the next move of the path.
    CWindowShake m_shake;
    bool m_loadingFontBar = false;

    DuiLib::CControlUI* m_fontBtn = nullptr;
    DuiLib::CControlUI* m_imageBtn = nullptr;
    DuiLib::CControlUI* m_sendPicBtn = nullptr;
    DuiLib::CControlUI* m_screenShotBtn = nullptr;
    DuiLib::CControlUI* m_shockBtn = nullptr;
    DuiLib::CControlUI* m_sendMenuBtn = nullptr;
    DuiLib::CControlUI* m_fileLayout = nullptr;
    DuiLib::CListUI* m_fileList = nullptr;
    DuiLib::CControlUI* m_memName = nullptr;
    DuiLib::CControlUI* m_hisHead = nullptr;
    DuiLib::CControlUI* m_myHead = nullptr;
    DuiLib::CControlUI* m_tel = nullptr;
    DuiLib::CControlUI* m_phone = nullptr;
    DuiLib::CControlUI* m_email = nullptr;
    DuiLib::CControlUI* m_description = nullptr;
    DuiLib::CControlUI* m_layoutDesc = nullptr;
    DuiLib::CControlUI* m_createGroupBtn = nullptr;
    DuiLib::CControlUI* m_sendMailBtn = nullptr;
    DuiLib::CControlUI* m_sendFileBtn = nullptr;
    DuiLib::CControlUI* m_layoutTip = nullptr;
    DuiLib::CControlUI* m_tipText = nullptr;
    DuiLib::CControlUI* m_shieldTempBtn = nullptr;
    DuiLib::CControlUI* m_shieldIpBtn = nullptr;
};
