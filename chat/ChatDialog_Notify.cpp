// Control events: the click table, the font bar, the right column and the people search box.
#include "chat/ChatDialog.h"

#include <win32/dialogs.h>

#include <cwchar>

#include "chat/ChatDialogRules.h"
#include "core/CAppContext.h"
#include "core/config/CClientConfig.h"
#include "core/wire/COperatorApp.h"
#include "core/workers/CTimeSync.h"
#include "core/interfaces/IChatSearchPopup.h"
#include "core/mainwindow/MainFrame.h"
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
constexpr WPARAM kSearchKeyUp = 1;
constexpr WPARAM kSearchKeyDown = 2;
constexpr WPARAM kSearchKeyReturn = 3;
HWND SearchPopupWindow() {
    IChatSearchPopup* popup = IChatSearchPopup::Installed();
    return popup != nullptr ? popup->Window() : nullptr;
}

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
    if (OnSearchBoxEvent(msg) || OnFontBarEvent(msg)) {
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
            if (MainFrame* main = CAppContext::Instance().mainWindow)
                main->ShowSystemSetDialog(1); }},
        {L"btn_creategroup", [](D&, N&) {
            if (MainFrame* main = CAppContext::Instance().mainWindow)
                main->ShowCreateDiscGroupDialog(); }},
        {L"btn_sendemail", [](D&, N&) {
            if (MainFrame* main = CAppContext::Instance().mainWindow)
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
            LoadFontBar();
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
    MainFrame* main = CAppContext::Instance().mainWindow;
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
        COperatorApp::Instance().SendShieldTempUserMsgRequest(m_peerId, type);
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

void ChatDialog::LoadFontBar() {
    const ChatMsgPack::TxtFontAttr& font = CClientConfig::Instance().chatFont;
    m_loadingFontBar = true;
    if (m_bold != nullptr && font.fontwei() != 0) {
        m_bold->Selected(true, false);
    }
    if (m_underline != nullptr && font.fontline() != 0) {
        m_underline->Selected(true, false);
    }
    if (m_italic != nullptr && font.fontitalic() != 0) {
        m_italic->Selected(true, false);
    }
    if (m_fontType != nullptr) {
        m_fontType->SelectItem(static_cast<int>(font.fontfam()));
    }
    if (m_fontSize != nullptr) {
        m_fontSize->SelectItem(ChatDialogRules::FontSizeEntry(static_cast<int>(font.fontsz())));
    }
    m_loadingFontBar = false;
}

bool ChatDialog::OnFontBarEvent(DuiLib::TNotifyUI& msg) {
    if (m_loadingFontBar) {
        return msg.pSender == m_fontType || msg.pSender == m_fontSize || msg.pSender == m_bold ||
               msg.pSender == m_italic || msg.pSender == m_underline;
    }
    ChatMsgPack::TxtFontAttr& font = CClientConfig::Instance().chatFont;
    if (Is(msg, DUI_MSGTYPE_ITEMSELECT) && msg.pSender == m_fontType) {
        const int face = m_fontType->GetCurSel();
        if (face >= 0 && Msg::FontFamily_IsValid(face)) {
            font.set_fontfam(static_cast<Msg::FontFamily>(face));
            FontChanged(ChatDialogRules::kFontFaceBit, false);
        }
        return true;
    }
    if (Is(msg, DUI_MSGTYPE_ITEMSELECT) && msg.pSender == m_fontSize) {
        DuiLib::CControlUI* item = m_fontSize->GetItemAt(m_fontSize->GetCurSel());
        const int size =
            item != nullptr ? static_cast<int>(std::wcstol(item->GetText().GetData(), nullptr, 10)) : 0;
        if (Msg::FontSize_IsValid(size)) {
            font.set_fontsz(static_cast<Msg::FontSize>(size));
            FontChanged(ChatDialogRules::kFontSizeBit, false);
        }
        return true;
    }
    if (Is(msg, DUI_MSGTYPE_SELECTCHANGED) && msg.pSender == m_bold) {
        font.set_fontwei(static_cast<Msg::FontWeight>(m_bold->IsSelected() ? 1 : 0));
        FontChanged(ChatDialogRules::kBoldBit, true);
        return true;
    }
    if (Is(msg, DUI_MSGTYPE_SELECTCHANGED) && msg.pSender == m_underline) {
        font.set_fontline(static_cast<Msg::FontUnderLine>(m_underline->IsSelected() ? 1 : 0));
        FontChanged(ChatDialogRules::kUnderlineBit, true);
        return true;
    }
    if (Is(msg, DUI_MSGTYPE_SELECTCHANGED) && msg.pSender == m_italic) {
        font.set_fontitalic(static_cast<Msg::FontItalic>(m_italic->IsSelected() ? 1 : 0));
        FontChanged(ChatDialogRules::kItalicBit, true);
        return true;
    }
    if (Is(msg, DUI_MSGTYPE_CLICK) && msg.pSender == m_colorBtn) {
        static COLORREF customColours[16] = {};
        CHOOSECOLORW choose{};
        choose.lStructSize = CHOOSECOLORW_STRUCT_SIZE;
        choose.hwndOwner = m_hWnd;
        choose.rgbResult = font.fontcolor();
        choose.lpCustColors = customColours;
        choose.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
        if (ChooseColorW(&choose)) {
            font.set_fontcolor(choose.rgbResult);
            FontChanged(ChatDialogRules::kColourBit, true);
        }
        return true;
    }
    return false;
}

// The chosen font is the user's from now on.
void ChatDialog::FontChanged(int bits, bool focus) {
    m_fontChangedBits |= bits;
    ApplyOwnFont(focus);  // which also stores it
}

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

// ---- People search box -----------------------------------------------------------------------------

void ChatDialog::ShowSearchTip() {
    if (m_searchTip != nullptr) {
        m_searchTip->SetText(ChatDialogRules::kSearchPrompt);
        m_searchTip->SetVisible(true);
    }
    if (m_searchOkBtn != nullptr) {
        m_searchOkBtn->SetVisible(true);
    }
    if (m_searchClose != nullptr) {
        m_searchClose->SetVisible(false);
    }
}

bool ChatDialog::OnSearchBoxEvent(DuiLib::TNotifyUI& msg) {
    if (msg.pSender == m_searchEdit) {
        if (Is(msg, DUI_MSGTYPE_TEXTCHANGED)) {
            const std::wstring text = m_searchEdit->GetText().str();
            if (!text.empty()) {
                const RECT rc = m_searchEdit->GetPos();
                ShowSearchPopup(text, rc.left, rc.top, rc.right, rc.bottom);
                CClientConfig::Instance().lastSearchText = text;
            }
        } else if (Is(msg, DUI_MSGTYPE_RETURN)) {
            if (HWND popup = SearchPopupWindow()) {
                ::PostMessageW(popup, ProgramMessage::kSearchKey, kSearchKeyReturn, 0);
            }
        } else if (Is(msg, DUI_MSGTYPE_KEYUPDOWN)) {
            if (HWND popup = SearchPopupWindow()) {
                if ((::GetKeyState(VK_UP) & 0x8000) != 0) {
                    ::PostMessageW(popup, ProgramMessage::kSearchKey, kSearchKeyUp, 0);
                } else if ((::GetKeyState(VK_DOWN) & 0x8000) != 0) {
                    ::PostMessageW(popup, ProgramMessage::kSearchKey, kSearchKeyDown, 0);
                }
            }
        } else if (Is(msg, DUI_MSGTYPE_KILLFOCUS)) {
            m_searchEdit->SetVisible(false);
            ShowSearchTip();
            if (HWND popup = SearchPopupWindow()) {
                ::PostMessageW(popup, WM_CLOSE, 0, 0);
            }
        } else {
            return false;
        }
        return true;
    }
    if (Is(msg, DUI_MSGTYPE_CLICK) && msg.pSender == m_searchTip) {
        m_searchTip->SetVisible(false);
        if (m_searchEdit != nullptr) {
            m_searchEdit->SetText(L"");
            m_searchEdit->SetVisible(true);
            m_searchEdit->SetFocus();
            const std::wstring& last = CClientConfig::Instance().lastSearchText;
            if (!last.empty()) {
                const RECT rc = m_searchEdit->GetPos();
                ShowSearchPopup(last, rc.left, rc.top, rc.right, rc.bottom);
            }
        }
        if (m_searchClose != nullptr) {
            m_searchClose->SetVisible(true);
        }
        if (m_searchOkBtn != nullptr) {
            m_searchOkBtn->SetVisible(false);
        }
        return true;
    }
    if (Is(msg, DUI_MSGTYPE_CLICK) && msg.pSender == m_searchClose) {
        ShowSearchTip();
        return true;
    }
    return false;
}
