/*
 * Keeps the process's one popup pointer; Installed returns null before Install.
 */
#include "core/interfaces/IChatSearchPopup.h"

namespace {
IChatSearchPopup* g_installed = nullptr;
}  // namespace

IChatSearchPopup* IChatSearchPopup::Installed() {
    return g_installed;
}

void IChatSearchPopup::Install(IChatSearchPopup* popup) {
    g_installed = popup;
}
