// The member menu of the discussion-group chat window; only the group's creator removes members.
#pragma once

#include "foundation/menus/CMenuWnd.h"
#include "foundation/ProgramMessages.h"

class CGroupManageMenu : public CMenuWnd {
public:
    static constexpr LPCTSTR kSkinFile = L"group_manage_menu.xml";

    CGroupManageMenu(int groupId, int memberId);
    void Show(DuiLib::CWindowWnd* pOwner, int x, int y);
    ~CGroupManageMenu() override;

protected:
    void Notify(DuiLib::TNotifyUI& msg) override;

private:
    int m_nGroupId;
    int m_nMemberId;
};
