/*
 * Answers the menus' questions and requests by forwarding them to the main window, the session
 * data, the request sender or the configuration. Settings travel in a round trip: UserSettings
 * copies four flags into m_settings, the menu edits that copy through the reference, and one of
 * the two store methods writes its pair back to the configuration and to the user's stored
 * settings.
 */
#include "core/menus/CMainMenuHost.h"

#include "core/config/CClientConfig.h"
#include "core/session/CCommunityData.h"
#include "core/session/CDiscGroupData.h"
#include "core/wire/COperatorApp.h"
#include "core/session/CSessionData.h"
#include "core/mainwindow/MainFrame.h"
#include "foundation/CWindowRegistry.h"
#include "recordstore/RecordStore.h"

HWND CMainMenuHost::GetMainWindow() {
    return m_frame.GetHWND();
}

void CMainMenuHost::OpenChatDialog(int memberId) {
    m_frame.OpenChatDialog(memberId);
}

void CMainMenuHost::ShowPellithDialog() {
    m_frame.ShowPellithDialog();
}

HWND CMainMenuHost::GetPellithDialog() {
    return m_frame.PellithDialogWindow();
}

HWND CMainMenuHost::GetCalendarWindow() {
    // The schedule window is the calendar whose lunar line follows the setting; the popup always shows it.
    DuiLib::CWindowWnd* calendar = CWindowRegistry::Instance().dayScheduleDialog.Window();
    // The registry may still give a window object whose handle is not a live window, so both are
    // checked and callers get either a live handle or null.
    return calendar != nullptr && ::IsWindow(calendar->GetHWND()) ? calendar->GetHWND() : nullptr;
}

void CMainMenuHost::ShowSystemSetDialog(int page) {
    m_frame.ShowSystemSetDialog(page);
}

void CMainMenuHost::PostAndBroadcast(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    m_frame.PostAndBroadcast(uMsg, wParam, lParam);
}

int CMainMenuHost::GetOwnMemberId() {
    return CSessionData::Instance().GetMyUserInfo().memid();
}

// Returns false for a community the session does not know and then leaves both outputs untouched.
// Either output may be null when the caller needs only the other; adminIds is replaced, not added
// to.
bool CMainMenuHost::GetCommunityRoles(int communityId, int* creatorId, std::set<int>* adminIds) {
    const CCommunityData* community = CSessionData::Instance().FindCommunity(communityId);
    if (community == nullptr)
        return false;
    if (creatorId != nullptr)
        *creatorId = community->CreateId;
    if (adminIds != nullptr)
        *adminIds = community->AdminIds;
    return true;
}

bool CMainMenuHost::GetDiscGroupCreator(int groupId, int* creatorId) {
    const CDiscGroupData* group = CSessionData::Instance().FindDiscGroup(groupId);
    if (group == nullptr)
        return false;
    if (creatorId != nullptr)
        *creatorId = group->CreateId;
    return true;
}

// The sender takes the member before the community, the reverse of this method's order. Both are
// plain ints, so the compiler would not notice a swap.
void CMainMenuHost::SendSetCommunityAuthority(int communityId, int memberId, int auth) {
    COperatorApp::Instance().SendSetCommunityAuthority(memberId, communityId, auth);
}

// Each call reloads all four flags, so edits not yet stored are lost when it is called again. The
// reference stays valid as long as this host.
CMenuUserSettings& CMainMenuHost::UserSettings() {
    const CClientConfig& config = CClientConfig::Instance();
    m_settings.captureHidesWindow = config.captureHidesWindow;
    m_settings.sendKey = config.enterSends;
    m_settings.showLunar = config.showLunarDates;
    m_settings.scheduleAtSignIn = config.schedulesAtSignIn;
    return m_settings;
}

// Writes m_settings as it stands, so UserSettings must have filled it first. The two schedule
// flags are not written here, and an edit to them stays only in the copy.
void CMainMenuHost::StoreScreenAndChatInfo() {
    CClientConfig& config = CClientConfig::Instance();
    config.captureHidesWindow = m_settings.captureHidesWindow;
    config.enterSends = m_settings.sendKey;
    UpdateScreenAndChatInfo(GetOwnMemberId(), config.captureHidesWindow, config.enterSends);
}

void CMainMenuHost::StoreScheduleSetInfo() {
    CClientConfig& config = CClientConfig::Instance();
    config.showLunarDates = m_settings.showLunar;
    config.schedulesAtSignIn = m_settings.scheduleAtSignIn;
    // The schedule flag goes before the lunar flag here, the reverse of the assignments above.
    UpdateSchduleSetInfo(GetOwnMemberId(), config.schedulesAtSignIn, config.showLunarDates);
}

std::wstring CMainMenuHost::GetFileReceiveFolder() {
    return CClientConfig::Instance().receivedFilesFolder;
}
