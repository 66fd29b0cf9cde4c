/*
 * Asks the main window to repeat a schedule reminder after the delay the user picks. The schedule
 * id is held from construction until Notify, which turns the released item into minutes and posts
 * both numbers; no timer is kept here. Without a host the menu just closes.
 */
#include "foundation/menus/CDelayedRemindMenu.h"

#include "foundation/menus/CMenuHost.h"
#include "foundation/menus/MenuItems.h"
#include "foundation/ProgramMessages.h"

CDelayedRemindMenu::CDelayedRemindMenu(int scheduleId) : CMenuWnd(kSkinFile), m_nScheduleId(scheduleId) {}

CDelayedRemindMenu::~CDelayedRemindMenu() = default;

void CDelayedRemindMenu::Notify(DuiLib::TNotifyUI& msg) {
    const DuiLib::CDuiString item = menu_items::Released(msg);
    if (item.IsEmpty()) {
        return;
    }
    Close(1);
    struct Row {
        LPCTSTR item;
        int minutes;
    };
    // The minutes travel as they stand: the two-hour item for schedule 7 posts 120 in wParam and 7
    // in lParam.
    static const Row kRows[] = {{L"menu_delay_five", 5},       {L"menu_delay_ten", 10},
                                {L"menu_delay_fifteen", 15},   {L"menu_delay_thirty", 30},
                                {L"menu_delay_one_hours", 60}, {L"menu_delay_two_hours", 120}};
    CMenuHost* host = CMenuHost::Get();
    if (host == nullptr) {
        return;
    }
    for (const Row& row : kRows) {
        if (menu_items::Is(item, row.item)) {
            ::PostMessageW(host->GetMainWindow(), ProgramMessage::kSnoozeReminder,
                           static_cast<WPARAM>(row.minutes), static_cast<LPARAM>(m_nScheduleId));
            return;
        }
    }
}
