// The main window's custom messages: one table of every number it acts on, with the flag that makes
// HandleCustomMessage report it handled and the flag that hands it on to every registered window, and
// PostAndBroadcast, the way workers and receive handlers reach all windows at once.
#include <algorithm>

#include "core/CParserApp.h"
#include "core/CSessionData.h"
#include "core/CMainWindowMenu.h"
#include "core/CPendingSink.h"
#include "core/COperatorApp.h"
#include "core/MainFrame.h"
#include "foundation/CMessageBoxEx.h"

namespace {

constexpr UINT kRebuildFirst = WM_USER + 1000;  // 2024
constexpr UINT kRebuildLast = WM_USER + 1008;   // 2032
constexpr UINT kBroadcastFirst = WM_USER + 1000;
constexpr UINT kBroadcastLast = WM_USER + 1033;  // 2057
constexpr UINT kScreenShotDoneMessage = 5024;

void LoginResult(MainFrame& f, WPARAM w, LPARAM l) {
    // A result with no sign-in running belongs to one that logout ended: it must not sign anybody in.
    if (f.IsSignInRunning()) {
        f.OnLoginResult(w, l);
    }
}
void ConnectionLost(MainFrame& f, WPARAM w, LPARAM) {
    f.OnConnectionLost(w);
}
void VoiceDecoder(MainFrame& f, WPARAM w, LPARAM l) {
    f.OnVoiceDecoderData(reinterpret_cast<HWND>(w), reinterpret_cast<const COPYDATASTRUCT*>(l));
}
void LoginOrReconnect(MainFrame& f, WPARAM, LPARAM) {
    f.OnLoginOrReconnect();
}
void ExitProgram(MainFrame& f, WPARAM, LPARAM) {
    f.Exit();
}
void LogoutByUser(MainFrame& f, WPARAM, LPARAM) {
    f.Logout(false);
}
void ContactsLoading(MainFrame& f, WPARAM w, LPARAM) {
    f.OnContactsLoading(w);
}
void GroupsLoading(MainFrame& f, WPARAM w, LPARAM) {
    f.OnGroupsLoading(w);
}
void SetMyState(MainFrame& f, WPARAM w, LPARAM) {
    f.OnSetMyState(w);
}
void RemoveSavedLogin(MainFrame& f, WPARAM w, LPARAM) {
    f.OnRemoveSavedLogin(w);
}
void OrganisationChanged(MainFrame& f, WPARAM w, LPARAM) {
    if (w == 1) {
        f.RebuildOrganizeList();
    }
}
void ListsLoaded(MainFrame& f, WPARAM, LPARAM) {
    // Before the rest of the loading end, which shows today's schedules from the loaded cache.
    f.LoadPendingAndSchedules();
    f.OnListsLoaded();
}
void MemberChanged(MainFrame& f, WPARAM w, LPARAM) {
    f.OnMemberChanged(w);
}
void NcLButtonDown(MainFrame& f, WPARAM, LPARAM) {
    f.OnNcLButtonDown();
}
void FocusSearchEdit(MainFrame& f, WPARAM, LPARAM) {
    f.OnFocusSearchEdit();
}
void PeerChosen(MainFrame& f, WPARAM w, LPARAM l) {
    f.OnPeerChosen(static_cast<int>(w), static_cast<int>(l));
}
void FocusSearchClose(MainFrame& f, WPARAM, LPARAM) {
    f.OnFocusSearchClose();
}
void LogoDownloaded(MainFrame& f, WPARAM w, LPARAM l) {
    f.OnLogoDownloaded(w, l);
}
void RemoveRecent(MainFrame& f, WPARAM w, LPARAM l) {
    f.OnRemoveRecent(static_cast<int>(w), static_cast<int>(l));
}
void LocateMyself(MainFrame& f, WPARAM, LPARAM) {
    f.OnLocateMyself();
}
void CompanyInfoChanged(MainFrame& f, WPARAM w, LPARAM) {
    f.OnCompanyInfoChanged(w);
}
void WebVisitorChanged(MainFrame& f, WPARAM w, LPARAM) {
    f.OnWebVisitorChanged(static_cast<int>(w));
}
void MsgUploadResult(MainFrame& f, WPARAM w, LPARAM l) {
    f.OnMsgUploadResult(static_cast<int>(l), w != 0);
}
void CreateDiscGroup(MainFrame& f, WPARAM, LPARAM) {
    f.ShowCreateDiscGroupDialog();
}
void CreateCommunity(MainFrame& f, WPARAM, LPARAM) {
    f.ShowCreateCommDialog();
}
void CreateContactGroup(MainFrame& f, WPARAM w, LPARAM l) {
    f.OnCreateContactGroup(w, l);
}
void RenameContactGroup(MainFrame& f, WPARAM w, LPARAM l) {
    f.OnRenameContactGroup(w, l);
}
void DeleteContactGroup(MainFrame& f, WPARAM w, LPARAM) {
    f.OnDeleteContactGroup(static_cast<int>(w));
}
void AddMemberToContacts(MainFrame& f, WPARAM w, LPARAM) {
    f.OnAddMemberToContacts(static_cast<int>(w));
}
void DeleteContact(MainFrame& f, WPARAM w, LPARAM) {
    f.OnDeleteContact(static_cast<int>(w));
}
void AddContact(MainFrame& f, WPARAM, LPARAM) {
    f.OnAddContact();
}
void ApplyToCommunity(MainFrame& f, WPARAM, LPARAM) {
    f.ShowApplyToCommDialog();
}
void SystemMenu(MainFrame& f, WPARAM w, LPARAM) {
    f.OnSystemMenu(static_cast<int>(w));
}
void LeaveDiscGroup(MainFrame& f, WPARAM w, LPARAM) {
    f.OnLeaveDiscGroup(static_cast<int>(w));
}
void LeaveCommunity(MainFrame& f, WPARAM w, LPARAM) {
    f.OnLeaveCommunity(static_cast<int>(w));
}
void CommunitySettings(MainFrame& f, WPARAM w, LPARAM) {
    f.ShowCommunitySetDialog(static_cast<int>(w), f.GetHWND());
}
void ShowCard(MainFrame& f, WPARAM w, LPARAM l) {
    f.OnShowCard(w != 0, static_cast<int>(l));
}
void MoveContact(MainFrame& f, WPARAM w, LPARAM) {
    f.OnMoveContact(static_cast<int>(w));
}
void About(MainFrame& f, WPARAM, LPARAM) {
    f.ShowAboutDialog();
}
void WebNotify(MainFrame& f, WPARAM w, LPARAM l) {
    f.ShowWebNotifyDialog(static_cast<int>(w), static_cast<int>(l));
}
void ScheduleDue(MainFrame& f, WPARAM w, LPARAM) {
    f.OnScheduleDue(static_cast<int>(w));
}
void SnoozeReminder(MainFrame& f, WPARAM w, LPARAM l) {
    f.OnSnoozeReminder(static_cast<int>(w), static_cast<int>(l));
}
void SpiderResult(MainFrame& f, WPARAM w, LPARAM l) {
    f.OnSpiderResult(w, l);
}
void FunctionTip(MainFrame& f, WPARAM w, LPARAM) {
    f.OnShowFunctionTip(static_cast<int>(w));
}
void ScreenShotDone(MainFrame& f, WPARAM w, LPARAM) {
    f.OnScreenShotDone(w);
}
void DeferredReceive(MainFrame& f, WPARAM, LPARAM l) {
    CParserApp::RunDeferred(l, COperatorApp::Instance(), CSessionData::Instance(), f.GetHWND());
}

// Rows in ascending order of number. A broadcast number without a row of its own is handed on to
// every registered window and does nothing more here.
// clang-format off
const MainFrame::MessageRow kRows[] = {
    {WM_COPYDATA, &VoiceDecoder, false, false},
    {WM_NCLBUTTONDOWN, &NcLButtonDown, false, false},
    {MainFrame::kLoginResultMessage, &LoginResult, true, false},
    {MainFrame::kConnectionLostMessage, &ConnectionLost, true, true},
    {MenuMessage::kOpenCreateDiscGroup, &CreateDiscGroup, false, false},
    {MenuMessage::kOpenCreateCommunity, &CreateCommunity, false, false},
    {MenuMessage::kCreateContactGroup, &CreateContactGroup, false, false},
    {MenuMessage::kRenameContactGroup, &RenameContactGroup, false, false},
    {MenuMessage::kDeleteContactGroup, &DeleteContactGroup, false, false},
    {MenuMessage::kAddMemberAsContact, &AddMemberToContacts, false, false},
    {MenuMessage::kDeleteContact, &DeleteContact, false, false},
    {MenuMessage::kOpenAddContact, &AddContact, false, false},
    {MenuMessage::kOpenApplyToCommunity, &ApplyToCommunity, false, false},
    {WM_USER + 119, &FocusSearchEdit, false, false},   // 1143 from the search popup
    {WM_USER + 201, &PeerChosen, false, false},        // 1225 search popup, menus, pickers
    {WM_USER + 202, &FocusSearchClose, false, false},  // 1226 the search popup closed
    {MenuMessage::kSystemCommand, &SystemMenu, false, false},
    {WM_USER + 206, &LogoDownloaded, false, false},    // 1230 a logo download ended
    {MenuMessage::kLeaveDiscGroup, &LeaveDiscGroup, false, false},
    {MenuMessage::kLeaveCommunity, &LeaveCommunity, false, false},
    {MenuMessage::kCommunitySettings, &CommunitySettings, false, false},
    {MenuMessage::kShowCard, &ShowCard, false, false},
    {MenuMessage::kMoveContact, &MoveContact, false, false},
    {WM_USER + 216, &RemoveRecent, false, false},      // 1240 recent rows removed
    {WM_USER + 217, &LocateMyself, false, false},      // 1241
    {MainFrame::kLoginOrReconnectMessage, &LoginOrReconnect, false, false},
    {MainFrame::kExitMessage, &ExitProgram, false, false},
    {MenuMessage::kAbout, &About, false, false},
    {MainFrame::kLogoutMessage, &LogoutByUser, false, false},
    {MainFrame::kContactsLoadingMessage, &ContactsLoading, false, false},
    {MainFrame::kGroupsLoadingMessage, &GroupsLoading, false, false},
    {MainFrame::kSetMyStateMessage, &SetMyState, false, false},
    {MenuMessage::kOpenBulletin, &WebNotify, false, false},
    {MainFrame::kRemoveSavedLoginMessage, &RemoveSavedLogin, true, false},
    {WM_USER + 239, &ScheduleDue, false, false},     // 1263 the reminder worker: schedule id
    {WM_USER + 240, &SnoozeReminder, false, false},  // 1264 delayed-reminder menu: minutes / id
    {WM_USER + 242, &SpiderResult, false, false},    // 1266 page fetch: success / fetcher
    {MainFrame::kFunctionTipMessage, &FunctionTip, false, false},  // 1269 timer 1002, the tips
    {kMsgDeferredReceive, &DeferredReceive, true, false},
    {WM_USER + 1000, &OrganisationChanged, true, true},  // 2024 department added
    {WM_USER + 1001, &OrganisationChanged, true, true},  // 2025 department removed
    {WM_USER + 1002, &OrganisationChanged, true, true},  // 2026 member removed
    {WM_USER + 1004, &OrganisationChanged, true, true},  // 2028 member added
    {WM_USER + 1005, &OrganisationChanged, true, true},  // 2029 department moved
    {WM_USER + 1006, &OrganisationChanged, true, true},  // 2030 member moved
    {WM_USER + 1007, &OrganisationChanged, true, true},  // 2031 department modified
    {WM_USER + 1008, &OrganisationChanged, true, true},  // 2032 member modified
    {MainFrame::kListsLoadedMessage, &ListsLoaded, true, true},
    {MainFrame::kMemberChangedMessage, &MemberChanged, true, true},
    {WM_USER + 1027, &CompanyInfoChanged, true, true},  // 2051
    {WM_USER + 1032, &WebVisitorChanged, true, true},   // 2056
    {kScreenShotDoneMessage, &ScreenShotDone, false, false},  // the capture library ended
    {21525, &MsgUploadResult, true, false},  // a message picture's upload ended
};
// clang-format on

static_assert(kRebuildFirst == 2024 && kRebuildLast == 2032 && kBroadcastLast == 2057, "message numbers");

bool IsBroadcastNumber(UINT message) {
    return message == MainFrame::kConnectionLostMessage ||
           (message >= kBroadcastFirst && message <= kBroadcastLast);
}

}  // namespace

