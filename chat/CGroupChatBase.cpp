/*
 * Runs the window of a group conversation, from control binding to teardown. The window-init
 * notification binds the controls, loads the group and starts a timer; when it fires, the waiting
 * messages are shown and the members sorted. Window messages and control notifications go through
 * the shared conversation handlers first, and what those leave reaches the hooks of the derived
 * window. Typed input is shown locally before it leaves, either as an upload task or as a direct
 * send. The group id goes with a history kind for display and history, and with a chat type for
 * sending and pending messages.
 */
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
#include "foundation/TextConvert.h"
#include "foundation/NotifyKind.h"

namespace {

// The member card: its size and its distance from the window and the picture.
constexpr int kCardWidthPx = 380;
constexpr int kCardHeightPx = 190;
constexpr int kCardGapPx = 8;
constexpr int kCardRaisePx = 10;

// Without an installed host the user counts as signed out.
bool IsSignedIn() {
    IChatHost* main = IChatHost::Installed();
    return main != nullptr && main->IsSignedIn();
}

}  // namespace

CGroupChatBase::CGroupChatBase(int groupId, int kind, int chatType, CSessionData& session,
                               COperatorApp& sender)
    : CConversationWindow(session, sender), m_groupId(groupId), m_kind(kind), m_chatType(chatType) {}

CGroupChatBase::~CGroupChatBase() = default;

// Escape never closes a chat window.
LRESULT CGroupChatBase::ResponseDefaultKeyEvent(WPARAM wParam) {
    return wParam == VK_ESCAPE ? TRUE : FALSE;
}

int CGroupChatBase::OwnId() const {
    return Session().GetMyUserInfo().memid();
}

// Until this has run, both member pointers are null. The code that uses the member line tests it,
// so a skin may lack that control.
void CGroupChatBase::BindControls() {
    BindCommonControls();
    m_memberList = m_PaintManager.FindControl<DuiLib::CListUI>(MemberListName());
    // A right click on a member opens the member menu.
    if (m_memberList != nullptr)
        m_memberList->SetContextMenuUsed(true);
    m_memberLine = Find(L"memberline");
}

void CGroupChatBase::OnWindowInit() {
    // Binding comes before LoadInfo, because the derived window fills the list it gets from
    // MemberList(), which is null until then.
    BindControls();
    PrepareCommonWindow();
    RegisterInputDropTarget();
    ShowBoxesAndBackground();
    LoadInfo();
    // The waiting messages are fetched from the timer handler, not here, so initialisation ends
    // before any of them is shown.
    SetTimer(m_hWnd, ProgramTimer::kPending, ChatDialogRules::kPendingDelayMs, nullptr);
}

// ---- Messages ---------------------------------------------------------------------------------------

LRESULT CGroupChatBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return HandleChatWindowMessage(uMsg, wParam, lParam);
}

LRESULT CGroupChatBase::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // This stays FALSE on every path, even when a handler below took the message.
    bHandled = FALSE;
    if (HandleConversationMessage(uMsg, wParam, lParam)) {
        return 0;
    }
    if (uMsg == WM_TIMER && wParam == ProgramTimer::kPending) {
        // A window timer repeats until it is killed, so this makes the delivery happen once.
        KillTimer(m_hWnd, wParam);
        DeliverPending();
        SortMembers();
    } else if (uMsg != WM_TIMER) {
        // Timer messages stop here: a derived window never gets one through OnGroupMessage.
        OnGroupMessage(uMsg, wParam, lParam);
    }
    return 0;
}

void CGroupChatBase::DeliverPending() {
    CTwinklingItems items;
    CTwinklingMsgList::Instance().TakeForConversation(m_groupId, m_chatType, items);
    // With nothing waiting, the conversation is not added to the recent ones merely because its
    // window opened.
    if (items.empty()) {
        return;
    }
    if (IChatHost* main = IChatHost::Installed()) {
        main->AddRecentConversation(m_groupId, m_chatType);
    }
    for (const auto& item : items) {
        // The kind is tested before the cast below, which is valid only for chat messages. Items
        // of other kinds and empty entries are skipped. The message is shown directly, not through
        // OnChatMessage, so a waiting message does not flash the window.
        if (item != nullptr && item->message != nullptr && item->kind == CTwinklingItem::kChatMessage) {
            ShowChatMessage(static_cast<const ChatMsgPack::ChatMessageInfo&>(*item->message));
        }
    }
}

void CGroupChatBase::OnChatMessage(const ChatMsgPack::ChatMessageInfo& msg) {
    FlashIfNotInFront();
    ShowChatMessage(msg);
}

void CGroupChatBase::OnNotify(UINT msg, WPARAM wParam, LPARAM lParam) {
    m_observer.NotifyAll(msg, wParam, lParam);
}

// The timer, the drop target and the registry entry are released while the object is still whole.
// DialogFinalMessage receives the object itself and stays last; no member may be used after it.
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
    // Both texts are filled by one call; the picture is dropped here.
    CMemberList::DescribePerson(memId, picture, name);
    return name;
}

