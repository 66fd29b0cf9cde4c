// What the chat and tool menus ask of the rest of the program: opening windows through the main window,
// the windows they post to, the session's communities and groups, the community request, and the
// per-user settings with their store. The application core installs the one host at start-up; until it
// has, the items that need it do nothing.
#pragma once

#include <windows.h>

#include <set>
#include <string>
#include "foundation/ProgramMessages.h"

// The four per-user flags the menus change (each 0 or 1), as the application core keeps them.
struct CMenuUserSettings {
    int captureHidesWindow = 0;
    int sendKey = 0;  // 1 Enter, 0 Ctrl+Enter
    int showLunar = 1;
    int scheduleAtSignIn = 1;
};

class CMenuHost {
public:
    // Community authorities as the request carries them.
    static constexpr int kAuthAdmin = 0;
    static constexpr int kAuthNormal = 1;

    virtual ~CMenuHost() = default;

    static void Install(CMenuHost* host);
    static CMenuHost* Get();

    virtual HWND GetMainWindow() = 0;
    virtual void OpenChatDialog(int memberId) = 0;
    virtual void ShowPellithDialog() = 0;
    virtual HWND GetPellithDialog() = 0;   // the message manager, or NULL when it is not open
    virtual HWND GetCalendarWindow() = 0;  // NULL when it is not open
    virtual void ShowSystemSetDialog(int page) = 0;
    virtual void PostAndBroadcast(UINT uMsg, WPARAM wParam, LPARAM lParam) = 0;

    // Opens the message manager and, when it is there, selects the peer in it.
    void ShowPellithFor(int id, int kind);

    virtual int GetOwnMemberId() = 0;
    // False when the community (or group) is not known.
    virtual bool GetCommunityRoles(int communityId, int* creatorId, std::set<int>* adminIds) = 0;
    virtual bool GetDiscGroupCreator(int groupId, int* creatorId) = 0;
    virtual void SendSetCommunityAuthority(int communityId, int memberId, int auth) = 0;

    virtual CMenuUserSettings& UserSettings() = 0;
    // Store the pairs the way the record store keeps them, at once; results are not checked.
    virtual void StoreScreenAndChatInfo() = 0;
    virtual void StoreScheduleSetInfo() = 0;
    virtual std::wstring GetFileReceiveFolder() = 0;
};
