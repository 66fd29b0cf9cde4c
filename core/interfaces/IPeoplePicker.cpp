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
