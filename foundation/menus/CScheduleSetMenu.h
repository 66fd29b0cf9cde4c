// The schedule windows' settings menu: today's schedule at sign-in and lunar dates.
#pragma once

#include "foundation/menus/CMenuWnd.h"
#include "foundation/ProgramMessages.h"

class CScheduleSetMenu : public CMenuWnd {
public:
    static constexpr LPCTSTR kSkinFile = L"scheduleset.xml";

    explicit CScheduleSetMenu(HWND hOpener);
    void Show(DuiLib::CWindowWnd* pOwner, int x, int y);
    ~CScheduleSetMenu() override;

protected:
    void Notify(DuiLib::TNotifyUI& msg) override;

private:
    HWND m_hOpener;
};
