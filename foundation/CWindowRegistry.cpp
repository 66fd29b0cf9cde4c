/*
 * Keeps track of open windows in id-keyed maps, plain lists and single slots, and closes them in
 * bulk. Chat windows also leave a position entry, and the last entry is the corner from which the
 * next window is cascaded. Closing is a request: the windows drop their own entries later through
 * the Remove calls or by clearing their slot, except that the bulk close of a chat map empties it
 * at once.
 */
#include "foundation/CWindowRegistry.h"

namespace {

// Close results: windows the registry closes report 1, message boxes report Cancel.
constexpr UINT kCloseResult = 1;
constexpr UINT kMessageBoxCloseResult = 2;
// A cascaded window past the right screen edge starts at this fraction of the screen width.
constexpr double kCascadeRestartFraction = 0.2;

// Because the map is already empty when the windows end, their later Remove call finds no id and
// so leaves the remembered position alone.
template <class Map>
void CloseAll(Map& map) {
    // Close only posts WM_CLOSE, so nothing leaves the map while it is walked.
    for (auto& entry : map) {
        entry.second.window->Close(kCloseResult);
    }
    map.clear();
}

// A null handle is refused up front, since it would otherwise match a registered window that has
// no handle at the moment.
template <class Map>
bool HasWindow(const Map& map, HWND hwnd) {
    if (hwnd == nullptr) {
        return false;
    }
    for (const auto& entry : map) {
        if (entry.second.window->GetHWND() == hwnd) {
            return true;
        }
    }
    return false;
}

template <class List>
void CloseListed(const List& list, UINT result) {
    // A copy: closing must not depend on the list staying as it is.
    const List windows = list;
    for (const auto& entry : windows) {
        entry.window->Close(result);
    }
}

}  // namespace

// An empty slot is skipped, so callers can walk all slots without testing them. The pointer stays
// set until the window clears it.
void CSingleWindowBase::Close(UINT result) const {
    if (m_window != nullptr) {
        m_window->Close(result);
    }
}

CWindowRegistry::CWindowRegistry() {
    // The list holds addresses of this object's own members, which stay valid because the registry
    // cannot be copied. A new single-instance slot must be added here as well, or
    // CloseOtherDialogs will pass it by.
    m_singleWindows = {&manageDialog,       &createCommDialog, &createDiscGroupDialog, &applyToCommDialog,
                       &uploadStoreDialog,  &popupTipDialog,   &searchDialog,          &pellithDialog,
                       &systemSetDialog,    &webNotifyDialog,  &showReceiptDialog,     &xunjiaDialog,
                       &qqBuyTipDialog,     &tradeTipDialog,   &xunjiaTipDialog,       &noteBookDialog,
                       &vcardDialog,        &copyDialog,       &depCardDialog,         &versionInfoDialog,
                       &norvexManageDialog, &buyIcDialog,      &stockDialog,           &newVerMessageBox,
                       &approceDialog,      &webContactDialog, &dayScheduleDialog,     &calendarDialog,
                       &nowSchduleDialog,   &functionTip};
}

CWindowRegistry& CWindowRegistry::Instance() {
    static CWindowRegistry registry;
    return registry;
}

void CWindowRegistry::RemoveTempChatDialog(int id) {
    RemoveChat(m_tempChats, id, kWebVisitor);
}

void CWindowRegistry::RemoveChatDialog(int id) {
    RemoveChat(m_chats, id, kOneToOne);
}

void CWindowRegistry::RemoveCommChatDialog(int id) {
    RemoveChat(m_commChats, id, kCommunity);
}

void CWindowRegistry::RemoveGroupChatDialog(int id) {
    RemoveChat(m_groupChats, id, kDiscGroup);
}

void CWindowRegistry::CloseAllTempChatDialogs() {
    CloseAll(m_tempChats);
}

void CWindowRegistry::CloseAllChatDialogs() {
    CloseAll(m_chats);
}

void CWindowRegistry::CloseAllCommChatDialogs() {
    CloseAll(m_commChats);
}

void CWindowRegistry::CloseAllGroupChatDialogs() {
    CloseAll(m_groupChats);
}

bool CWindowRegistry::IsChatDialogWindow(HWND hwnd) const {
    return HasWindow(m_chats, hwnd);
}

bool CWindowRegistry::IsCommChatDialogWindow(HWND hwnd) const {
    return HasWindow(m_commChats, hwnd);
}

bool CWindowRegistry::IsGroupChatDialogWindow(HWND hwnd) const {
    return HasWindow(m_groupChats, hwnd);
}

// Id and kind are matched together, because the same number may be used in two chat maps. An
// update keeps its place in the list: after A and then B are remembered, moving A still leaves B
// as the last position.
void CWindowRegistry::RememberPosition(int id, int kind, POINT pt) {
    for (Position& position : m_positions) {
        if (position.id == id && position.kind == kind) {
            position.x = pt.x;
            position.y = pt.y;
            return;
        }
    }
    m_positions.push_back(Position{kind, id, pt.x, pt.y});
}

// When the last entry goes, the one before it becomes the base of the cascade.
void CWindowRegistry::ForgetPosition(int id, int kind) {
    for (auto it = m_positions.begin(); it != m_positions.end(); ++it) {
        if (it->id == id && it->kind == kind) {
            m_positions.erase(it);
            return;
        }
    }
}

bool CWindowRegistry::GetLastPosition(POINT* pt) const {
    if (m_positions.empty() || pt == nullptr) {
        return false;
    }
    pt->x = m_positions.back().x;
    pt->y = m_positions.back().y;
    return true;
}

bool CWindowRegistry::GetCascadePosition(int width, int height, POINT* pt) const {
    POINT last{};
    if (pt == nullptr || !GetLastPosition(&last)) {
        return false;
    }
    const SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return CascadeFrom(&last, SIZE{width, height}, screen, *pt);
}

// Each axis is corrected on its own, and a window that exactly touches the edge stays. For a 600 x
// 500 window on a 1920 x 1080 screen, a last corner of (1500, 700) first gives (1530, 730). Its
// right edge at 2130 is too far, so x becomes 384; its bottom at 1230 is too low, so y becomes
// (1080 - 500) / 2 = 290.
bool CWindowRegistry::CascadeFrom(const POINT* last, SIZE size, SIZE screen, POINT& at) {
    if (last == nullptr) {
        return false;
    }
    at.x = last->x + kCascadeStepPx;
    at.y = last->y + kCascadeStepPx;
    if (screen.cx < at.x + size.cx) {
        at.x = static_cast<LONG>(screen.cx * kCascadeRestartFraction);
    }
    if (screen.cy < at.y + size.cy) {
        at.y = (screen.cy - size.cy) / 2;
    }
    return true;
}

// The two maps are walked directly, which relies on Close not removing entries during the loop.
void CWindowRegistry::CloseOtherDialogs() {
    for (auto& entry : m_baojia) {
        entry.second.window->Close(kCloseResult);
    }
    for (auto& entry : m_remind) {
        entry.second.window->Close(kCloseResult);
    }
    CloseListed(m_requestDialogs, kCloseResult);
    CloseListed(m_inviteDialogs, kCloseResult);
    CloseListed(m_refuseDialogs, kCloseResult);
    CloseListed(m_messageBoxes, kMessageBoxCloseResult);
    for (CSingleWindowBase* single : m_singleWindows) {
        single->Close(kCloseResult);
    }
}
