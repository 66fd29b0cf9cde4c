// The main panel's list controls belong to the contacts and organisation subsystems, above the core.
// The main window reaches them through this interface, which the program's entry installs at
// start-up: it makes a list by its skin class name and fills each list from the session data.
#pragma once

#include <UIlib.h>

#include <string>

class IMainPanelLists {
public:
    virtual ~IMainPanelLists() = default;

    // The list control of a skin class name ("OrganizeList", "ContactList", "CommunityList",
    // "GroupList", "RecentList"); null for any other name.
    virtual DuiLib::CControlUI* CreateList(LPCTSTR className, DuiLib::CPaintManagerUI* manager) = 0;

    // Each clears its list and fills it from the session data; a control of another kind is left alone.
    virtual void RebuildOrganizeList(DuiLib::CControlUI* list) = 0;
    virtual void RebuildContactList(DuiLib::CControlUI* list) = 0;
    virtual void RebuildCommunityList(DuiLib::CControlUI* list, bool communities) = 0;

    // The recent list: empties it; adds one row for a stored conversation, false when the type has none.
    virtual void ClearRecentList(DuiLib::CControlUI* list) = 0;
    virtual bool AddRecentRow(DuiLib::CControlUI* list, int id, int conversationType,
                              const std::wstring& name) = 0;

    // A member's rows in the organisation, contact and recent lists show its present name and state.
    virtual void RefreshMember(DuiLib::CControlUI* organize, DuiLib::CControlUI* contacts,
                               DuiLib::CControlUI* recent, int memId) = 0;

    // The installed lists, or null before the entry installs them (the lists are then not made).
    static IMainPanelLists* Installed();
    static void Install(IMainPanelLists* lists);
};
