/*
 * Holds the one host pointer, null until Install sets it and not owned here.
 */
#include "foundation/IWebBridgeHost.h"

namespace {
IWebBridgeHost* g_bridgeHost = nullptr;
}  // namespace

IWebBridgeHost* IWebBridgeHost::Installed() {
    return g_bridgeHost;
}

void IWebBridgeHost::Install(IWebBridgeHost* host) {
    g_bridgeHost = host;
}