const MainFrame::MessageRow* MainFrame::FindMessageRow(UINT message) {
    const MessageRow* end = kRows + sizeof kRows / sizeof kRows[0];
    const MessageRow* at = std::lower_bound(
        kRows, end, message, [](const MessageRow& row, UINT key) { return row.message < key; });
    return at != end && at->message == message ? at : nullptr;
}

BOOL MainFrame::PostAndBroadcast(UINT message, WPARAM wParam, LPARAM lParam) {
    // Only a post, so any thread may call it; the hand-on to the other windows happens when the main
    // window takes the message from its queue, on the UI thread that owns the observer's list.
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

LRESULT MainFrame::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // The workspace base comes first once it exists; it leaves handled false.
    bHandled = FALSE;
    const MessageRow* row = FindMessageRow(uMsg);
    if (row != nullptr) {
        row->handle(*this, wParam, lParam);
        if (row->handled) {
            bHandled = TRUE;
        }
    }
    if (IsBroadcastNumber(uMsg)) {
        m_observer.NotifyAll(uMsg, wParam, lParam);
    }
    return 0;
}

void MainFrame::OnVoiceDecoderData(HWND sender, const COPYDATASTRUCT* data) {
    KORVANE_DCHECK_UI_THREAD();
    // Only the program's own windows may speak to it this way.
    DWORD process = 0;
    if (data == nullptr || sender == nullptr || GetWindowThreadProcessId(sender, &process) == 0 ||
        process != GetCurrentProcessId()) {
        return;
    }
    if (data->dwData == 0) {
        PostAndBroadcast(kVoiceEndedMessage, 0, 0);
    } else if (data->dwData == 2) {
        PostAndBroadcast(kVoiceEndedMessage, 0, 0);
        ShowMessageBox(m_hWnd, 0, L"请插入扬声器", L"提示");
    }
}
