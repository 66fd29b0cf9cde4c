// The member menu of the community chat window: chat with the member, see the records, and for
// the community's creator and administrators remove the member or change whether they administer it.
#pragma once

#include "foundation/menus/CMenuWnd.h"
#include "foundation/ProgramMessages.h"

class CCommunityManageMenu : public CMenuWnd {
public:
    static constexpr size_t kMaxAdmins = 5;
    static constexpr LPCTSTR kSkinFile = L"comm_manage_menu.xml";

    CCommunityManageMenu(int communityId, int memberId);
    // Init, then the items this user may use for this member.
    void Show(DuiLib::CWindowWnd* pOwner, int x, int y);
    ~CCommunityManageMenu() override;

protected:
    void Notify(DuiLib::TNotifyUI& msg) override;

private:
    int m_nCommunityId;
    int m_nMemberId;
};
