/*
 * Keeps one process-wide pointer, null until Install sets it; Installed hands it back.
 */
#include "core/interfaces/IContactDialogs.h"

namespace {
IContactDialogs* g_contactDialogs = nullptr;
}

IContactDialogs* IContactDialogs::Installed() {
    return g_contactDialogs;
}

void IContactDialogs::Install(IContactDialogs* dialogs) {
    g_contactDialogs = dialogs;
}
