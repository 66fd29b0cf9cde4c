// Control events of the one-to-one window, and its history panel beside the transfer panel.
#include "chat/ChatDialog.h"

#include <win32/dialogs.h>

#include <cwchar>

#include "chat/ChatDialogRules.h"
#include "core/interfaces/IChatHost.h"
#include "core/wire/COperatorApp.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/menus/CSendFileAndOpenFloderMenu.h"
#include "foundation/NamedRow.h"
#include "foundation/ProgramMessages.h"
#include "foundation/NotifyKind.h"

namespace {

// Routes the window's control events and swaps the three right-hand panels: the card, the transfer
// list and the history. Notify lets the shared conversation code try an event first and passes
// unclaimed clicks to OnClick's table of control names. The panel methods share the rule that one
// of the three panels is visible at a time, and they give ResizeForColumn the panel that appears
// and the one it replaces so that the window's width can follow.
constexpr int kSendFileArrowPx = 30;
constexpr LPARAM kVisitorPickKind = 12;
POINT CursorPos() {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    return cursor;
}

// A click's x from the control's left edge, in client coordinates.
int ClickOffsetX(const DuiLib::TNotifyUI& msg) {
    // With the control's left edge at 100, a click at 125 gives 25, which falls in the
    // file-choosing part of the send button.
    return msg.ptMouse.x - msg.pSender->GetPos().left;
}

}  // namespace

// Window init is handled before the shared code sees the event. Other events go to
// HandleConversationNotify first, so a click it claims does not reach the table in OnClick.
void ChatDialog::Notify(DuiLib::TNotifyUI& msg) {
    if (Is(msg, DUI_MSGTYPE_WINDOWINIT)) {
        OnWindowInit();
        return;
    }
    if (!HandleConversationNotify(msg) && Is(msg, DUI_MSGTYPE_CLICK)) {
        OnClick(msg);
    }
}

// The rows of the one-to-one window only; the shared ones are the base's.
void ChatDialog::OnClick(DuiLib::TNotifyUI& msg) {
    using D = ChatDialog;
    using N = DuiLib::TNotifyUI;
    using Row = NamedRow<void(D&, N&)>;
    // clang-format off
    static const Row kClicks[] = {
        {L"shockbtn", [](D& d, N&) { d.SendShake(); }},
        {L"btn_sendfile", [](D& d, N& m) {
            // Offsets 0 to 29 choose a file directly; from 30 on the menu opens at the cursor.
            if (ClickOffsetX(m) < kSendFileArrowPx) {
                d.ChooseAndSendFile();
                return;
            }
            const POINT at = CursorPos();
            (new CSendFileAndOpenFloderMenu(d.m_hWnd))->Show(&d, at.x, at.y); }},
        {L"btnCloseTip", [](D& d, N&) {
            if (d.m_layoutTip != nullptr)
                d.m_layoutTip->SetVisible(false); }},
        {L"btnMemMyHead", [](D&, N&) {
            // The host may not be installed, in which case the click does nothing.
            if (IChatHost* main = IChatHost::Installed())
                main->ShowSystemSetDialog(1); }},
        {L"btn_creategroup", [](D& d, N&) {
            if (IChatHost* main = IChatHost::Installed())
                main->ShowCreateDiscGroupDialog({d.PeerId()}); }},
        {L"btn_shieldtemp", [](D& d, N&) { d.ConfirmBlock(0); }},
        {L"btn_shieldip", [](D& d, N&) { d.ConfirmBlock(1); }},
    };
    // clang-format on
    if (auto* handle = Row::Find(kClicks, msg.pSender->GetName().GetData()))
        handle(*this, msg);
}

POINT ChatDialog::ScreenShotMenuPoint(const DuiLib::TNotifyUI&) {
    return CursorPos();
}

int ChatDialog::RightPartWidthPx() const {
    return ChatDialogRules::kRightPartWidthPx;
}

