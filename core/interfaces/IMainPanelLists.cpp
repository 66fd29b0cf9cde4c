/*
 * Stores the panel lists pointer that Install overwrites and Installed returns unchecked.
 */
#include "core/interfaces/IMainPanelLists.h"

namespace {
IMainPanelLists* g_lists = nullptr;
}

IMainPanelLists* IMainPanelLists::Installed() {
    return g_lists;
}

void IMainPanelLists::Install(IMainPanelLists* lists) {
    g_lists = lists;
}
