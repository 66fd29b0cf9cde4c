// The main window's custom messages: one table of every number it acts on, with the flag that makes
// HandleCustomMessage report it handled and the flag that hands it on to every registered window, and
// PostAndBroadcast, the way workers and receive handlers reach all windows at once.
#include <algorithm>
#include <cwchar>

#include "core/wire/CParserApp.h"
#include "core/session/CSessionData.h"
#include "core/menus/CMainWindowMenu.h"
#include "core/wire/CPendingSink.h"
#include "core/wire/COperatorApp.h"
#include "core/mainwindow/MainFrame.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/ProgramMessages.h"
#include "foundation/VoiceDecoderContract.h"

namespace {

// The organisation answers whose success rebuilds the list: 2024 to 2032.
constexpr UINT kRebuildFirst = ProgramMessage::kDepartmentAdded;
constexpr UINT kRebuildLast = ProgramMessage::kMemberModified;

// A result dropped here is still reported as handled: the flag in the message's row decides that,
// not what the function does. Later code therefore cannot tell an accepted result from a stale one
// by bHandled.
void LoginResult(MainFrame& f, WPARAM w, LPARAM l) {
    // A result with no sign-in running belongs to one that logout ended: it must not sign anybody in.
    if (f.IsSignInRunning()) {
        f.OnLoginResult(w, l);
    }
}
void ConnectionLost(MainFrame& f, WPARAM w, LPARAM) {
    f.OnConnectionLost(w);
}
// For WM_COPYDATA the system passes the sending window in wParam and a pointer to the data in
// lParam. That data is valid only until the message returns, so OnVoiceDecoderData must finish
// with it, or copy it, before it returns.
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
// wParam 1 means the server accepted the change; any other value leaves the list as it stands.
// HandleCustomMessage does not look at this test, so the open windows are told of a refusal as
// well and must check wParam themselves.
void OrganisationChanged(MainFrame& f, WPARAM w, LPARAM) {
    if (w == 1) {
        f.RebuildOrganizeList();
    }
}
// As with the organisation answers, only 1 counts as success. The controls are worked out again
// rather than switched one by one, so this function need not know which right was changed.
void RightsMayHaveChanged(MainFrame& f, WPARAM w, LPARAM) {
    if (w == 1) {
        f.ShowRightsControls();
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
// wParam carries the id and lParam the kind, both cut to int. ShowPellithEntry posts the same
// message number to another window with a different layout, so the meaning of the parameters
// depends on the window that receives it.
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
// The parameters change places here: lParam becomes the first argument, and wParam, reduced to a
// yes or no, the second. Code that posts this message must put the outcome in wParam. ShowCard
// also reads wParam as a flag, but keeps the order.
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
void CompanyLogoChanged(MainFrame& f, WPARAM, LPARAM) {
    f.OnCompanyLogoChanged();
}
void ScreenShotDone(MainFrame& f, WPARAM w, LPARAM) {
    f.OnScreenShotDone(w);
}
// Work put off by a receive is finished here, on the thread that owns the main window, where the
// session data and the windows may be touched. lParam is handed to RunDeferred as it came and is
// not used again afterwards.
void DeferredReceive(MainFrame& f, WPARAM, LPARAM l) {
    CParserApp::RunDeferred(l, COperatorApp::Instance(), CSessionData::Instance(), f.GetHWND(), &f);
}

// Rows in ascending order of number. A broadcast number without a row of its own is handed on to
// every registered window and does nothing more here.
// clang-format off
const MainFrame::MessageRow kRows[] = {
    {WM_COPYDATA, &VoiceDecoder, false, false},
    {WM_NCLBUTTONDOWN, &NcLButtonDown, false, false},
    {ProgramMessage::kLoginResult, &LoginResult, true, false},
    {ProgramMessage::kConnectionLost, &ConnectionLost, true, true},
    {ProgramMessage::kOpenCreateDiscGroup, &CreateDiscGroup, false, false},
    {ProgramMessage::kOpenCreateCommunity, &CreateCommunity, false, false},
    {ProgramMessage::kCreateContactGroup, &CreateContactGroup, false, false},
    {ProgramMessage::kRenameContactGroup, &RenameContactGroup, false, false},
    {ProgramMessage::kDeleteContactGroup, &DeleteContactGroup, false, false},
    {ProgramMessage::kAddMemberAsContact, &AddMemberToContacts, false, false},
    {ProgramMessage::kDeleteContact, &DeleteContact, false, false},
    {ProgramMessage::kOpenAddContact, &AddContact, false, false},
    {ProgramMessage::kOpenApplyToCommunity, &ApplyToCommunity, false, false},
    {ProgramMessage::kFocusSearchEdit, &FocusSearchEdit, false, false},
    {ProgramMessage::kPeerChosen, &PeerChosen, false, false},
    {ProgramMessage::kSearchPopupClosed, &FocusSearchClose, false, false},
    {ProgramMessage::kSystemCommand, &SystemMenu, false, false},
    {ProgramMessage::kHttpDownloadDone, &LogoDownloaded, false, false},
    {ProgramMessage::kLeaveDiscGroup, &LeaveDiscGroup, false, false},
    {ProgramMessage::kLeaveCommunity, &LeaveCommunity, false, false},
    {ProgramMessage::kCommunitySettings, &CommunitySettings, false, false},
    {ProgramMessage::kShowCard, &ShowCard, false, false},
    {ProgramMessage::kMoveContact, &MoveContact, false, false},
    {ProgramMessage::kRemoveRecent, &RemoveRecent, false, false},
    {ProgramMessage::kLocateMyself, &LocateMyself, false, false},
    {ProgramMessage::kLoginOrReconnect, &LoginOrReconnect, false, false},
    {ProgramMessage::kExit, &ExitProgram, false, false},
    {ProgramMessage::kAbout, &About, false, false},
    {ProgramMessage::kLogout, &LogoutByUser, false, false},
    {ProgramMessage::kContactsLoading, &ContactsLoading, false, false},
    {ProgramMessage::kGroupsLoading, &GroupsLoading, false, false},
    {ProgramMessage::kSetMyState, &SetMyState, false, false},
    {ProgramMessage::kOpenBulletin, &WebNotify, false, false},
    {ProgramMessage::kRemoveSavedLogin, &RemoveSavedLogin, true, false},
    {ProgramMessage::kScheduleDue, &ScheduleDue, false, false},
    {ProgramMessage::kSnoozeReminder, &SnoozeReminder, false, false},
    {ProgramMessage::kSpiderResult, &SpiderResult, false, false},
    {ProgramMessage::kFunctionTip, &FunctionTip, false, false},  // 1269 timer 1002, the tips
    {ProgramMessage::kDeferredReceive, &DeferredReceive, true, false},
    {ProgramMessage::kDepartmentAdded, &OrganisationChanged, true, true},
    {ProgramMessage::kDepartmentRemoved, &OrganisationChanged, true, true},
    {ProgramMessage::kMemberRemoved, &OrganisationChanged, true, true},
    {ProgramMessage::kMemberAdded, &OrganisationChanged, true, true},
    {ProgramMessage::kDepartmentMoved, &OrganisationChanged, true, true},
    {ProgramMessage::kMemberMoved, &OrganisationChanged, true, true},
    {ProgramMessage::kDepartmentModified, &OrganisationChanged, true, true},
    {ProgramMessage::kMemberModified, &OrganisationChanged, true, true},
    {ProgramMessage::kAuthorityModified, &RightsMayHaveChanged, true, true},
    {ProgramMessage::kAuthorityDeleted, &RightsMayHaveChanged, true, true},
    {ProgramMessage::kHiddenDepartmentsSaved, &OrganisationChanged, true, true},
    {ProgramMessage::kListsLoaded, &ListsLoaded, true, true},
    {ProgramMessage::kMemberChanged, &MemberChanged, true, true},
    {ProgramMessage::kCompanyInfoChanged, &CompanyInfoChanged, true, true},
    {ProgramMessage::kWebVisitorChanged, &WebVisitorChanged, true, true},
    {ProgramMessage::kScreenShotDone, &ScreenShotDone, false, false},  // the capture library ended
    {ProgramMessage::kUploadResult, &MsgUploadResult, true, false},
    {ProgramMessage::kCompanyLogoChanged, &CompanyLogoChanged, true, true},
};
// clang-format on

bool IsBroadcastNumber(UINT message) {
    // Both ends of the range count as broadcasts, and the two numbers tested by name are passed on
    // wherever they lie. A new message meant for all windows needs a number inside the range or a
    // test of its own here.
    return message == ProgramMessage::kConnectionLost || message == ProgramMessage::kCompanyLogoChanged ||
           (message >= ProgramMessage::kFirstBroadcast && message <= ProgramMessage::kLastBroadcast);
}

}  // namespace

// The binary search relies on kRows being in ascending order; a row put in the wrong place may not
// be found, and its message would then do nothing, without any error. The result points into the
// constant table, so the caller does not own it.
const MainFrame::MessageRow* MainFrame::FindMessageRow(UINT message) {
    const MessageRow* end = kRows + sizeof kRows / sizeof kRows[0];
    // lower_bound gives the first row whose number is not below the one sought, which need not be
    // a match. With rows 10, 20 and 30, looking for 20 finds its row, 25 lands on 30 and is turned
    // down by the comparison below, and 40 gives the end, which must not be read.
    const MessageRow* at = std::lower_bound(
        kRows, end, message, [](const MessageRow& row, UINT key) { return row.message < key; });
    return at != end && at->message == message ? at : nullptr;
}

// FALSE means the message was not queued, for instance because the window is gone or its queue is
// full, and then no window hears of it. TRUE does not mean it has been dealt with. Whatever the
// parameters point to must outlive this call, and only numbers that IsBroadcastNumber accepts go
// on to the other windows.
BOOL MainFrame::PostAndBroadcast(UINT message, WPARAM wParam, LPARAM lParam) {
    // Only a post, so any thread may call it; the hand-on to the other windows happens when the main
    // window takes the message from its queue, on the UI thread that owns the observer's list.
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

// bHandled tells the caller whether to stop processing. Rows for system messages leave it FALSE: a
// press on the caption, for example, must still reach the default handling, or the window could no
// longer be dragged by it.
LRESULT MainFrame::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // The workspace base comes first once it exists; it leaves handled false.
    bHandled = FALSE;
    const MessageRow* row = FindMessageRow(uMsg);
    if (row != nullptr) {
        // The main window acts before the others are told, so a window that reads the session or
        // the main panel in answer to the broadcast finds this handler's work already done.
        row->handle(*this, wParam, lParam);
        if (row->handled) {
            bHandled = TRUE;
        }
    }
    // Kept outside the test for a row, because a number may be a broadcast without having one;
    // kVoiceEnded, posted by OnVoiceDecoderData, has no row in the table.
    if (IsBroadcastNumber(uMsg)) {
        m_observer.NotifyAll(uMsg, wParam, lParam);
    }
    return 0;
}

void MainFrame::OnVoiceDecoderData(HWND sender, const COPYDATASTRUCT* data) {
    KORVANE_DCHECK_UI_THREAD();
    // Only the program's own windows and the voice decoder (a process of the same user: the shared
    // windows take no other) may speak to it this way.
    DWORD process = 0;
    // There is room for 63 characters and the terminator; a longer title is cut to that length
    // before it is compared.
    wchar_t senderName[64] = {};
    // The order matters: the pointers are tested before use, and a result of 0 from
    // GetWindowThreadProcessId means the sender is no longer a window. A sender in this process
    // passes without a look at its title. One in another process needs a title equal to
    // kWindowName, case included, so an empty or unreadable title is refused.
    if (data == nullptr || sender == nullptr || GetWindowThreadProcessId(sender, &process) == 0 ||
        (process != GetCurrentProcessId() && (GetWindowTextW(sender, senderName, 64) == 0 ||
                                              std::wcscmp(senderName, voice_decoder::kWindowName) != 0))) {
        return;
    }
    if (data->dwData == voice_decoder::kEndedCode) {
        // Posting instead of acting at once lets the sender go on, since it waits in its send
        // until this method returns.
        PostAndBroadcast(ProgramMessage::kVoiceEnded, 0, 0);
    } else if (data->dwData == voice_decoder::kNoDeviceCode) {
        // The end is posted before the box is shown, so that news of it does not wait for the user
        // to answer the request to plug in a speaker.
        PostAndBroadcast(ProgramMessage::kVoiceEnded, 0, 0);
        ShowMessageBox(m_hWnd, 0, L"请插入扬声器", kNoticeCaption);
    }
}