LPARAM ChatDialog::ManagerPickKind() const {
    return m_kind == ChatDialogRules::kVisitorKind ? kVisitorPickKind : 0;
}

// `type` picks the question and also goes to the server unchanged: 0 blocks the visitor, 1 the
// visitor's IP address. Nothing is sent without the user's OK.
void ChatDialog::ConfirmBlock(int type) {
    if (m_kind != ChatDialogRules::kVisitorKind) {
        return;
    }
    const wchar_t* question =
        type == 0 ? ChatDialogRules::kBlockVisitorQuestion : ChatDialogRules::kBlockIpQuestion;
    if (ShowMessageBox(m_hWnd, kConfirmBox, question, kNoticeCaption) == CMessageBoxEx::kResultOk) {
        Sender().SendShieldTempUserMsgRequest(m_peerId, type);
    }
}

// ---- History panel beside the transfer panel ---------------------------------------------------------

void ChatDialog::ShowHistoryPanel() {
    if (m_chatRecord == nullptr || m_chatRecord->IsVisible()) {
        return;
    }
    // The replaced panel follows from the transfer list: with transfers it is the file panel,
    // otherwise the card. ResizeForColumn needs it to work out the width.
    DuiLib::CControlUI* replaced = HasTransfers() ? m_fileLayout : m_rightPart;
    m_chatRecord->SetVisible(true);
    for (DuiLib::CControlUI* c : {m_fileLayout, m_rightPart}) {
        if (c != nullptr) {
            c->SetVisible(false);
        }
    }
    ResizeForColumn(m_chatRecord, replaced);
    // The count comes before the first page; both use the same peer id and window kind.
    CountHistory(m_peerId, m_kind);
    ShowFirstHistoryPage(m_peerId, m_kind);
    if (m_input != nullptr) {
        m_input->SetFocus();
    }
}

void ChatDialog::HideHistoryPanel() {
    if (m_chatRecord == nullptr || !m_chatRecord->IsVisible()) {
        return;
    }
    // The same choice as when the panel was opened, but made afresh: transfers that began or ended
    // in between decide which panel returns.
    DuiLib::CControlUI* back = HasTransfers() ? m_fileLayout : m_rightPart;
    m_chatRecord->SetVisible(false);
    if (back != nullptr) {
        back->SetVisible(true);
    }
    ResizeForColumn(back, m_chatRecord);
    ResetHistory();
    m_searchTextActive = false;
    if (m_input != nullptr) {
        m_input->SetFocus();
    }
}

// Acts when the list and the file panel disagree: items but no panel, or a panel but no items.
// Further calls with the same state change nothing, so callers may call it after each list change
// without checking first.
void ChatDialog::OnTransferListChanged() {
    if (m_fileLayout == nullptr || m_chatRecord == nullptr || m_rightPart == nullptr) {
        return;
    }
    const bool items = HasTransfers();
    const bool recordSelected = m_recordBtn != nullptr && m_recordBtn->IsSelected();
    if (items && !m_fileLayout->IsVisible()) {
        // The record button tells which panel was showing. It must be read before it is deselected
        // below, or the width would be reckoned from the wrong panel.
        DuiLib::CControlUI* hidden = recordSelected ? m_chatRecord : m_rightPart;
        m_fileLayout->SetVisible(true);
        m_chatRecord->SetVisible(false);
        m_rightPart->SetVisible(false);
        if (recordSelected) {
            m_recordBtn->Selected(false, false);
            // The history panel has just been hidden, so its state is reset as in
            // HideHistoryPanel.
            ResetHistory();
        }
        ResizeForColumn(m_fileLayout, hidden);
    } else if (!items && m_fileLayout->IsVisible()) {
        DuiLib::CControlUI* shown = recordSelected ? m_chatRecord : m_rightPart;
        m_fileLayout->SetVisible(false);
        shown->SetVisible(true);
        if (recordSelected) {
            m_recordBtn->Selected(false, false);
        }
        ResizeForColumn(shown, m_fileLayout);
    }
}
