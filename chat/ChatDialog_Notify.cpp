// Control events: the click table, the font bar, the right column and the people search box.
#include "chat/ChatDialog.h"

#include <win32/dialogs.h>

#include <cwchar>

#include "chat/ChatDialogRules.h"
#include "core/interfaces/IChatHost.h"
#include "core/config/CClientConfig.h"
#include "core/wire/COperatorApp.h"
#include "core/workers/CTimeSync.h"
#include "core/interfaces/IChatSearchPopup.h"
#include "foundation/menus/CChatSendSetMenu.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/menus/CScreenShotSetMenu.h"
#include "foundation/menus/CSendFileAndOpenFloderMenu.h"
#include "foundation/NamedRow.h"
#include "foundation/ProgramMessages.h"

namespace {

constexpr int kScreenShotArrowPx = 20;
constexpr int kSendFileArrowPx = 30;
constexpr int kSendMenuLeftPx = 10;
constexpr int kSendMenuBelowPx = 2;
constexpr LPARAM kVisitorPickKind = 12;
bool Is(const DuiLib::TNotifyUI& msg, const wchar_t* type) {
    return msg.sType == type;
}

POINT CursorPos() {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    return cursor;
}

// A click's x from the control's left edge, in client coordinates.
int ClickOffsetX(const DuiLib::TNotifyUI& msg) {
    return msg.ptMouse.x - msg.pSender->GetPos().left;
}

}  // namespace

void ChatDialog::Notify(DuiLib::TNotifyUI& msg) {
    if (HandleChatNotify(msg)) {
        return;
    }
    if (Is(msg, DUI_MSGTYPE_WINDOWINIT)) {
        OnWindowInit();
        return;
    }
    if (msg.pSender == nullptr) {
        return;
    }
    if (HandleSearchBoxEvent(msg, SearchBox()) || HandleFontBarEvent(msg, FontBar(), &m_fontChangedBits)) {
        return;
    }
    if (Is(msg, DUI_MSGTYPE_RETURN) && msg.pSender == m_input) {
        SendInput();
    } else if (Is(msg, DUI_MSGTYPE_SELECTCHANGED) && msg.pSender == m_recordBtn) {
        if (m_recordBtn->IsSelected()) {
            ShowHistoryPanel();
        } else {
            HideHistoryPanel();
        }
    } else if (Is(msg, DUI_MSGTYPE_CLICK)) {
        OnClick(msg);
    }
}

