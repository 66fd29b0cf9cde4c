#include "chat/CGroupChatBase.h"


#include <list>

#include "ChatMsg.pb.h"
#include "chat/CTwinklingMsgList.h"
#include "chat/ChatDialogRules.h"
#include "chat/GroupChatRules.h"
#include "contacts/CMemberList.h"
#include "core/config/CClientConfig.h"
#include "core/interfaces/IPersonCards.h"
#include "core/interfaces/IChatHost.h"
#include "core/session/CSessionData.h"
#include "core/wire/COperatorApp.h"
#include "core/workers/CTimeSync.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/NamedRow.h"
#include "foundation/TextConvert.h"
#include "foundation/menus/CChatSendSetMenu.h"
#include "foundation/menus/CScreenShotSetMenu.h"

namespace {

constexpr int kScreenShotArrowPx = 20;
constexpr int kScreenShotMenuLeftPx = 10;
constexpr int kMenuBelowPx = 2;
constexpr int kSendMenuLeftPx = 10;
// The member card: its size and its distance from the window and the picture.
constexpr int kCardWidthPx = 380;
constexpr int kCardHeightPx = 190;
constexpr int kCardGapPx = 8;
constexpr int kCardRaisePx = 10;

bool Is(const DuiLib::TNotifyUI& msg, const wchar_t* type) {
    return msg.sType == type;
}

bool IsSignedIn() {
    IChatHost* main = IChatHost::Installed();
    return main != nullptr && main->IsSignedIn();
}

}  // namespace

CGroupChatBase::CGroupChatBase(int groupId, int kind, int chatType, CSessionData& session, COperatorApp& sender)
    : CChatCommon(session, sender), m_groupId(groupId), m_kind(kind), m_chatType(chatType) {}

CGroupChatBase::~CGroupChatBase() = default;

// Escape never closes a chat window.
LRESULT CGroupChatBase::ResponseDefaultKeyEvent(WPARAM wParam) {
    return wParam == VK_ESCAPE ? TRUE : FALSE;
}

int CGroupChatBase::OwnId() const {
    return Session().GetMyUserInfo().memid();
}

void CGroupChatBase::BindControls() {
    BindCommonControls();
    m_memberList = m_PaintManager.FindControl<DuiLib::CListUI>(MemberListName());
    // A right click on a member opens the member menu.
    if (m_memberList != nullptr)
        m_memberList->SetContextMenuUsed(true);
    m_memberLine = Find(L"memberline");
}

void CGroupChatBase::OnWindowInit() {
    BindControls();
    PrepareCommonWindow();
    RegisterInputDropTarget();
    ShowBoxesAndBackground();
    LoadInfo();
    SetTimer(m_hWnd, ProgramTimer::kPending, ChatDialogRules::kPendingDelayMs, nullptr);
}

// ---- Messages ---------------------------------------------------------------------------------------

LRESULT CGroupChatBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return HandleChatWindowMessage(uMsg, wParam, lParam);
}

LRESULT CGroupChatBase::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    bHandled = FALSE;
    switch (uMsg) {
        case WM_NCLBUTTONDOWN:
            if (m_searchEdit != nullptr && m_searchEdit->IsFocused() && m_searchClose != nullptr) {
                m_searchClose->SetFocus();
            }
            break;
        case WM_TIMER:
            if (wParam == ProgramTimer::kPending) {
                KillTimer(m_hWnd, wParam);
                DeliverPending();
                SortMembers();
            }
            break;
        case ProgramMessage::kFacePicked:
            OnFacePickerClosed();
            if (m_emotionBtn != nullptr) {
                m_emotionBtn->Selected(false);
            }
            bHandled = TRUE;
            break;
        case ProgramMessage::kEditMenuCommand:
            OnEditMenuCommand(static_cast<int>(wParam));
            break;
        case ProgramMessage::kFocusSearchEdit:
            if (auto* edit = static_cast<DuiLib::CEditUI*>(m_searchEdit);
                edit != nullptr && edit->IsVisible()) {
                const long end = static_cast<long>(edit->GetText().GetLength());
                edit->SetFocus();
                edit->SetSel(end, end);
            }
            break;
        case ProgramMessage::kSearchPopupClosed:
            if (m_searchClose != nullptr) {
                m_searchClose->SetFocus();
            }
            break;
        case ProgramMessage::kStartScreenShot:
            StartScreenShot();
            break;
        case ProgramMessage::kSendKeyChanged:
            ApplySendKey();
            break;
        case ProgramMessage::kScreenShotDone:
            OnScreenShotDone(wParam != 0);
            break;
        default:
            OnGroupMessage(uMsg, wParam, lParam);
            break;
    }
    return 0;
}

