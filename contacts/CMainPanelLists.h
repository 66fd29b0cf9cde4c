// The main panel's lists made and filled by the contacts and organisation subsystems' own classes.
#pragma once

#include "core/IMainPanelLists.h"

class CMainPanelLists : public IMainPanelLists {
public:
    // The one instance the entry and the tests install.
    static CMainPanelLists& Instance();

    DuiLib::CControlUI* CreateList(LPCTSTR className, DuiLib::CPaintManagerUI* manager) override;
    void RebuildOrganizeList(DuiLib::CControlUI* list) override;
    void RebuildContactList(DuiLib::CControlUI* list) override;
    void RebuildCommunityList(DuiLib::CControlUI* list, bool communities) override;
    void ClearRecentList(DuiLib::CControlUI* list) override;
    bool AddRecentRow(DuiLib::CControlUI* list, int id, int conversationType,
                      const std::wstring& name) override;
    void RefreshMember(DuiLib::CControlUI* organize, DuiLib::CControlUI* contacts, DuiLib::CControlUI* recent,
                       int memId) override;
};