void ChatDialog::OnClick(DuiLib::TNotifyUI& msg) {
    using D = ChatDialog;
    using N = DuiLib::TNotifyUI;
    using Row = NamedRow<void(D&, N&)>;
    // clang-format off
    static const Row kClicks[] = {
        {L"closebtn", [](D& d, N&) { d.CloseWindow(); }},
        {L"minbtn", [](D& d, N&) { ::SendMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0); }},
        {L"maxbtn", [](D& d, N&) { ::SendMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0); }},
        {L"restorebtn", [](D& d, N&) { ::SendMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0); }},
        {L"sendbtn", [](D& d, N&) { d.SendInput(); }},
        {L"shockbtn", [](D& d, N&) { d.SendShake(); }},
        {L"screenshotsbtn", [](D& d, N& m) {
            if (ClickOffsetX(m) < kScreenShotArrowPx) {
                d.StartScreenShot();
                return;
            }
            const POINT at = CursorPos();
            (new CScreenShotSetMenu(d.m_hWnd))->Show(&d, at.x, at.y); }},
        {L"btn_sendfile", [](D& d, N& m) {
            if (ClickOffsetX(m) < kSendFileArrowPx) {
                d.ChooseAndSendFile();
                return;
            }
            const POINT at = CursorPos();
            (new CSendFileAndOpenFloderMenu(d.m_hWnd))->Show(&d, at.x, at.y); }},
        {L"sendbtnmenu", [](D& d, N& m) {
            const RECT rc = m.pSender->GetPos();
            POINT at{rc.left - kSendMenuLeftPx, rc.bottom + kSendMenuBelowPx};
            ::ClientToScreen(d.m_hWnd, &at);
            (new CChatSendSetMenu(d.m_hWnd))->Show(&d, at.x, at.y); }},
        {L"emotionbtn", [](D& d, N& m) { d.ShowFacePicker(m.pSender, d.m_hWnd); }},
        {L"imagebtn", [](D& d, N&) { d.InsertPictureFile(d.m_hWnd); }},
        {L"btn_sendpic", [](D& d, N&) { d.InsertPictureFile(d.m_hWnd); }},
        {L"fontbtn", [](D& d, N&) { d.ToggleFontBar(); }},
        {L"closerecordbtn", [](D& d, N&) {
            d.HideHistoryPanel();
            if (d.m_recordBtn != nullptr)
                d.m_recordBtn->Selected(false, false); }},
        {L"btnCloseTip", [](D& d, N&) {
            if (d.m_layoutTip != nullptr)
                d.m_layoutTip->SetVisible(false); }},
        {L"hiderigbtn", [](D& d, N&) { d.ShowRightColumn(false); }},
        {L"showrigbtn", [](D& d, N&) { d.ShowRightColumn(true); }},
        {L"btnMemMyHead", [](D&, N&) {
            if (IChatHost* main = IChatHost::Installed())
                main->ShowSystemSetDialog(1); }},
        {L"btn_creategroup", [](D& d, N&) {
            if (IChatHost* main = IChatHost::Installed())
                main->ShowCreateDiscGroupDialog({d.PeerId()}); }},
        {L"btn_sendemail", [](D&, N&) {
            if (IChatHost* main = IChatHost::Installed())
                main->OpenMail(); }},
        {L"btn_shieldtemp", [](D& d, N&) { d.ConfirmBlock(0); }},
        {L"btn_shieldip", [](D& d, N&) { d.ConfirmBlock(1); }},
        {L"opsearchrec", [](D& d, N&) { d.ToggleHistorySearch(); }},
        {L"oksearch", [](D& d, N&) { d.SearchHistory(); }},
        {L"btnPageFirst", [](D& d, N&) { d.ShowFirstHistoryPage(d.m_peerId, d.m_kind); }},
        {L"btnPageUp", [](D& d, N&) { d.ShowPreviousHistoryPage(d.m_peerId, d.m_kind); }},
        {L"btnPageDown", [](D& d, N&) { d.ShowNextHistoryPage(d.m_peerId, d.m_kind); }},
        {L"btnPageTail", [](D& d, N&) { d.ShowLastHistoryPage(d.m_peerId, d.m_kind); }},
        {L"delAllBtn", [](D& d, N&) {
            if (ShowMessageBox(d.m_hWnd, kConfirmBox, ChatDialogRules::kDeleteAllQuestion, kNoticeCaption) ==
                CMessageBoxEx::kResultOk)
                d.ClearAllHistory(d.m_peerId, d.m_kind); }},
        {L"btnChatMgn", [](D& d, N&) { d.ShowPeerInPellith(); }},
        {L"sercontactbtn", [](D& d, N&) {
            if (d.m_serContact != nullptr)
                d.m_serContact->SetVisible(!d.m_serContact->IsVisible()); }},
    };
    // clang-format on
    if (auto* handle = Row::Find(kClicks, msg.pSender->GetName().GetData()))
        handle(*this, msg);
}

void ChatDialog::ToggleFontBar() {
    if (m_fontBar != nullptr) {
        const bool show = !m_fontBar->IsVisible();
        m_fontBar->SetVisible(show);
        if (show) {
            LoadFontBar(FontBar());
        }
    }
    if (m_input != nullptr) {
        m_input->SetFocus();
    }
}

void ChatDialog::ShowRightColumn(bool show) {
    if (m_rigContact != nullptr) {
        m_rigContact->SetVisible(show);
    }
    if (m_hideRigBtn != nullptr && m_showRigBtn != nullptr) {
        m_hideRigBtn->SetVisible(show);
        m_showRigBtn->SetVisible(!show);
    }
    if (m_rightPart != nullptr) {
        m_rightPart->SetFixedWidth(!show && m_rigSetBox != nullptr ? m_rigSetBox->GetFixedWidth()
                                                                   : ChatDialogRules::kRightPartWidthPx);
    }
}

void ChatDialog::ToggleHistorySearch() {
    if (m_chatSearch == nullptr) {
        return;
    }
    const bool show = !m_chatSearch->IsVisible();
    m_chatSearch->SetVisible(show);
    // Closing a text search brings the whole history back.
    if (!show && m_searchTextActive) {
        m_searchTextActive = false;
        ResetHistory();
        CountHistory(m_peerId, m_kind);
        ShowFirstHistoryPage(m_peerId, m_kind);
    }
}

