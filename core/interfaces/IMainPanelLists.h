// The main panel's list controls belong to the contacts and organisation subsystems, above the core.
// The main window reaches them through this interface, which the program's entry installs at
// start-up: it makes a list by its skin class name and fills each list from the session data.
#pragma once

#include "core/interfaces/InstalledInterface.h"

#include <UIlib.h>

#include <string>

// A row of one of the panel's lists, as the main window acts on it.
struct PanelRow {
    DuiLib::CControlUI* list = nullptr;  // the list the row belongs to
    // Organisation: 0 member, 1 department. Contacts: the node kind (0 to 5). Communities and
    // discussion groups: 0. Recent: the row kind (0 community, 1 discussion group, 2 person, 11 web
    // visitor, 12 user of another company).
    int kind = -1;
    int id = 0;
    bool canExpand = false;
};

class IMainPanelLists : public InstalledInterface<IMainPanelLists> {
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

    // What a row stands for; false for a control that is no row of the panel's lists.
    virtual bool DescribeRow(DuiLib::CControlUI* row, PanelRow* out) = 0;
    // The row of the list under a point of the window; false over no row (empty space below the rows).
    virtual bool DescribeRowAt(DuiLib::CControlUI* list, POINT point, PanelRow* out) = 0;
    // Opens a closed tree row and closes an open one.
    virtual void ToggleRow(DuiLib::CControlUI* row) = 0;
    // Whether the x (window client coordinates) falls on the row's expander.
    virtual bool IsOnExpander(DuiLib::CControlUI* row, int x) = 0;
    // Opens the ancestors of the entry, selects it and scrolls it into view: in the organisation
    // list a member (department false) or department, in the contact list the node of the id, in a
    // community or discussion-group list the row of the id.
    virtual void Locate(DuiLib::CControlUI* list, int id, bool department) = 0;

    // The recent list: the conversation to the top (added with the name when it has no row), and a
    // row removed. Both do nothing on another control.
    virtual void MoveRecentToTop(DuiLib::CControlUI* list, int id, int rowKind, const std::wstring& name) = 0;
    virtual void RemoveRecentRow(DuiLib::CControlUI* list, int id, int rowKind) = 0;
    virtual void RefreshVisitor(DuiLib::CControlUI* recent, int visitorId) = 0;
    // The organisation list's top row shows the company's present name.
    virtual void RefreshCompanyName(DuiLib::CControlUI* organize) = 0;
};
