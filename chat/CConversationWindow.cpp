/*
 * Answers the clicks, notifications and program messages that the one-to-one and group windows
 * have in common. A notification passes through the base handler, the search box and font bar
 * handlers, the send key and the record button, and a click left over is looked up by control name
 * in one table. The rows act through the virtual methods of the derived window, above all
 * ConversationId and ConversationKind, which tell the history calls whose messages to page, count
 * or delete. The history search and its panel toggle share m_searchTextActive, which records that
 * the list shows search results and not the whole history.
 */
#include "chat/CConversationWindow.h"

#include <array>
#include <utility>

#include "chat/ChatDialogRules.h"
#include "core/interfaces/IChatHost.h"
#include "core/workers/CTimeSync.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/NamedRow.h"
#include "foundation/ProgramMessages.h"
#include "foundation/menus/CChatSendSetMenu.h"
#include "foundation/menus/CScreenShotSetMenu.h"
#include "foundation/NotifyKind.h"

namespace {

// Left of this distance from its left edge the screenshot button captures; right of it is its menu.
constexpr int kScreenShotArrowPx = 20;
// Added to the button's left edge, while the send menu's offset is subtracted from it, so that
// menu starts left of its button.
constexpr int kScreenShotMenuLeftPx = 10;
constexpr int kSendMenuLeftPx = 10;
constexpr int kMenuBelowPx = 2;

}  // namespace

// The image and colour are stored before the change is applied to this window's own controls; the
// result of applying it is what the notifier gets back.
int CConversationWindow::Receive(SkinChangedParam param) {
    m_bgImage = param.bgimage;
    m_bgColor = param.bkcolor;
    return ApplySkinChange(m_PaintManager, param);
}

// Control positions are relative to the window, but a menu needs screen coordinates. A button with
// left 200 and bottom 300 gives (210, 302), which is then shifted by the window's client origin.
POINT CConversationWindow::ScreenShotMenuPoint(const DuiLib::TNotifyUI& msg) {
    const RECT rc = msg.pSender->GetPos();
    POINT at{rc.left + kScreenShotMenuLeftPx, rc.bottom + kMenuBelowPx};
    ::ClientToScreen(m_hWnd, &at);
    return at;
}

// The order matters: the base handler sees each notification first, and the click table is the
// last resort. False leaves the event to the derived window's own rows.
bool CConversationWindow::HandleConversationNotify(DuiLib::TNotifyUI& msg) {
    if (HandleChatNotify(msg)) {
        return true;
    }
    // Reported as taken, so that neither the code below nor a caller acting on false has to deal
    // with a missing sender.
    if (msg.pSender == nullptr) {
        return true;
    }
    if (HandleSearchBoxEvent(msg, SearchBox()) || HandleFontBarEvent(msg, FontBar(), &m_fontChangedBits)) {
        return true;
    }
    if (Is(msg, DUI_MSGTYPE_RETURN) && msg.pSender == m_input) {
        SendInput();
        return true;
    }
    // The sender is known not to be null here, so a match also proves that m_recordBtn exists and
    // can be used without a test.
    if (Is(msg, DUI_MSGTYPE_SELECTCHANGED) && msg.pSender == m_recordBtn) {
        if (m_recordBtn->IsSelected()) {
            ShowHistoryPanel();
        } else {
            HideHistoryPanel();
        }
        return true;
    }
    return Is(msg, DUI_MSGTYPE_CLICK) && OnSharedClick(msg);
}

