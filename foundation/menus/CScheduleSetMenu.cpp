/*
 * Shows two per-user schedule settings as check items and flips the one released. Show works on a
 * copy of the settings, enough for drawing the checks, while Notify changes the host's own through
 * a reference and has them stored at once. A change of the lunar setting is also posted to the
 * calendar window.
 */
#include "foundation/menus/CScheduleSetMenu.h"

#include "foundation/menus/CMenuHost.h"
#include "foundation/menus/MenuItems.h"
#include "foundation/ProgramMessages.h"

namespace {

constexpr LPCTSTR kAtSignIn = L"登录时显示【今日日程】";
constexpr LPCTSTR kLunar = L"显示农历";

int Toggled(int value) {
    // Anything but 0 counts as on and becomes 0, so the result is 0 or 1 whatever was stored.
    return value == 0 ? 1 : 0;
}

}  // namespace

CScheduleSetMenu::CScheduleSetMenu(HWND hOpener) : CMenuWnd(kSkinFile), m_hOpener(hOpener) {}

CScheduleSetMenu::~CScheduleSetMenu() = default;

void CScheduleSetMenu::Show(DuiLib::CWindowWnd* pOwner, int x, int y) {
    Init(pOwner, x, y);
    CMenuHost* host = CMenuHost::Get();
    const CMenuUserSettings settings = host != nullptr ? host->UserSettings() : CMenuUserSettings{};
    // The struct's defaults are 1 for both flags, so the host test is what keeps the items
    // unchecked when there is no host.
    SetCheckItem(L"show_schedu_when_login", kAtSignIn, host != nullptr && settings.scheduleAtSignIn == 1);
    SetCheckItem(L"show_lunar", kLunar, host != nullptr && settings.showLunar == 1);
}

void CScheduleSetMenu::Notify(DuiLib::TNotifyUI& msg) {
    const DuiLib::CDuiString item = menu_items::Released(msg);
    if (item.IsEmpty()) {
        return;
    }
    Close(1);
    CMenuHost* host = CMenuHost::Get();
    if (host == nullptr) {
        return;
    }
    CMenuUserSettings& settings = host->UserSettings();
    if (menu_items::Is(item, L"show_schedu_when_login")) {
        settings.scheduleAtSignIn = Toggled(settings.scheduleAtSignIn);
        // The store call takes no values, so the flag has to be flipped before it.
        host->StoreScheduleSetInfo();
    } else if (menu_items::Is(item, L"show_lunar")) {
        settings.showLunar = Toggled(settings.showLunar);
        host->StoreScheduleSetInfo();
        // The calendar may be closed, in which case the stored setting is all that changes; the
        // message itself carries no value.
        if (HWND calendar = host->GetCalendarWindow()) {
            ::PostMessageW(calendar, ProgramMessage::kLunarChanged, 0, 0);
        }
    }
}
