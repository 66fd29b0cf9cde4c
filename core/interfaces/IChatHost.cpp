/*
 * Keeps one process-wide host pointer, null until Install sets it.
 */
#include "core/interfaces/IChatHost.h"

namespace {
IChatHost* g_chatHost = nullptr;
}

IChatHost* IChatHost::Installed() {
    return g_chatHost;
}

void IChatHost::Install(IChatHost* host) {
    g_chatHost = host;
}
