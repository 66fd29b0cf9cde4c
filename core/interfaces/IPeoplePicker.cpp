/*
 * Keeps the shared picker pointer and supplies the fallback for the richer call.
 */
#include "core/interfaces/IPeoplePicker.h"

namespace {
IPeoplePicker* g_peoplePicker = nullptr;
}

IPeoplePicker* IPeoplePicker::Installed() {
    return g_peoplePicker;
}

void IPeoplePicker::Install(IPeoplePicker* picker) {
    g_peoplePicker = picker;
}

UINT IPeoplePicker::ChoosePeopleWith(HWND owner, ObserverImpl<int, SkinChangedParam>& observer,
                                     const Options& options, Result& result) {
    // Clearing first drops an earlier choice; names stays empty, as ChoosePeople receives just the
    // two sets.
    result = Result();
    return ChoosePeople(owner, observer, options.title, result.members, result.outsiders);
}
