/*
 * Keeps one shared pointer that Install replaces and Installed returns.
 */
#include "core/interfaces/IChatWindows.h"

namespace {
IChatWindows* g_chatWindows = nullptr;
}

IChatWindows* IChatWindows::Installed() {
    return g_chatWindows;
}

void IChatWindows::Install(IChatWindows* windows) {
    g_chatWindows = windows;
}
