// The chat and tool menus' host: what they ask of the program, answered by the main window, the
// session data, the request sender and the per-user settings. The main window installs one while it
// exists.
#pragma once

#include "foundation/menus/CMenuHost.h"

class MainFrame;

class CMainMenuHost : public CMenuHost {
public:
    explicit CMainMenuHost(MainFrame& frame) : m_frame(frame) {}

    HWND GetMainWindow() override;
    void OpenChatDialog(int memberId) override;
    void ShowPellithDialog() override;
    HWND GetPellithDialog() override;
    HWND GetCalendarWindow() override;
    void ShowSystemSetDialog(int page) override;
    void PostAndBroadcast(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    int GetOwnMemberId() override;
    bool GetCommunityRoles(int communityId, int* creatorId, std::set<int>* adminIds) override;
    bool GetDiscGroupCreator(int groupId, int* creatorId) override;
    void SendSetCommunityAuthority(int communityId, int memberId, int auth) override;

    // The menus change this copy of the configuration's four flags; storing writes them back.
    CMenuUserSettings& UserSettings() override;
    void StoreScreenAndChatInfo() override;
    void StoreScheduleSetInfo() override;
    std::wstring GetFileReceiveFolder() override;

private:
    MainFrame& m_frame;
    CMenuUserSettings m_settings;
};
