// File transfer in a one-to-one conversation: offering files, the peer signals 101 to 112, the
// library's reports, the row buttons and cancelling. Every item is one node of the transfer list; the
// two clients try the direct path (colleagues only), then peer to peer, then the relay, and the sender
// may move a file to the file server at any time.
#include <sys/stat.h>

#include <duilib/UIManager.h>

#include "ChatMsg.pb.h"
#include "DuplexMsg.pb.h"
#include "chat/CFileBoxList.h"
#include "chat/ChatDialog.h"
#include "chat/TransferRules.h"
#include "core/config/CClientConfig.h"
#include "core/session/CSessionData.h"
#include "core/wire/COperatorApp.h"
#include "foundation/CCommonFileDialog.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/CommonHelper.h"
#include "foundation/FileHelper.h"
#include "foundation/FileSystemHelper.h"
#include "foundation/TextConvert.h"
#include "proto/FileTransferRules.h"
#include "proto/PeerSignal.h"

namespace {

// Drives each file's CTransferSession from three sides: peer signals through OnDuplexMessage, the
// transfer library's reports through OnTransferReport, and the row buttons. `key` names a transfer
// to both clients, while `taskId` names it inside this window and in posted messages. When a path
// fails, the row is kept and the next path is started under the same key; a filled localPath on a
// receiving row means that the user accepted it. A node is gone after RemoveNode or RemoveById, so
// names and keys needed later are copied first.
constexpr const wchar_t* kRefusedSizeText = L"文件不能为空且文件大小要小于4GB";
constexpr const wchar_t* kOfflineTooLargeText = L"离线文件不能大于20M";
constexpr const wchar_t* kSaveDialogTitle = L"另存为";
constexpr int kUploadUrlBytes = 2048;

std::wstring FileNameOf(const std::wstring& path) {
    std::wstring name;
    SplitFileName(path, name);
    return name;
}

// Gives 0 for a missing path, a folder or another thing that is not a regular file, so
// CanOfferFile sees them just like an empty file.
uint64_t SizeOf(const std::wstring& path) {
    struct stat info {};
    if (stat(WideToUtf8String(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return 0;
    }
    return static_cast<uint64_t>(info.st_size);
}

// A save dialog left open for an offer that is gone.
void CloseSaveDialog() {
    // Found by its title, which OnRowAccept sets from the same constant; the two must stay equal.
    // The close is posted, so this code goes on while the dialog ends in its own message loop.
    if (HWND dialog = ::FindWindowW(nullptr, kSaveDialogTitle)) {
        ::PostMessageW(dialog, WM_CLOSE, 0, 0);
    }
}

struct Endpoints {
    std::wstring localIp;
    std::wstring p2pHost;
    int p2pPort = 0;
    int relayPort = 0;
};

// Read anew at each use, so a changed configuration applies from the next connection.
Endpoints ReadEndpoints() {
    Endpoints e;
    CClientConfig& config = CClientConfig::Instance();
    e.localIp = config.GetLocalIp();
    config.GetP2pServer(e.p2pHost, e.p2pPort, e.relayPort);
    return e;
}

}  // namespace

CFileBoxList* ChatDialog::Transfers() const {
    // The list must really be a CFileBoxList, as the cast does not check it. A null list stays
    // null, and callers test for that.
    return static_cast<CFileBoxList*>(m_fileList);
}

void ChatDialog::ChooseAndSendFile() {
    CCommonFileDialog dialog;
    dialog.SetOwner(m_hWnd);
    dialog.SetFilter(L"所有文件(*.*)\0*.*\0\0");
    if (dialog.ShowOpen()) {
        // Passes a list of one path. SendFiles opens this dialog for an empty list, so handing it
        // an empty one here would bring the dialog up again.
        SendFiles({dialog.GetFilePath()});
    }
}

// A colleague is offered the direct path; when no listener opens, or for anybody else, peer to peer.
void ChatDialog::OfferOnline(CTransferSession& node, bool colleague) {
    // The peer gets the bare file name, not the local path.
    const std::string name = WideToUtf8String(FileNameOf(node.localPath));
    // 0 stands for no listener and leads straight to the peer-to-peer offer; ports from 1 up are
    // real ones.
    const int port = colleague ? node.OpenTcpSend() : 0;
    if (port >= 1) {
        Sender().SendDuplexSendFileByTCP(m_peerId, WideToAnsiString(ReadEndpoints().localIp.c_str()), port,
                                         node.key, name, static_cast<int64_t>(node.size));
        return;
    }
    Sender().SendDuplexSendFileByP2p(m_peerId, node.key, name, static_cast<int64_t>(node.size));
}

// An empty list means the user has still to choose a file. Otherwise each path gets a row and an
// offer of its own, and a refused file does not stop those after it.
void ChatDialog::SendFiles(const std::list<std::wstring>& paths) {
    if (paths.empty()) {
        ChooseAndSendFile();
        return;
    }
    CFileBoxList* list = Transfers();
    if (list == nullptr) {
        return;
    }
    const bool colleague = CSessionData::Instance().IsMember(m_peerId);
    bool refused = false;
    for (const std::wstring& path : paths) {
        // Checked for each path because the list grows inside the loop: with room for one more,
        // the first acceptable file of three gets a row and the rest are skipped.
        if (list->GetCount() >= TransferRules::kMaxListItems) {
            continue;
        }
        const uint64_t size = SizeOf(path);
        if (!CanOfferFile(size)) {
            refused = true;
            continue;
        }
        CTransferSession* node =
            list->AddItem(CTransferSession::kSending, m_nextTaskId++, path, L"", m_hWnd, size, m_peerId);
        if (node == nullptr) {
            continue;
        }
        // Must be set before the offer, which carries it. Later signals about this file come back
        // with this key.
        node->key = NewGuidString();
        OfferOnline(*node, colleague);
    }
    // One box after the loop covers all refused files, and the good ones are already on offer
    // while it is open.
    if (refused) {
        ShowMessageBox(m_hWnd, kNoticeBox, kRefusedSizeText, kNoticeCaption);
    }
    OnTransferListChanged();
}

// Stops at the first path that is too long, unreadable or a folder and keeps those before it: a
// file, a folder and a second file give just the first file.
std::list<std::wstring> ChatDialog::DroppedPaths(const std::list<std::wstring>& dropped) {
    std::list<std::wstring> paths;
    for (const std::wstring& path : dropped) {
        struct stat info {};
        if (path.size() > TransferRules::kMaxDroppedPathChars ||
            stat(WideToUtf8String(path).c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
            break;
        }
        paths.push_back(path);
    }
    return paths;
}

void ChatDialog::OnDuplexMessage(const ChatMsgPack::FullDuplex_s2c& msg) {
    FlashIfNotInFront();
    uint32_t type = 0;
    std::unique_ptr<google::protobuf::Message> body = ReadPeerSignal(msg.msgctn(), &type);
    // The handlers use Transfers() without testing it, so this check must come first. The offline
    // receipt is let through because it merely writes a notice.
    if (body == nullptr || (Transfers() == nullptr && type != DuplexMsg::Duplex_Send_File_By_Offline_Resp)) {
        return;
    }
    using Handler = void (ChatDialog::*)(const google::protobuf::Message&);
    // Each handler casts the body to the message class of its signal without a check, so a row
    // must pair a type with the handler written for that class. A type without a row is ignored.
    static const struct {
        uint32_t type;
        Handler handler;
    } kSignals[] = {
        {DuplexMsg::Duplex_Send_File_By_TCP, &ChatDialog::OnTcpOffer},
        {DuplexMsg::Duplex_Send_File_By_TCP_Failed, &ChatDialog::OnTcpOfferFailed},
        {DuplexMsg::Duplex_Send_File_By_P2p, &ChatDialog::OnP2pOffer},
        {DuplexMsg::Duplex_Send_File_By_P2p_Start, &ChatDialog::OnP2pStart},
        {DuplexMsg::Duplex_Send_File_By_Faw, &ChatDialog::OnRelayOffer},
        {DuplexMsg::Duplex_Send_File_By_Faw_Failed, &ChatDialog::OnRelayFailed},
        {DuplexMsg::Duplex_Send_File_Cancel, &ChatDialog::OnPeerCancelledSending},
        {DuplexMsg::Duplex_Recv_File_Cancel, &ChatDialog::OnPeerCancelledReceiving},
        {DuplexMsg::Duplex_Send_File_By_Offline, &ChatDialog::OnOfflineOffer},
        {DuplexMsg::Duplex_Send_File_By_Offline_Resp, &ChatDialog::OnOfflineReceived},
        {DuplexMsg::Duplex_Send_File_Cancel_By_Offline, &ChatDialog::OnPeerWentOffline},
    };
    for (const auto& entry : kSignals) {
        if (entry.type == type) {
            (this->*entry.handler)(*body);
            return;
        }
    }
}

// Returns null when no row was added: for a name that does not convert, an empty key, a key
// already listed or a full list. A repeated offer therefore does not make a second row. The caller
// must have made sure that the list exists.
CTransferSession* ChatDialog::AddOffer(const std::string& key, const std::string& fileName, uint64_t size,
                                       int mode) {
    std::wstring name;
    if (!Utf8ToWide(fileName.c_str(), name) || key.empty()) {
        return nullptr;
    }
    CFileBoxList* list = Transfers();
    // One item per transfer, and no more than the list holds.
    if (list->HasKey(key) || list->GetCount() >= TransferRules::kMaxListItems) {
        return nullptr;
    }
    CTransferSession* node =
        list->AddItem(CTransferSession::kReceiving, m_nextTaskId++, L"", name, m_hWnd, size, m_peerId);
    if (node != nullptr) {
        // The key lets later signals find this row, and the mode decides what OnRowAccept starts.
        node->key = key;
        node->receiveMode = mode;
    }
    OnTransferListChanged();
    return node;
}

void ChatDialog::OnTcpOffer(const google::protobuf::Message& message) {
    const auto& offer = static_cast<const DuplexMsg::DuplexSendFileByTCP&>(message);
    std::wstring address;
    // Converted before the row is made, so an unreadable address leaves no row behind.
    if (!Utf8ToWide(offer.strip().c_str(), address)) {
        return;
    }
    CTransferSession* node =
        AddOffer(offer.guid(), offer.filename(), offer.filesize(), CTransferSession::kModeTcp);
    if (node != nullptr) {
        // The source is just stored; no connection is tried until the user accepts the row.
        node->SetTcpSource(address, static_cast<int>(offer.port()));
    }
}

// Runs on the sending side. The old listener is closed, then the same file is offered under the
// same key with `colleague` false, which skips the direct path.
void ChatDialog::OnTcpOfferFailed(const google::protobuf::Message& message) {
    const auto& failed = static_cast<const DuplexMsg::DuplexSendFileByTCPFailed&>(message);
    CTransferSession* node = Transfers()->FindByKey(failed.guid());
    if (node == nullptr || node->direction != CTransferSession::kSending) {
        return;
    }
    node->StopSending();
    OfferOnline(*node, false);
}

// The receiver is started first and the peer told afterwards, because the sender begins on that
// signal. If the start fails, no signal goes out and receiveMode keeps its value.
void ChatDialog::StartP2pReceive(CTransferSession& node) {
    const Endpoints e = ReadEndpoints();
    if (node.StartP2pReceive(WideToUtf8String(e.localIp), WideToUtf8String(e.p2pHost), e.p2pPort, node.key)) {
        node.receiveMode = CTransferSession::kModeP2p;
        Sender().SendDuplexSendFileByP2pStart(m_peerId, node.key);
    }
}

void ChatDialog::OnP2pOffer(const google::protobuf::Message& message) {
    const auto& offer = static_cast<const DuplexMsg::DuplexSendFileByP2p&>(message);
    CTransferSession* node = Transfers()->FindByKey(offer.guid());
    // An unknown key is a first offer; a known one is the sender's next try for a row that is
    // already here.
    if (node == nullptr) {
        AddOffer(offer.guid(), offer.filename(), offer.filesize(), CTransferSession::kModeP2p);
        return;
    }
    // The direct path of an accepted offer failed: go on peer to peer without asking again. An offer the
    // user has not accepted yet only changes its way.
    if (node->direction != CTransferSession::kReceiving) {
        return;
    }
    node->StopReceiving();
    // An empty localPath means the user has not accepted yet. The new mode is noted, and
    // OnRowAccept will later start this way instead of the direct one.
    if (node->localPath.empty()) {
        node->receiveMode = CTransferSession::kModeP2p;
        return;
    }
    StartP2pReceive(*node);
}

void ChatDialog::OnP2pStart(const google::protobuf::Message& message) {
    const auto& start = static_cast<const DuplexMsg::DuplexSendFileByP2pStart&>(message);
    CTransferSession* node = Transfers()->FindByKey(start.guid());
    // The direction is checked because the peer supplies the key: one that names a receiving row
    // must not start a sending.
    if (node == nullptr || node->direction != CTransferSession::kSending) {
        return;
    }
    const Endpoints e = ReadEndpoints();
    Transfers()->ShowConnecting(*node);
    node->StartP2pSend(WideToUtf8String(e.localIp), WideToUtf8String(e.p2pHost), e.p2pPort);
}

void ChatDialog::OnRelayOffer(const google::protobuf::Message& message) {
    const auto& relay = static_cast<const DuplexMsg::DuplexSendFileByFaw&>(message);
    CTransferSession* node = Transfers()->FindByKey(relay.guid());
    // Only an offer the user accepted is received; the relay never writes without a chosen path.
    if (node == nullptr || node->direction != CTransferSession::kReceiving || node->localPath.empty()) {
        return;
    }
    // The earlier attempt is ended before the relay takes over the same node and path.
    node->StopReceiving();
    const Endpoints e = ReadEndpoints();
    node->StartRelayReceive(e.p2pHost, e.relayPort);
}

void ChatDialog::OnRelayFailed(const google::protobuf::Message& message) {
    const auto& failed = static_cast<const DuplexMsg::DuplexSendFileByFawFailed&>(message);
    CTransferSession* node = Transfers()->FindByKey(failed.guid());
    // Just a sending row ends here; for another key or direction the handler does no more than
    // refresh the panel.
    if (node != nullptr && !node->localPath.empty() && node->direction == CTransferSession::kSending) {
        const std::wstring name = FileNameOf(node->localPath);
        Transfers()->RemoveNode(node);
        AppendNotice(L"发送文件“" + name + L"”失败");
    }
    OnTransferListChanged();
}

// The shared end of an offer the peer took back. `before` and `after` enclose the file name in the
// notice. False means that no receiving row with an offered name has this key, and then nothing
// was changed.
bool ChatDialog::RemoveOfferWithNotice(const std::string& key, const std::wstring& before,
                                       const std::wstring& after) {
    CTransferSession* node = Transfers()->FindByKey(key);
    if (node == nullptr || node->offeredName.empty() || node->direction != CTransferSession::kReceiving) {
        return false;
    }
    // Copied because RemoveNode ends the node, and the notice still needs the name.
    const std::wstring name = node->offeredName;
    Transfers()->RemoveNode(node);
    AppendNotice(before + name + after);
    CloseSaveDialog();
    return true;
}

void ChatDialog::OnPeerCancelledSending(const google::protobuf::Message& message) {
    const auto& cancel = static_cast<const DuplexMsg::DuplexSendFileCancel&>(message);
    if (RemoveOfferWithNotice(cancel.guid(), L"对方已取消发送“", L"”")) {
        OnTransferListChanged();
    }
}

void ChatDialog::OnPeerWentOffline(const google::protobuf::Message& message) {
    const auto& cancel = static_cast<const DuplexMsg::DuplexSendFileCancelByOffline&>(message);
    // Removes just the online row. The file itself comes as a separate offline offer, which
    // OnOfflineOffer keys by its server address.
    RemoveOfferWithNotice(cancel.guid(), L"对方已取消文件“", L"”在线传输，已改为离线传输。");
    OnTransferListChanged();
}

void ChatDialog::OnPeerCancelledReceiving(const google::protobuf::Message& message) {
    const auto& cancel = static_cast<const DuplexMsg::DuplexRecvFileCancel&>(message);
    CTransferSession* node = Transfers()->FindByKey(cancel.guid());
    if (node == nullptr || node->direction != CTransferSession::kSending) {
        return;
    }
    // Taken before RemoveNode, as the path belongs to the node.
    const std::wstring name = FileNameOf(node->localPath);
    if (name.empty()) {
        return;
    }
    AppendNotice(L"对方已取消接收“" + name + L"”");
    Transfers()->RemoveNode(node);
    OnTransferListChanged();
}

void ChatDialog::OnOfflineOffer(const google::protobuf::Message& message) {
    const auto& offer = static_cast<const DuplexMsg::DuplexSendFileByOffline&>(message);
    std::wstring url;
    if (!Utf8ToWide(offer.fileurl().c_str(), url)) {
        return;
    }
    // An offline offer has no key of its own; the address on the file server stands for it.
    CTransferSession* node =
        AddOffer(offer.fileurl(), offer.filename(), offer.filesize(), CTransferSession::kModeOffline);
    if (node != nullptr) {
        node->fileUrl = url;
    }
}

void ChatDialog::OnOfflineReceived(const google::protobuf::Message& message) {
    const auto& answer = static_cast<const DuplexMsg::DuplexSendFileByOfflineResp&>(message);
    AppendNotice(L"对方已成功接收文件“" + Utf8ToWideString(answer.filename()) + L"”");
}

void ChatDialog::OnRowAccept(CTransferSession& node, bool saveAs) {
    // Copied before the dialog opens: messages are handled while it is up, and a cancel among them
    // can remove the node. After that, the node may not be read until the lookup below has
    // confirmed it.
    const int taskId = node.taskId;
    std::wstring path;
    if (saveAs) {
        CCommonFileDialog dialog;
        dialog.SetOwner(m_hWnd);
        dialog.SetTitle(kSaveDialogTitle);
        dialog.SetFilter(L"ALL(*.*)\0*.*\0\0");
        // The name came from the peer, so it is reduced to a plain file name before the dialog
        // proposes it.
        dialog.SetFileName(SafeFileNameComponent(node.offeredName).c_str());
        if (!dialog.ShowSave()) {
            return;
        }
        path = dialog.GetFilePath();
    } else {
        path = UniqueReceiveFilePath(node.offeredName);
    }
    // The dialog may have run while the sender cancelled: the node must still be ours.
    CTransferSession* live = Transfers() != nullptr ? Transfers()->FindById(taskId) : nullptr;
    // Id and address must both match. A removed node gives null here, and the return then comes
    // before its first use.
    if (live != &node || path.empty()) {
        return;
    }
    // Marks the offer as accepted. OnP2pOffer and OnRelayOffer go by this, so it must be set
    // before a path is started that may fall back to them.
    node.localPath = path;
    switch (node.receiveMode) {
        case CTransferSession::kModeTcp: {
            const std::string address = WideToUtf8String(node.tcpSourceAddress);
            // On failure the row stays. The sender answers with a peer-to-peer offer under the
            // same key, and OnP2pOffer continues without asking because localPath is now set.
            if (!TransferRules::CanConnectDirectly(address, static_cast<uint32_t>(node.tcpSourcePort)) ||
                !node.StartTcpReceive()) {
                // Not a direct path we connect to: the sender goes on peer to peer, then the relay.
                Sender().SendDuplexSendFileByTCPFailed(m_peerId, node.key);
            }
            break;
        }
        case CTransferSession::kModeOffline:
            if (node.StartOfflineDownload() == nullptr) {
                AppendNotice(L"离线文件“" + node.offeredName + L"”接收失败");
                ::PostMessageW(m_hWnd, ProgramMessage::kTransferCancel, static_cast<WPARAM>(node.taskId), 0);
                // Returns before the row shows a connecting state, as the posted cancel is about
                // to remove it.
                return;
            }
            break;
        // Covers peer-to-peer offers, including direct ones that OnP2pOffer changed before the
        // user accepted.
        default:
            StartP2pReceive(node);
            break;
    }
    Transfers()->ShowConnecting(node);
    CFileBoxList::HideAcceptButtons(node);
}

void ChatDialog::OnRowToOffline(CTransferSession& node) {
    if (!CanSendOffline(node.size)) {
        ShowMessageBox(m_hWnd, kNoticeBox, kOfflineTooLargeText, kNoticeCaption);
        return;
    }
    // The online way is stopped before the same node starts its upload.
    node.StopSending();
    if (node.StartOfflineUpload() == nullptr) {
        // No upload could start: the transfer ends, and the peer is told rather than left waiting. The
        // row goes by the posted cancel, not under its own button's event.
        AppendNotice(L"发送文件“" + FileNameOf(node.localPath) + L"”失败");
        ::PostMessageW(m_hWnd, ProgramMessage::kTransferCancel, static_cast<WPARAM>(node.taskId), 0);
        return;
    }
    // Sent after the upload has started. The peer drops its online row on this signal, which would
    // be too early if the upload could still fail to start.
    Sender().SendDuplexSendFileCancelByOffline(m_peerId, node.key);
    CFileBoxList::ShowOnlineButtons(node, false);
}

// The listener opens first: without one the file stays with the file server, and the user is told.
void ChatDialog::OnRowToOnline(CTransferSession& node) {
    const int port = node.OpenTcpSend();
    if (port < 1) {
        AppendNotice(L"无法建立在线传输，文件“" + FileNameOf(node.localPath) + L"”继续离线发送");
        return;
    }
    // The upload is given up once a listener is open, so a failed switch above costs nothing and
    // the upload runs on.
    node.StopOfflineUpload();
    Sender().SendDuplexSendFileByTCP(m_peerId, WideToAnsiString(ReadEndpoints().localIp.c_str()), port,
                                     node.key, WideToUtf8String(FileNameOf(node.localPath)),
                                     static_cast<int64_t>(node.size));
    CFileBoxList::ShowOnlineButtons(node, true);
}

void ChatDialog::OnCancelItem(int taskId) {
    CFileBoxList* list = Transfers();
    if (list == nullptr) {
        return;
    }
    // Key and direction are read while the row still exists; RemoveById below ends it.
    const std::string key = list->GetKeyById(taskId);
    // The signal depends on the side: a sender withdraws the file, a receiver declines it. The
    // peer handles the two in different ways.
    if (list->GetDirectionById(taskId) == CTransferSession::kSending) {
        Sender().SendDuplexSendFileCancel(m_peerId, key);
    } else {
        Sender().SendDuplexRecvFileCancel(m_peerId, key);
    }
    list->RemoveById(taskId);
    OnTransferListChanged();
}

void ChatDialog::CancelAllTransfers() {
    CFileBoxList* list = Transfers();
    while (list != nullptr && list->GetCount() > 0) {
        // The first row is taken each time because OnCancelItem removes it and the next moves up.
        // An entry without a node is removed directly, or the loop would not end.
        CTransferSession* node = list->GetNodeAt(0);
        if (node == nullptr) {
            list->RemoveAt(0);
            continue;
        }
        OnCancelItem(node->taskId);
    }
}

void ChatDialog::ReceivedFileDone(CTransferSession& node) {
    // The library takes the next free name when another file took this one while it arrived.
    const std::wstring path = node.ReceivedPath();
    Transfers()->RemoveNode(&node);
    ShowReceivedFile(m_view, path);
    StoreReceivedFile(m_peerId, path);
}

// `lParam` is the task id. `wParam` depends on the message: the speed, the progress, or for the
// remaining reports nonzero for success.
void ChatDialog::OnTransferReport(UINT message, WPARAM wParam, LPARAM lParam) {
    CFileBoxList* list = Transfers();
    const int taskId = static_cast<int>(lParam);
    if (list == nullptr) {
        return;
    }
    if (message == ProgramMessage::kTransferSpeed) {
        list->SetSpeed(taskId, static_cast<uint64_t>(wParam));
        return;
    }
    if (message == ProgramMessage::kTransferProgress) {
        list->SetProgress(taskId, static_cast<int>(wParam));
        return;
    }
    // A report may arrive after its row was cancelled; it then finds no node and is dropped.
    CTransferSession* node = list->FindById(taskId);
    if (node == nullptr) {
        return;
    }
    const bool ok = wParam != 0;
    // Name and key are copied because most branches below remove the node before they write the
    // notice.
    const std::wstring name =
        node->direction == CTransferSession::kSending ? FileNameOf(node->localPath) : node->offeredName;
    const std::string key = node->key;
    // A file that cannot be written here (a full disk) fails on every path alike: the row ends at once
    // with the cause, and the sender is told instead of trying the next path.
    const int writeError = !ok && node->direction == CTransferSession::kReceiving ? node->ReceiveError() : 0;
    if (writeError != 0) {
        const bool offline = message == ProgramMessage::kOfflineDownloadDone;
        // An offline download has no sender waiting on this transfer, so no cancel is sent for it.
        if (!offline) {
            Sender().SendDuplexRecvFileCancel(m_peerId, key);
        }
        list->RemoveNode(node);
        AppendNotice((offline ? L"离线文件“" : L"接收文件“") + name +
                     (offline ? L"”接收失败：" : L"”失败：") + TransferRules::WriteFailureCause(writeError));
        OnTransferListChanged();
        return;
    }
    switch (message) {
        case ProgramMessage::kTcpReceiveDone:
            if (ok) {
                ReceivedFileDone(*node);
            } else {
                // The row stays for the next path: the sender gets this signal in OnTcpOfferFailed
                // and offers peer to peer under the same key.
                node->StopReceiving();
                Sender().SendDuplexSendFileByTCPFailed(m_peerId, key);
            }
            break;
        // A failure needs no action on the receiving side. The sender's own failed report moves
        // the file to the relay, and OnRelayOffer then finds this row still in place.
        case ProgramMessage::kP2pReceiveDone:
            if (ok) {
                ReceivedFileDone(*node);
            }
            break;
        case ProgramMessage::kRelayReceiveDone:
        case ProgramMessage::kOfflineDownloadDone:
            if (ok) {
                ReceivedFileDone(*node);
            } else {
                // The relay and the file server are the last ways, so a failure here ends the row.
                list->RemoveNode(node);
                AppendNotice((message == ProgramMessage::kRelayReceiveDone ? L"接收文件“" : L"离线文件“") +
                             name + (message == ProgramMessage::kRelayReceiveDone ? L"”失败" : L"”接收失败"));
            }
            break;
        case ProgramMessage::kTcpSendDone:
            if (!ok) {
                // The peer is told so that its row does not wait for a file that will not come.
                Sender().SendDuplexSendFileCancel(m_peerId, key);
            }
            list->RemoveNode(node);
            AppendNotice((ok ? L"成功发送文件“" : L"发送文件“") + name + (ok ? L"”" : L"”失败"));
            break;
        case ProgramMessage::kP2pSendDone:
            if (ok) {
                list->RemoveNode(node);
                AppendNotice(L"成功发送文件“" + name + L"”");
            } else {
                // Falls back to the relay: the old sending stops, the peer is told the key, and
                // the relay sending starts on the same node. The row stays in the list meanwhile.
                const Endpoints e = ReadEndpoints();
                node->StopSending();
                Sender().SendDuplexSendFileByFaw(m_peerId, key, WideToUtf8String(name));
                node->StartRelaySend(e.p2pHost, e.relayPort);
            }
            break;
        case ProgramMessage::kRelaySendDone:
            list->RemoveNode(node);
            AppendNotice((ok ? L"成功发送文件“" : L"发送文件“") + name + (ok ? L"”" : L"”失败"));
            break;
        case ProgramMessage::kOfflineUploadDone: {
            char url[kUploadUrlBytes] = {};
            // The address is looked up by task id, so this must come before RemoveNode. The offer
            // needs a finished upload, a non-empty address and a file name.
            const bool offered = ok && list->GetUploadUrl(taskId, url, sizeof url) > 0 && !name.empty();
            if (offered) {
                Sender().SendDuplexSendFileByOffline(m_peerId, WideToUtf8String(name), url,
                                                     static_cast<int64_t>(node->size));
            }
            list->RemoveNode(node);
            if (offered) {
                AppendNotice(L"成功发送文件“" + name + L"”");
            } else if (!ok) {
                AppendNotice(L"发送文件“" + name + L"”失败");
            }
            break;
        }
        default:
            break;
    }
    // Reached after each branch of the switch, so the file panel closes when the last row has
    // gone. Branches that kept their row leave the panel as it is.
    OnTransferListChanged();
}