void CGroupChatBase::DeliverPending() {
    CTwinklingItems items;
    CTwinklingMsgList::Instance().TakeForConversation(m_groupId, m_chatType, items);
    if (items.empty()) {
        return;
    }
    if (IChatHost* main = IChatHost::Installed()) {
        main->AddRecentConversation(m_groupId, m_chatType);
    }
    for (const auto& item : items) {
        if (item != nullptr && item->message != nullptr && item->kind == CTwinklingItem::kChatMessage) {
            ShowChatMessage(static_cast<const ChatMsgPack::ChatMessageInfo&>(*item->message));
        }
    }
}

void CGroupChatBase::OnChatMessage(const ChatMsgPack::ChatMessageInfo& msg) {
    FlashIfNotInFront();
    ShowChatMessage(msg);
}

int CGroupChatBase::Receive(SkinChangedParam param) {
    m_bgImage = param.bgimage;
    m_bgColor = param.bkcolor;
    return ApplySkinChange(m_PaintManager, param);
}

void CGroupChatBase::OnNotify(UINT msg, WPARAM wParam, LPARAM lParam) {
    m_observer.NotifyAll(msg, wParam, lParam);
}

void CGroupChatBase::OnFinalMessage(HWND hWnd) {
    KillTimer(hWnd, ProgramTimer::kPending);
    RevokeDragDrop(hWnd);
    Unregister();
    DialogFinalMessage(hWnd, this);
}

void CGroupChatBase::CloseWindow() {
    Close(IDCANCEL);
}

// ---- Members ----------------------------------------------------------------------------------------

void CGroupChatBase::SortMembers() {
    CMemberList::SortByState(m_memberList);
}

void CGroupChatBase::ShowMemberLine(int online, int total) {
    if (m_memberLine != nullptr) {
        m_memberLine->SetText(GroupChatRules::MemberLine(online, total).c_str());
    }
}

void CGroupChatBase::ShowTitle(const std::wstring& label, const std::wstring& title) {
    // Mark-up in a name shows as text: the label does not read mark-up.
    if (DuiLib::CControlUI* control = Find(TitleLabelName())) {
        control->SetText(label.c_str());
    }
    ::SetWindowTextW(m_hWnd, title.c_str());
}

std::wstring CGroupChatBase::RealNameOf(int memId) {
    std::wstring picture;
    std::wstring name;
    CMemberList::DescribePerson(memId, picture, name);
    return name;
}

LRESULT CGroupChatBase::OnMouseHover(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    DuiLib::CControlUI* control = m_PaintManager.FindControl(pt);
    IPersonCards* cards = IPersonCards::Installed();
    if (control != nullptr && cards != nullptr && control->GetName() == L"memhead" &&
        control->GetTag() != 0) {
        RECT window{};
        ::GetWindowRect(m_hWnd, &window);
        const RECT icon = control->GetPos();
        POINT bottom{icon.left, icon.bottom};
        ::ClientToScreen(m_hWnd, &bottom);
        const int screenW = ::GetSystemMetrics(SM_CXSCREEN);
        const int screenH = ::GetSystemMetrics(SM_CYSCREEN);
        const int x = window.right + kCardWidthPx < screenW ? window.right + kCardGapPx
                                                            : window.left - kCardWidthPx - kCardGapPx;
        const int y = bottom.y + kCardHeightPx > screenH ? bottom.y - kCardHeightPx : bottom.y - kCardRaisePx;
        cards->ShowMemberCard(static_cast<int>(control->GetTag()),
                              RECT{x, y, x + kCardWidthPx, y + kCardHeightPx}, m_observer);
    }
    return WindowImplBase::OnMouseHover(uMsg, wParam, lParam, bHandled);
}