LRESULT CGroupChatBase::OnMouseHover(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    DuiLib::CControlUI* control = m_PaintManager.FindControl(pt);
    IPersonCards* cards = IPersonCards::Installed();
    // Only a member picture with a nonzero tag opens a card, since the tag is passed on as the
    // member id.
    if (control != nullptr && cards != nullptr && control->GetName() == L"memhead" &&
        control->GetTag() != 0) {
        RECT window{};
        ::GetWindowRect(m_hWnd, &window);
        const RECT icon = control->GetPos();
        POINT bottom{icon.left, icon.bottom};
        ::ClientToScreen(m_hWnd, &bottom);
        const int screenW = ::GetSystemMetrics(SM_CXSCREEN);
        const int screenH = ::GetSystemMetrics(SM_CYSCREEN);
        // The card goes right of the window if it fits, otherwise left. On a screen 1920 wide, a
        // right edge at 1500 gives 1880, which fits, so x is 1508. A right edge at 1600 gives
        // 1980, so with a left edge at 800 x becomes 412 and the card ends at 792, 8 pixels short
        // of the window.
        const int x = window.right + kCardWidthPx < screenW ? window.right + kCardGapPx
                                                            : window.left - kCardWidthPx - kCardGapPx;
        // The height is measured from the picture's lower edge. On a screen 1080 high, an edge at
        // 500 puts the card's top at 490; an edge at 900 would reach 1090, so the card moves up to
        // 710 and ends level with the picture.
        const int y = bottom.y + kCardHeightPx > screenH ? bottom.y - kCardHeightPx : bottom.y - kCardRaisePx;
        cards->ShowMemberCard(static_cast<int>(control->GetTag()),
                              RECT{x, y, x + kCardWidthPx, y + kCardHeightPx}, m_observer);
    }
    return WindowImplBase::OnMouseHover(uMsg, wParam, lParam, bHandled);
}

// ---- Sending ----------------------------------------------------------------------------------------

void CGroupChatBase::SendInput() {
    if (m_input == nullptr) {
        return;
    }
    std::wstring markup;
    std::vector<std::wstring> sources;
    // On refusal the method returns before the input box is cleared below.
    if (!TakeSendableInput(IsSignedIn(), m_kind, markup, sources)) {
        return;
    }
    // The message appears at once, without waiting for a send result, and before ReplaceFaceFiles
    // is given the markup.
    ShowSentMessage(markup, m_groupId, m_kind, std::string());
    m_input->SetText(L"");
    m_input->SetFocus();
    std::list<std::wstring> pictures(sources.begin(), sources.end());
    IChatHost* main = IChatHost::Installed();
    // ReplaceFaceFiles stands first in the test, so it runs even without a host. The upload task
    // needs both conditions; otherwise the markup is sent directly.
    if (ReplaceFaceFiles(markup, pictures) && main != nullptr) {
        main->StartMsgUploadTask(m_chatType, m_groupId, markup, pictures);
    } else {
        std::string bytes;
        // If the conversion fails, nothing is sent.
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
    if (Is(msg, DUI_MSGTYPE_WINDOWINIT)) {
        OnWindowInit();
        return;
    }
    if (HandleConversationNotify(msg)) {
        return;
    }
    if (Is(msg, DUI_MSGTYPE_CLICK)) {
        // The result is not used: a click the derived window declines is not offered to
        // OnGroupNotify.
        OnGroupClick(msg);
    } else if (Is(msg, DUI_MSGTYPE_ITEMACTIVATE) && m_memberList != nullptr &&
               msg.pSender->GetParent() != nullptr && m_memberList->GetItemIndex(msg.pSender) >= 0) {
        const int memId = static_cast<int>(msg.pSender->GetTag());
        IChatHost* main = IChatHost::Installed();
        // Activating one's own row opens no chat.
        if (memId != OwnId() && main != nullptr) {
            main->OpenChatDialog(memId);
        }
    } else if (Is(msg, DUI_MSGTYPE_MENU) && msg.pSender == m_memberList) {
        const int memId = CMemberList::GetSelectedMemberId(m_memberList);
        if (memId != 0 && memId != OwnId()) {
            // The mouse point is relative to the window, while ShowMemberMenu expects screen
            // coordinates.
            POINT at = msg.ptMouse;
            ::ClientToScreen(m_hWnd, &at);
            ShowMemberMenu(memId, at);
        }
    } else if (Is(msg, DUI_MSGTYPE_MOUSELEAVE) && msg.pSender->GetName() == L"memhead") {
        if (IPersonCards* cards = IPersonCards::Installed();
            cards != nullptr && cards->MemberCardWindow() != nullptr) {
            // Leaving the picture starts the card's closing instead of hiding it directly.
            cards->StartAutoClose();
        }
    } else {
        OnGroupNotify(msg);
    }
}

// The community width is the default; a derived window with another column overrides this.
int CGroupChatBase::RightPartWidthPx() const {
    return GroupChatRules::kCommunityRightPartWidthPx;
}

LPARAM CGroupChatBase::ManagerPickKind() const {
    return m_kind == GroupChatRules::kCommunityKind ? GroupChatRules::kCommunityPickKind
                                                    : GroupChatRules::kDiscGroupPickKind;
}

// ---- History panel and search ----------------------------------------------------------------------

void CGroupChatBase::ShowHistoryPanel() {
    // A panel already open is left alone, so the window is not resized twice and the history page
    // is not reloaded.
    if (m_chatRecord == nullptr || m_chatRecord->IsVisible()) {
        return;
    }
    m_chatRecord->SetVisible(true);
    if (m_rightPart != nullptr) {
        m_rightPart->SetVisible(false);
    }
    // The history column takes the place of the right part; HideHistoryPanel passes the same two
    // in reverse order.
    ResizeForColumn(m_chatRecord, m_rightPart);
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
    ResizeForColumn(m_rightPart, m_chatRecord);
    ResetHistory();
    // The search state ends with the panel, so the next opening does not begin as an active
    // search.
    m_searchTextActive = false;
    if (m_input != nullptr) {
        m_input->SetFocus();
    }
}
