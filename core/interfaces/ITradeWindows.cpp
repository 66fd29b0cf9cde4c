/*
 * Hands out the last pointer given to Install, whose object must outlive its use.
 */
#include "core/interfaces/ITradeWindows.h"

namespace {
ITradeWindows* g_tradeWindows = nullptr;
}  // namespace

ITradeWindows* ITradeWindows::Installed() {
    return g_tradeWindows;
}

void ITradeWindows::Install(ITradeWindows* windows) {
    g_tradeWindows = windows;
}