// Finds the row for the sender's name and runs it. The table is static and its lambdas capture
// nothing, so one copy serves every window and the window is passed in as d. The sender must not
// be null, which HandleConversationNotify has made sure of.
bool CConversationWindow::OnSharedClick(DuiLib::TNotifyUI& msg) {
    using D = CConversationWindow;
    using N = DuiLib::TNotifyUI;
    using Row = NamedRow<void(D&, N&)>;
    // clang-format off
    static const Row kClicks[] = {
        {L"closebtn", [](D& d, N&) { d.CloseWindow(); }},
        {L"minbtn", [](D& d, N&) { ::SendMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0); }},
        {L"maxbtn", [](D& d, N&) { ::SendMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0); }},
        {L"restorebtn", [](D& d, N&) { ::SendMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0); }},
        {L"sendbtn", [](D& d, N&) { d.SendInput(); }},
        {L"fontbtn", [](D& d, N&) { d.ToggleFontBar(); }},
        {L"emotionbtn", [](D& d, N& m) { d.ShowFacePicker(m.pSender, d.m_hWnd); }},
        {L"imagebtn", [](D& d, N&) { d.InsertPictureFile(d.m_hWnd); }},
        {L"btn_sendpic", [](D& d, N&) { d.InsertPictureFile(d.m_hWnd); }},
        {L"screenshotsbtn", [](D& d, N& m) {
            // The distance is measured inside the button: with its left edge at 100, a click at x
            // 119 is 19 pixels in and captures, while one at 120 opens the menu.
            if (m.ptMouse.x - m.pSender->GetPos().left < kScreenShotArrowPx) {
                d.StartScreenShot();
                return;
            }
            const POINT at = d.ScreenShotMenuPoint(m);
            (new CScreenShotSetMenu(d.m_hWnd))->Show(&d, at.x, at.y); }},
        {L"sendbtnmenu", [](D& d, N& m) {
            const RECT rc = m.pSender->GetPos();
            // With the button's left edge at 200 and its bottom at 300, the menu opens at (190,
            // 302) before the shift to screen coordinates.
            POINT at{rc.left - kSendMenuLeftPx, rc.bottom + kMenuBelowPx};
            ::ClientToScreen(d.m_hWnd, &at);
            (new CChatSendSetMenu(d.m_hWnd))->Show(&d, at.x, at.y); }},
        {L"btn_sendemail", [](D&, N&) {
            if (IChatHost* main = IChatHost::Installed())
                main->OpenMail(); }},
        {L"closerecordbtn", [](D& d, N&) {
            // The panel is hidden directly, without counting on a selection event from the record
            // button; the button is then cleared so that it agrees with the panel.
            d.HideHistoryPanel();
            if (d.m_recordBtn != nullptr)
                d.m_recordBtn->Selected(false, false); }},
        {L"hiderigbtn", [](D& d, N&) { d.ShowRightColumn(false); }},
        {L"showrigbtn", [](D& d, N&) { d.ShowRightColumn(true); }},
        {L"opsearchrec", [](D& d, N&) { d.ToggleHistorySearch(); }},
        {L"oksearch", [](D& d, N&) { d.SearchHistory(); }},
        {L"btnPageFirst", [](D& d, N&) { d.ShowFirstHistoryPage(d.ConversationId(), d.ConversationKind()); }},
        {L"btnPageUp", [](D& d, N&) { d.ShowPreviousHistoryPage(d.ConversationId(), d.ConversationKind()); }},
        {L"btnPageDown", [](D& d, N&) { d.ShowNextHistoryPage(d.ConversationId(), d.ConversationKind()); }},
        {L"btnPageTail", [](D& d, N&) { d.ShowLastHistoryPage(d.ConversationId(), d.ConversationKind()); }},
        {L"delAllBtn", [](D& d, N&) {
            // Deleting can't be taken back by this window, so any answer other than OK, including
            // a closed box, leaves the history alone.
            if (ShowMessageBox(d.m_hWnd, kConfirmBox, ChatDialogRules::kDeleteAllQuestion, kNoticeCaption) ==
                CMessageBoxEx::kResultOk)
                d.ClearAllHistory(d.ConversationId(), d.ConversationKind()); }},
        {L"btnChatMgn", [](D& d, N&) { d.ShowInHistoryManager(); }},
        {L"sercontactbtn", [](D& d, N&) {
            if (d.m_serContact != nullptr)
                d.m_serContact->SetVisible(!d.m_serContact->IsVisible()); }},
    };
    // clang-format on
    auto* handle = Row::Find(kClicks, msg.pSender->GetName().GetData());
    // An unknown name isn't an error: it may belong to a row that the derived window adds.
    if (handle == nullptr) {
        return false;
    }
    handle(*this, msg);
    return true;
}