void ChatDialog::ShowPeerInPellith() {
    IChatHost* main = IChatHost::Installed();
    if (main == nullptr) {
        return;
    }
    main->ShowPellithDialog();
    if (HWND manager = main->PellithDialogWindow()) {
        ::PostMessageW(manager, ProgramMessage::kPeerChosen, static_cast<WPARAM>(m_peerId),
                       m_kind == ChatDialogRules::kVisitorKind ? kVisitorPickKind : 0);
    }
}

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

void ChatDialog::SearchHistory() {
    auto* text = m_PaintManager.FindControl<DuiLib::CEditUI>(L"searchctn");
    if (text == nullptr) {
        return;
    }
    const std::wstring query = text->GetText().str();
    if (query.empty()) {
        text->SetFocus();
        return;
    }
    auto* dates = m_PaintManager.FindControl<DuiLib::CComboUI>(L"combodate");
    const int dateIndex = dates != nullptr ? dates->GetCurSel() : 0;
    const long long start = ChatDialogRules::SearchStartTime(dateIndex, CTimeSync::Instance().GetClock());
    ResetHistory();
    CountHistorySearch(m_peerId, m_kind, query, static_cast<int>(start));
    ShowFirstHistoryPage(m_peerId, m_kind);
    m_searchTextActive = true;
    const long end = static_cast<long>(text->GetText().GetLength());
    text->SetSel(end, end);
}

// ---- Font bar --------------------------------------------------------------------------------------


// ---- Right column ----------------------------------------------------------------------------------

void ChatDialog::ResizeRightColumn(DuiLib::CControlUI* shown, DuiLib::CControlUI* hidden) {
    RECT rc{};
    ::GetWindowRect(m_hWnd, &rc);
    const int width = rc.right - rc.left;
    const int shownWidth = shown != nullptr ? shown->GetFixedWidth() : 0;
    const int hiddenWidth = hidden != nullptr ? hidden->GetFixedWidth() : 0;
    const int newWidth =
        ChatDialogRules::RightColumnWidth(width, shownWidth, hiddenWidth, ::GetSystemMetrics(SM_CXSCREEN));
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, newWidth, rc.bottom - rc.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ChatDialog::ShowHistoryPanel() {
    if (m_chatRecord == nullptr || m_chatRecord->IsVisible()) {
        return;
    }
    DuiLib::CControlUI* replaced = HasTransfers() ? m_fileLayout : m_rightPart;
    m_chatRecord->SetVisible(true);
    for (DuiLib::CControlUI* c : {m_fileLayout, m_rightPart}) {
        if (c != nullptr) {
            c->SetVisible(false);
        }
    }
    ResizeRightColumn(m_chatRecord, replaced);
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
    DuiLib::CControlUI* back = HasTransfers() ? m_fileLayout : m_rightPart;
    m_chatRecord->SetVisible(false);
    if (back != nullptr) {
        back->SetVisible(true);
    }
    ResizeRightColumn(back, m_chatRecord);
    ResetHistory();
    m_searchTextActive = false;
    if (m_input != nullptr) {
        m_input->SetFocus();
    }
}

void ChatDialog::OnTransferListChanged() {
    if (m_fileLayout == nullptr || m_chatRecord == nullptr || m_rightPart == nullptr) {
        return;
    }
    const bool items = HasTransfers();
    const bool recordSelected = m_recordBtn != nullptr && m_recordBtn->IsSelected();
    if (items && !m_fileLayout->IsVisible()) {
        DuiLib::CControlUI* hidden = recordSelected ? m_chatRecord : m_rightPart;
        m_fileLayout->SetVisible(true);
        m_chatRecord->SetVisible(false);
        m_rightPart->SetVisible(false);
        if (recordSelected) {
            m_recordBtn->Selected(false, false);
            ResetHistory();
        }
        ResizeRightColumn(m_fileLayout, hidden);
    } else if (!items && m_fileLayout->IsVisible()) {
        DuiLib::CControlUI* shown = recordSelected ? m_chatRecord : m_rightPart;
        m_fileLayout->SetVisible(false);
        shown->SetVisible(true);
        if (recordSelected) {
            m_recordBtn->Selected(false, false);
        }
        ResizeRightColumn(shown, m_fileLayout);
    }
}
