// The schedule reminder's delay menu: remind again after a number of minutes.
#pragma once

#include "foundation/menus/CMenuWnd.h"
#include "foundation/ProgramMessages.h"

class CDelayedRemindMenu : public CMenuWnd {
public:
    static constexpr LPCTSTR kSkinFile = L"delayremindmenu.xml";

    explicit CDelayedRemindMenu(int scheduleId);
    ~CDelayedRemindMenu() override;

protected:
    void Notify(DuiLib::TNotifyUI& msg) override;

private:
    int m_nScheduleId;
};
