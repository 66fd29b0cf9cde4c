/*
 * Shares one office windows pointer; Install replaces it without deleting the previous object.
 */
#include "core/interfaces/IOfficeWindows.h"

namespace {
IOfficeWindows* g_officeWindows = nullptr;
}

IOfficeWindows* IOfficeWindows::Installed() {
    return g_officeWindows;
}

void IOfficeWindows::Install(IOfficeWindows* windows) {
    g_officeWindows = windows;
}