// ---- Sending ----------------------------------------------------------------------------------------

void CGroupChatBase::SendInputMessage() {
    if (m_input == nullptr) {
        return;
    }
    std::wstring markup;
    std::vector<std::wstring> sources;
    if (!TakeSendableInput(IsSignedIn(), m_kind, markup, sources)) {
        return;
    }
    ShowSentMessage(markup, m_groupId, m_kind, std::string());
    m_input->SetText(L"");
    m_input->SetFocus();
    std::list<std::wstring> pictures(sources.begin(), sources.end());
    IChatHost* main = IChatHost::Installed();
    if (ReplaceFaceFiles(markup, pictures) && main != nullptr) {
        main->StartMsgUploadTask(m_chatType, m_groupId, markup, pictures);
    } else {
        std::string bytes;
        if (WideToUtf8(markup.c_str(), bytes)) {
            Sender().SendChatMessage(m_chatType, m_groupId, bytes.data(), bytes.size());
        }
    }
    if (main != nullptr) {
        main->AddRecentConversation(m_groupId, m_chatType);
    }
}

// ---- Control events ---------------------------------------------------------------------------------

void CGroupChatBase::Notify(DuiLib::TNotifyUI& msg) {
    if (HandleChatNotify(msg)) {
        return;
    }
    if (Is(msg, DUI_MSGTYPE_WINDOWINIT)) {
        OnWindowInit();
        return;
    }
    if (msg.pSender == nullptr || HandleSearchBoxEvent(msg, SearchBox()) ||
        HandleFontBarEvent(msg, FontBar(), &m_fontChangedBits)) {
        return;
    }
    if (Is(msg, DUI_MSGTYPE_RETURN) && msg.pSender == m_input) {
        SendInputMessage();
    } else if (Is(msg, DUI_MSGTYPE_SELECTCHANGED) && msg.pSender == m_recordBtn) {
        if (m_recordBtn->IsSelected()) {
            ShowHistoryPanel();
        } else {
            HideHistoryPanel();
        }
    } else if (Is(msg, DUI_MSGTYPE_CLICK)) {
        if (!OnSharedClick(msg)) {
            OnGroupClick(msg);
        }
    } else if (Is(msg, DUI_MSGTYPE_ITEMACTIVATE) && m_memberList != nullptr &&
               msg.pSender->GetParent() != nullptr && m_memberList->GetItemIndex(msg.pSender) >= 0) {
        const int memId = static_cast<int>(msg.pSender->GetTag());
        IChatHost* main = IChatHost::Installed();
        if (memId != OwnId() && main != nullptr) {
            main->OpenChatDialog(memId);
        }
    } else if (Is(msg, DUI_MSGTYPE_MENU) && msg.pSender == m_memberList) {
        const int memId = CMemberList::GetSelectedMemberId(m_memberList);
        if (memId != 0 && memId != OwnId()) {
            POINT at = msg.ptMouse;
            ::ClientToScreen(m_hWnd, &at);
            ShowMemberMenu(memId, at);
        }
    } else if (Is(msg, DUI_MSGTYPE_MOUSELEAVE) && msg.pSender->GetName() == L"memhead") {
        if (IPersonCards* cards = IPersonCards::Installed();
            cards != nullptr && cards->MemberCardWindow() != nullptr) {
            cards->StartAutoClose();
        }
    } else {
        OnGroupNotify(msg);
    }
}

