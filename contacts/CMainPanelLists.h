// The main panel's lists made and filled by the contacts and organisation subsystems' own classes.
#pragma once

#include "core/interfaces/IMainPanelLists.h"

// Keeps no list and no other state: the panel passes its controls in with each call and goes on
// owning them. A control that is null or of an unexpected class is ignored, or answered with false
// where there is a result.
class CMainPanelLists : public IMainPanelLists {
public:
    // The one instance the entry and the tests install.
    static CMainPanelLists& Instance();

    DuiLib::CControlUI* CreateList(LPCTSTR className, DuiLib::CPaintManagerUI* manager) override;
    void RebuildOrganizeList(DuiLib::CControlUI* list) override;
    void RebuildContactList(DuiLib::CControlUI* list) override;
    void RebuildCommunityList(DuiLib::CControlUI* list, bool communities) override;
    void ClearRecentList(DuiLib::CControlUI* list) override;
    // False also when the conversation type has no row kind or lies above 4.
    bool AddRecentRow(DuiLib::CControlUI* list, int id, int conversationType,
                      const std::wstring& name) override;
    void RefreshMember(DuiLib::CControlUI* organize, DuiLib::CControlUI* contacts, DuiLib::CControlUI* recent,
                       int memId) override;

    // Writes to out only when it returns true, as does DescribeRowAt.
    bool DescribeRow(DuiLib::CControlUI* row, PanelRow* out) override;
    bool DescribeRowAt(DuiLib::CControlUI* list, POINT point, PanelRow* out) override;
    void ToggleRow(DuiLib::CControlUI* row) override;
    // x is in the coordinates of the row's GetPos, not counted from the row's edge.
    bool IsOnExpander(DuiLib::CControlUI* row, int x) override;
    void Locate(DuiLib::CControlUI* list, int id, bool department) override;
    void MoveRecentToTop(DuiLib::CControlUI* list, int id, int rowKind, const std::wstring& name) override;
    void RemoveRecentRow(DuiLib::CControlUI* list, int id, int rowKind) override;
    void RefreshVisitor(DuiLib::CControlUI* recent, int visitorId) override;
    void RefreshCompanyName(DuiLib::CControlUI* organize) override;
};