std::array<std::pair<DuiLib::CControlUI*, DuiLib::CControlUI*>, 2> CConversationWindow::SearchBoxes() const {
    // The community window has a member search beside the contact search; the others find none.
    return {{{m_searchEdit, m_searchClose}, {Find(L"search_mem_edit"), Find(L"searchmemclose")}}};
}

DuiLib::CControlUI* CConversationWindow::VisibleSearchEdit() const {
    // Both may be open: the one that had the focus when the popup took it, else the one shown.
    DuiLib::CControlUI* shown = nullptr;
    // A focused box wins at once, wherever it stands in the list. If both are visible and neither
    // has the focus, the first one, the contact search, is returned; if none is visible, the
    // result is null.
    for (const auto& box : SearchBoxes()) {
        DuiLib::CControlUI* edit = box.first;
        if (edit == nullptr || !edit->IsVisible())
            continue;
        if (edit->IsFocused())
            return edit;
        if (shown == nullptr)
            shown = edit;
    }
    return shown;
}

// Each case that knows the message returns true even when the control it needs is absent, so the
// result says that the message was recognised and not that something changed.
bool CConversationWindow::HandleConversationMessage(UINT uMsg, WPARAM wParam, LPARAM) {
    switch (uMsg) {
        case WM_NCLBUTTONDOWN:
            // A press on the caption takes the focus out of a search box, which closes its popup.
            for (const auto& [edit, close] : SearchBoxes()) {
                if (edit != nullptr && edit->IsVisible() && edit->IsFocused() && close != nullptr)
                    close->SetFocus();
            }
            return true;
        case ProgramMessage::kFacePicked:
            OnFacePickerClosed();
            if (m_emotionBtn != nullptr) {
                m_emotionBtn->Selected(false);
            }
            return true;
        case ProgramMessage::kEditMenuCommand:
            OnEditMenuCommand(static_cast<int>(wParam));
            return true;
        case ProgramMessage::kFocusSearchEdit:
            // The cast is unchecked, so the first control of each pair in SearchBoxes has to be an
            // edit.
            if (auto* edit = static_cast<DuiLib::CEditUI*>(VisibleSearchEdit())) {
                const long end = static_cast<long>(edit->GetText().GetLength());
                edit->SetFocus();
                // Equal ends select nothing and put the caret behind the text: five characters
                // give (5, 5), so typing goes on where it stopped.
                edit->SetSel(end, end);
            }
            return true;
        case ProgramMessage::kSearchPopupClosed:
            if (m_searchClose != nullptr) {
                m_searchClose->SetFocus();
            }
            return true;
        case ProgramMessage::kStartScreenShot:
            StartScreenShot();
            return true;
        case ProgramMessage::kSendKeyChanged:
            ApplySendKey();
            return true;
        case ProgramMessage::kScreenShotDone:
            // The message carries the outcome in wParam, where any value but zero counts as true.
            OnScreenShotDone(wParam != 0);
            return true;
        default:
            return false;
    }
}

void CConversationWindow::ToggleFontBar() {
    if (m_fontBar != nullptr) {
        const bool show = !m_fontBar->IsVisible();
        m_fontBar->SetVisible(show);
        // The bar is filled each time it appears, so it starts from the current font settings;
        // hiding it needs no refresh.
        if (show) {
            LoadFontBar(FontBar());
        }
    }
    // The click took the focus to the button, so it goes back to the input whether the bar was
    // opened or closed.
    if (m_input != nullptr) {
        m_input->SetFocus();
    }
}