bool CGroupChatBase::OnSharedClick(DuiLib::TNotifyUI& msg) {
    using D = CGroupChatBase;
    using N = DuiLib::TNotifyUI;
    using Row = NamedRow<void(D&, N&)>;
    // clang-format off
    static const Row kClicks[] = {
        {L"closebtn", [](D& d, N&) { d.CloseWindow(); }},
        {L"minbtn", [](D& d, N&) { ::SendMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0); }},
        {L"maxbtn", [](D& d, N&) { ::SendMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0); }},
        {L"restorebtn", [](D& d, N&) { ::SendMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0); }},
        {L"sendbtn", [](D& d, N&) { d.SendInputMessage(); }},
        {L"fontbtn", [](D& d, N&) { d.ToggleFontBar(); }},
        {L"emotionbtn", [](D& d, N& m) { d.ShowFacePicker(m.pSender, d.m_hWnd); }},
        {L"imagebtn", [](D& d, N&) { d.InsertPictureFile(d.m_hWnd); }},
        {L"btn_sendpic", [](D& d, N&) { d.InsertPictureFile(d.m_hWnd); }},
        {L"screenshotsbtn", [](D& d, N& m) {
            const RECT rc = m.pSender->GetPos();
            if (m.ptMouse.x - rc.left < kScreenShotArrowPx) {
                d.StartScreenShot();
                return;
            }
            POINT at{rc.left + kScreenShotMenuLeftPx, rc.bottom + kMenuBelowPx};
            ::ClientToScreen(d.m_hWnd, &at);
            (new CScreenShotSetMenu(d.m_hWnd))->Show(&d, at.x, at.y); }},
        {L"sendbtnmenu", [](D& d, N& m) {
            const RECT rc = m.pSender->GetPos();
            POINT at{rc.left - kSendMenuLeftPx, rc.bottom + kMenuBelowPx};
            ::ClientToScreen(d.m_hWnd, &at);
            (new CChatSendSetMenu(d.m_hWnd))->Show(&d, at.x, at.y); }},
        {L"btn_sendemail", [](D&, N&) {
            if (IChatHost* main = IChatHost::Installed())
                main->OpenMail(); }},
        {L"closerecordbtn", [](D& d, N&) {
            d.HideHistoryPanel();
            if (d.m_recordBtn != nullptr)
                d.m_recordBtn->Selected(false, false); }},
        {L"hiderigbtn", [](D& d, N&) { d.ShowRightPanel(false); }},
        {L"showrigbtn", [](D& d, N&) { d.ShowRightPanel(true); }},
        {L"opsearchrec", [](D& d, N&) { d.ToggleHistorySearch(); }},
        {L"oksearch", [](D& d, N&) { d.SearchHistory(); }},
        {L"btnPageFirst", [](D& d, N&) { d.ShowFirstHistoryPage(d.m_groupId, d.m_kind); }},
        {L"btnPageUp", [](D& d, N&) { d.ShowPreviousHistoryPage(d.m_groupId, d.m_kind); }},
        {L"btnPageDown", [](D& d, N&) { d.ShowNextHistoryPage(d.m_groupId, d.m_kind); }},
        {L"btnPageTail", [](D& d, N&) { d.ShowLastHistoryPage(d.m_groupId, d.m_kind); }},
        {L"delAllBtn", [](D& d, N&) {
            if (ShowMessageBox(d.m_hWnd, kConfirmBox, ChatDialogRules::kDeleteAllQuestion, kNoticeCaption) ==
                CMessageBoxEx::kResultOk)
                d.ClearAllHistory(d.m_groupId, d.m_kind); }},
        {L"btnChatMgn", [](D& d, N&) { d.ShowInHistoryManager(); }},
        {L"sercontactbtn", [](D& d, N&) {
            if (d.m_serContact != nullptr)
                d.m_serContact->SetVisible(!d.m_serContact->IsVisible()); }},
    };
    // clang-format on
    auto* handle = Row::Find(kClicks, msg.pSender->GetName().GetData());
    if (handle == nullptr) {
        return false;
    }
    handle(*this, msg);
    return true;
}

