// The window's life: construction, initialisation, the message table, timers and the end.
#include "chat/ChatDialog.h"

#include <com.h>
#include <win32/shell.h>

#include "ChatMsg.pb.h"
#include "WebserverMsg.pb.h"
#include "chat/CFileBoxList.h"
#include "chat/CTwinklingMsgList.h"
#include "chat/ChatDialogRules.h"
#include "core/interfaces/IChatHost.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/CWindowRegistry.h"
#include "imageole/IRichEditOleCallback2.h"
#include "foundation/ProgramMessages.h"

namespace {}  // namespace

ChatDialog::ChatDialog(int peerId, int kind, CSessionData& session, COperatorApp& sender)
    : CConversationWindow(session, sender), m_peerId(peerId), m_kind(kind) {}

ChatDialog::~ChatDialog() = default;

LPCTSTR ChatDialog::GetWindowClassName() const {
    return kClassName;
}

DuiLib::CDuiString ChatDialog::GetSkinFile() {
    return kSkinFile;
}

LRESULT ChatDialog::ResponseDefaultKeyEvent(WPARAM wParam) {
    return DialogResponseDefaultKeyEvent(wParam);
}

DuiLib::CControlUI* ChatDialog::CreateControl(LPCTSTR pstrClass) {
    if (pstrClass != nullptr && std::wcscmp(pstrClass, L"FileBoxList") == 0) {
        return new CFileBoxList(&m_PaintManager, this);
    }
    return nullptr;
}

void ChatDialog::BindControls() {
    BindCommonControls();
    m_fontBtn = Find(L"fontbtn");
    m_imageBtn = Find(L"imagebtn");
    m_sendPicBtn = Find(L"btn_sendpic");
    m_screenShotBtn = Find(L"screenshotsbtn");
    m_shockBtn = Find(L"shockbtn");
    m_sendMenuBtn = Find(L"sendbtnmenu");
    m_fileLayout = Find(L"filelayout");
    m_fileList = m_PaintManager.FindControl<DuiLib::CListUI>(L"fileoperlist");
    m_memName = Find(L"memname");
    m_hisHead = Find(L"MemHisHead");
    m_myHead = Find(L"btnMemMyHead");
    m_tel = Find(L"lbHerTel");
    m_phone = Find(L"lbHerPhone");
    m_email = Find(L"lbHerEmail");
    m_description = Find(L"description");
    m_layoutDesc = Find(L"layoutDesc");
    m_createGroupBtn = Find(L"btn_creategroup");
    m_sendMailBtn = Find(L"btn_sendemail");
    m_sendFileBtn = Find(L"btn_sendfile");
    m_layoutTip = Find(L"layoutTip");
    m_tipText = Find(L"lbTipCtn");
    m_shieldTempBtn = Find(L"btn_shieldtemp");
    m_shieldIpBtn = Find(L"btn_shieldip");
}

void ChatDialog::OnWindowInit() {
    BindControls();
    PrepareCommonWindow();
    if (m_kind == ChatDialogRules::kMemberKind) {
        RegisterInputDropTarget();
        DragAcceptFiles(m_hWnd, TRUE);
    }
    ShowBoxesAndBackground();
    ShowTitle();
    if (m_kind == ChatDialogRules::kMemberKind) {
        FillMemberCard(true);
        for (DuiLib::CControlUI* c : {m_shieldIpBtn, m_shieldTempBtn}) {
            if (c != nullptr) {
                c->SetEnabled(false);
            }
        }
    } else {
        FillVisitorCard();
        for (DuiLib::CControlUI* c : {m_imageBtn, m_sendPicBtn, m_shockBtn, m_screenShotBtn, m_createGroupBtn,
                                      m_sendMailBtn, m_sendFileBtn}) {
            if (c != nullptr) {
                c->SetEnabled(false);
            }
        }
    }
    SetTimer(m_hWnd, ProgramTimer::kPending, ChatDialogRules::kPendingDelayMs, nullptr);
}

LRESULT ChatDialog::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_DROPFILES) {
        std::list<std::wstring> paths;
        const HDROP drop = reinterpret_cast<HDROP>(wParam);
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            wchar_t path[MAX_PATH * 4] = {};
            if (DragQueryFileW(drop, i, path, static_cast<UINT>(sizeof(path) / sizeof(path[0]))) > 0) {
                paths.emplace_back(path);
            }
        }
        DragFinish(drop);
        const std::list<std::wstring> taken = DroppedPaths(paths);
        if (!taken.empty()) {
            SendFiles(taken);
        }
        return 0;
    }
    return HandleChatWindowMessage(uMsg, wParam, lParam);
}