void CConversationWindow::ShowRightColumn(bool show) {
    if (m_rigContact != nullptr) {
        m_rigContact->SetVisible(show);
    }
    // The two buttons are swapped only as a pair. With one of them missing, hiding the other would
    // leave no way to bring the column back.
    if (m_hideRigBtn != nullptr && m_showRigBtn != nullptr) {
        m_hideRigBtn->SetVisible(show);
        m_showRigBtn->SetVisible(!show);
    }
    if (m_rightPart != nullptr) {
        // Collapsed, the part shrinks to the width of m_rigSetBox, which stays in view; without
        // that box it keeps the full width even though the contacts are hidden.
        m_rightPart->SetFixedWidth(!show && m_rigSetBox != nullptr ? m_rigSetBox->GetFixedWidth()
                                                                   : RightPartWidthPx());
    }
}

void CConversationWindow::ToggleHistorySearch() {
    if (m_chatSearch == nullptr) {
        return;
    }
    const bool show = !m_chatSearch->IsVisible();
    m_chatSearch->SetVisible(show);
    // Closing a text search brings the whole history back.
    if (!show && m_searchTextActive) {
        m_searchTextActive = false;
        // The old results are dropped first, then the messages are counted without a filter, and
        // only then is a page shown. SearchHistory follows the same order with its own count.
        ResetHistory();
        CountHistory(ConversationId(), ConversationKind());
        ShowFirstHistoryPage(ConversationId(), ConversationKind());
    }
}

void CConversationWindow::SearchHistory() {
    auto* text = m_PaintManager.FindControl<DuiLib::CEditUI>(L"searchctn");
    if (text == nullptr) {
        return;
    }
    const std::wstring query = text->GetText().str();
    // An empty query changes neither the list nor m_searchTextActive, so earlier results stay
    // until the search panel is closed.
    if (!query.empty()) {
        auto* dates = m_PaintManager.FindControl<DuiLib::CComboUI>(L"combodate");
        // Without the date box the first choice, index 0, is used. The clock comes from CTimeSync
        // and not straight from the local machine.
        const long long start = ChatDialogRules::SearchStartTime(dates != nullptr ? dates->GetCurSel() : 0,
                                                                 CTimeSync::Instance().GetClock());
        ResetHistory();
        CountHistorySearch(ConversationId(), ConversationKind(), query, static_cast<int>(start));
        ShowFirstHistoryPage(ConversationId(), ConversationKind());
        // Tells ToggleHistorySearch that closing the panel has to restore the whole history.
        m_searchTextActive = true;
    }
    // The caret stays at the end of the text, for the next search.
    text->SetFocus();
    const long end = static_cast<long>(text->GetText().GetLength());
    text->SetSel(end, end);
}

void CConversationWindow::ShowInHistoryManager() {
    IChatHost* main = IChatHost::Installed();
    if (main == nullptr) {
        return;
    }
    main->ShowPellithDialog();
    // The dialog is shown first so that there is a window to ask for. The choice is posted, not
    // sent, so this call returns without waiting for the manager to handle it.
    if (HWND manager = main->PellithDialogWindow()) {
        ::PostMessageW(manager, ProgramMessage::kPeerChosen, static_cast<WPARAM>(ConversationId()),
                       ManagerPickKind());
    }
}

// Only the width changes: the flags keep the position, so the zeros passed for it are ignored, and
// the height is handed back as measured. A missing column counts as width 0, and the screen width
// is given to the rule along with the current one.
void CConversationWindow::ResizeForColumn(DuiLib::CControlUI* shown, DuiLib::CControlUI* hidden) {
    RECT rc{};
    ::GetWindowRect(m_hWnd, &rc);
    const int newWidth = ChatDialogRules::RightColumnWidth(
        rc.right - rc.left, shown != nullptr ? shown->GetFixedWidth() : 0,
        hidden != nullptr ? hidden->GetFixedWidth() : 0, ::GetSystemMetrics(SM_CXSCREEN));
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, newWidth, rc.bottom - rc.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
