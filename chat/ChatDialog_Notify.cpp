// Control events: the click table, the font bar, the right column and the people search box.
#include "chat/ChatDialog.h"

#include <win32/dialogs.h>

#include <cwchar>

#include "chat/ChatDialogRules.h"
#include "core/CAppContext.h"
#include "core/CClientConfig.h"
#include "core/COperatorApp.h"
#include "core/CTimeSync.h"
#include "core/IChatSearchPopup.h"
#include "core/MainFrame.h"
#include "foundation/CChatSendSetMenu.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/CScreenShotSetMenu.h"
#include "foundation/CSendFileAndOpenFloderMenu.h"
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
    const DuiLib::CDuiString name = msg.pSender->GetName();
    MainFrame* main = CAppContext::Instance().mainWindow;
    if (name == L"closebtn") {
        CloseWindow();
    } else if (name == L"minbtn") {
        ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (name == L"maxbtn") {
        ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    } else if (name == L"restorebtn") {
        ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    } else if (name == L"sendbtn") {
        SendInput();
    } else if (name == L"shockbtn") {
        SendShake();
    } else if (name == L"screenshotsbtn") {
        if (ClickOffsetX(msg) >= kScreenShotArrowPx) {
            POINT cursor{};
            ::GetCursorPos(&cursor);
            (new CScreenShotSetMenu(m_hWnd))->Show(this, cursor.x, cursor.y);
        } else {
            StartScreenShot();
        }
    } else if (name == L"btn_sendfile") {
        if (ClickOffsetX(msg) >= kSendFileArrowPx) {
            POINT cursor{};
            ::GetCursorPos(&cursor);
            (new CSendFileAndOpenFloderMenu(m_hWnd))->Show(this, cursor.x, cursor.y);
        } else {
            SendFiles({});
        }
    } else if (name == L"sendbtnmenu") {
        const RECT rc = msg.pSender->GetPos();
        POINT at{rc.left - kSendMenuLeftPx, rc.bottom + kSendMenuBelowPx};
        ::ClientToScreen(m_hWnd, &at);
        (new CChatSendSetMenu(m_hWnd))->Show(this, at.x, at.y);
    } else if (name == L"emotionbtn") {
        ShowFacePicker(msg.pSender, m_hWnd);
    } else if (name == L"imagebtn" || name == L"btn_sendpic") {
        InsertPictureFile(m_hWnd);
    } else if (name == L"fontbtn") {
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
    } else if (name == L"closerecordbtn") {
        HideHistoryPanel();
        if (m_recordBtn != nullptr) {
            m_recordBtn->Selected(false, false);
        }
    } else if (name == L"btnCloseTip") {
        if (m_layoutTip != nullptr) {
            m_layoutTip->SetVisible(false);
        }
    } else if (name == L"hiderigbtn" || name == L"showrigbtn") {
        const bool hide = name == L"hiderigbtn";
        if (m_rigContact != nullptr) {
            m_rigContact->SetVisible(!hide);
        }
        if (m_hideRigBtn != nullptr && m_showRigBtn != nullptr) {
            m_hideRigBtn->SetVisible(!hide);
            m_showRigBtn->SetVisible(hide);
        }
        if (m_rightPart != nullptr) {
            m_rightPart->SetFixedWidth(hide && m_rigSetBox != nullptr ? m_rigSetBox->GetFixedWidth()
                                                                      : ChatDialogRules::kRightPartWidthPx);
        }
    } else if (name == L"btnMemMyHead") {
        if (main != nullptr) {
            main->ShowSystemSetDialog(1);
        }
    } else if (name == L"btn_creategroup") {
        if (main != nullptr) {
            main->ShowCreateDiscGroupDialog();
        }
    } else if (name == L"btn_sendemail") {
        if (main != nullptr) {
            main->OpenMail();
        }
    } else if (name == L"btn_shieldtemp") {
        ConfirmBlock(0);
    } else if (name == L"btn_shieldip") {
        ConfirmBlock(1);
    } else if (name == L"opsearchrec") {
        if (m_chatSearch != nullptr) {
            const bool show = !m_chatSearch->IsVisible();
            m_chatSearch->SetVisible(show);
            if (!show && m_searchTextActive) {
                m_searchTextActive = false;
                ResetHistory();
                CountHistory(m_peerId, m_kind);
                ShowFirstHistoryPage(m_peerId, m_kind);
            }
        }
    } else if (name == L"oksearch") {
        SearchHistory();
    } else if (name == L"btnPageFirst") {
        ShowFirstHistoryPage(m_peerId, m_kind);
    } else if (name == L"btnPageUp") {
        ShowPreviousHistoryPage(m_peerId, m_kind);
    } else if (name == L"btnPageDown") {
        ShowNextHistoryPage(m_peerId, m_kind);
    } else if (name == L"btnPageTail") {
        ShowLastHistoryPage(m_peerId, m_kind);
    } else if (name == L"delAllBtn") {
        if (ShowMessageBox(m_hWnd, kConfirmBox, ChatDialogRules::kDeleteAllQuestion, kNoticeCaption) ==
            CMessageBoxEx::kResultOk) {
            ClearAllHistory(m_peerId, m_kind);
        }
    } else if (name == L"btnChatMgn") {
        if (main != nullptr) {
            main->ShowPellithDialog();
            if (HWND manager = main->PellithDialogWindow()) {
                ::PostMessageW(manager, ProgramMessage::kPeerChosen, static_cast<WPARAM>(m_peerId),
                               m_kind == ChatDialogRules::kVisitorKind ? kVisitorPickKind : 0);
            }
        }
    } else if (name == L"sercontactbtn") {
        if (m_serContact != nullptr) {
            m_serContact->SetVisible(!m_serContact->IsVisible());
        }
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
    auto* text = static_cast<DuiLib::CEditUI*>(Find(L"searchctn"));
    if (text == nullptr) {
        return;
    }
    const std::wstring query = text->GetText().str();
    if (query.empty()) {
        text->SetFocus();
        return;
    }
    auto* dates = static_cast<DuiLib::CComboUI*>(Find(L"combodate"));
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