LRESULT ChatDialog::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    bHandled = FALSE;
    if (HandleConversationMessage(uMsg, wParam, lParam)) {
        return 0;
    }
    switch (uMsg) {
        case WM_TIMER:
            OnTimer(wParam);
            break;
        case ProgramMessage::kStartShaking:
            SetTimer(m_hWnd, ProgramTimer::kShake, ChatDialogRules::kShakeDelayMs, nullptr);
            break;
        case ProgramMessage::kHttpDownloadDone:
            OnHeadDownloaded(wParam, lParam);
            break;
        case ProgramMessage::kSendFile:
            ChooseAndSendFile();
            break;
        case ProgramMessage::kTransferCancel:
            OnCancelItem(static_cast<int>(wParam));
            break;
        case ProgramMessage::kTransferSpeed:
        case ProgramMessage::kTransferProgress:
        case ProgramMessage::kOfflineDownloadDone:
        case ProgramMessage::kOfflineUploadDone:
        case ProgramMessage::kTcpReceiveDone:
        case ProgramMessage::kTcpSendDone:
        case ProgramMessage::kP2pReceiveDone:
        case ProgramMessage::kP2pSendDone:
        case ProgramMessage::kRelayReceiveDone:
        case ProgramMessage::kRelaySendDone:
            OnTransferReport(uMsg, wParam, lParam);
            break;
        case ProgramMessage::kMemberChanged:
            OnMemberChanged(static_cast<int>(wParam));
            break;
        case ProgramMessage::kMemberCard:
            if (static_cast<int>(wParam) == m_peerId && m_kind == ChatDialogRules::kMemberKind) {
                FillStoredCard(false);
            }
            break;
        case ProgramMessage::kWebVisitorChanged:
            OnVisitorStateChanged(static_cast<int>(wParam));
            break;
        case ProgramMessage::kWebVisitorShielded:
            OnVisitorBlocked(static_cast<int>(wParam), static_cast<int>(lParam));
            break;
        default:
            break;
    }
    bHandled = FALSE;
    return 0;
}

void ChatDialog::OnTimer(UINT_PTR id) {
    switch (id) {
        case ProgramTimer::kShake:
            KillTimer(m_hWnd, id);
            PlayReceivedShake();
            break;
        case ProgramTimer::kShakeMotion:
            StepShakeMotion();
            break;
        case ProgramTimer::kPending:
            KillTimer(m_hWnd, id);
            DeliverPending();
            break;
        default:
            break;
    }
}

void ChatDialog::DeliverPending() {
    const int chatType = ChatDialogRules::ConversationType(m_kind);
    CTwinklingItems items;
    CTwinklingMsgList::Instance().TakeForConversation(m_peerId, chatType, items);
    if (items.empty()) {
        return;
    }
    if (IChatHost* main = IChatHost::Installed()) {
        main->AddRecentConversation(m_peerId, chatType);
    }
    for (const auto& item : items) {
        if (item == nullptr || item->message == nullptr) {
            continue;
        }
        if (m_kind == ChatDialogRules::kVisitorKind) {
            if (item->kind == CTwinklingItem::kTempMessage) {
                ShowTempMessage(static_cast<const WebserverMsgPack::TempMessageW2c&>(*item->message));
            }
        } else if (item->kind == CTwinklingItem::kChatMessage) {
            ShowChatMessage(static_cast<const ChatMsgPack::ChatMessageInfo&>(*item->message));
        } else if (item->kind == CTwinklingItem::kDuplexMessage) {
            OnDuplexMessage(static_cast<const ChatMsgPack::FullDuplex_s2c&>(*item->message));
        }
    }
}

void ChatDialog::OnChatMessage(const ChatMsgPack::ChatMessageInfo& msg) {
    FlashIfNotInFront();
    ShowChatMessage(msg);
}

void ChatDialog::OnTempMessage(const WebserverMsgPack::TempMessageW2c& msg) {
    FlashIfNotInFront();
    ShowTempMessage(msg);
}

bool ChatDialog::HasTransfers() const {
    return m_fileList != nullptr && m_fileList->GetCount() > 0;
}

// Running transfers end with the window, once the user agrees.
void ChatDialog::CloseWindow() {
    if (HasTransfers()) {
        if (ShowMessageBox(m_hWnd, kConfirmBox, ChatDialogRules::kCloseWithTransfersQuestion,
                           kNoticeCaption) != CMessageBoxEx::kResultOk) {
            return;
        }
        CancelAllTransfers();
        OnTransferListChanged();
    }
    Close(IDCANCEL);
}

void ChatDialog::OnFinalMessage(HWND hWnd) {
    KillTimer(hWnd, ProgramTimer::kShakeMotion);
    RevokeDragDrop(hWnd);
    CWindowRegistry& registry = CWindowRegistry::Instance();
    if (m_kind == ChatDialogRules::kVisitorKind) {
        registry.RemoveTempChatDialog(m_peerId);
    } else {
        registry.RemoveChatDialog(m_peerId);
    }
    DialogFinalMessage(hWnd, this);
}