void CGroupChatBase::ShowInHistoryManager() {
    IChatHost* main = IChatHost::Installed();
    if (main == nullptr) {
        return;
    }
    main->ShowPellithDialog();
    if (HWND manager = main->PellithDialogWindow()) {
        const LPARAM pick = m_kind == GroupChatRules::kCommunityKind ? GroupChatRules::kCommunityPickKind
                                                                     : GroupChatRules::kDiscGroupPickKind;
        ::PostMessageW(manager, ProgramMessage::kPeerChosen, static_cast<WPARAM>(m_groupId), pick);
    }
}

void CGroupChatBase::ToggleFontBar() {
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

// ---- History panel and search ----------------------------------------------------------------------

void CGroupChatBase::ResizeWindowBy(DuiLib::CControlUI* shown, DuiLib::CControlUI* hidden) {
    RECT rc{};
    ::GetWindowRect(m_hWnd, &rc);
    const int newWidth = ChatDialogRules::RightColumnWidth(
        rc.right - rc.left, shown != nullptr ? shown->GetFixedWidth() : 0,
        hidden != nullptr ? hidden->GetFixedWidth() : 0, ::GetSystemMetrics(SM_CXSCREEN));
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, newWidth, rc.bottom - rc.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CGroupChatBase::ShowHistoryPanel() {
    if (m_chatRecord == nullptr || m_chatRecord->IsVisible()) {
        return;
    }
    m_chatRecord->SetVisible(true);
    if (m_rightPart != nullptr) {
        m_rightPart->SetVisible(false);
    }
    ResizeWindowBy(m_chatRecord, m_rightPart);
    CountHistory(m_groupId, m_kind);
    ShowFirstHistoryPage(m_groupId, m_kind);
    if (m_input != nullptr) {
        m_input->SetFocus();
    }
}

void CGroupChatBase::HideHistoryPanel() {
    if (m_chatRecord == nullptr || !m_chatRecord->IsVisible()) {
        return;
    }
    m_chatRecord->SetVisible(false);
    if (m_rightPart != nullptr) {
        m_rightPart->SetVisible(true);
    }
    ResizeWindowBy(m_rightPart, m_chatRecord);
    ResetHistory();
    m_searchTextActive = false;
    if (m_input != nullptr) {
        m_input->SetFocus();
    }
}

void CGroupChatBase::ToggleHistorySearch() {
    if (m_chatSearch == nullptr) {
        return;
    }
    const bool show = !m_chatSearch->IsVisible();
    m_chatSearch->SetVisible(show);
    if (!show && m_searchTextActive) {
        m_searchTextActive = false;
        ResetHistory();
        CountHistory(m_groupId, m_kind);
        ShowFirstHistoryPage(m_groupId, m_kind);
    }
}

void CGroupChatBase::SearchHistory() {
    auto* text = m_PaintManager.FindControl<DuiLib::CEditUI>(L"searchctn");
    if (text == nullptr) {
        return;
    }
    const std::wstring query = text->GetText().str();
    if (!query.empty()) {
        auto* dates = m_PaintManager.FindControl<DuiLib::CComboUI>(L"combodate");
        const long long start = ChatDialogRules::SearchStartTime(dates != nullptr ? dates->GetCurSel() : 0,
                                                                 CTimeSync::Instance().GetClock());
        ResetHistory();
        CountHistorySearch(m_groupId, m_kind, query, static_cast<int>(start));
        ShowFirstHistoryPage(m_groupId, m_kind);
        m_searchTextActive = true;
    }
    text->SetFocus();
    const long end = static_cast<long>(text->GetText().GetLength());
    text->SetSel(end, end);
}

void CGroupChatBase::ShowRightPanel(bool show) {
    if (m_rigContact != nullptr) {
        m_rigContact->SetVisible(show);
    }
    if (m_hideRigBtn != nullptr && m_showRigBtn != nullptr) {
        m_hideRigBtn->SetVisible(show);
        m_showRigBtn->SetVisible(!show);
    }
    if (m_rightPart != nullptr) {
        m_rightPart->SetFixedWidth(!show && m_rigSetBox != nullptr
                                       ? m_rigSetBox->GetFixedWidth()
                                       : GroupChatRules::kCommunityRightPartWidthPx);
    }
}
