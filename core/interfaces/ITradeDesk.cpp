/*
 * Keeps the current desk pointer; passing null to Install clears it again.
 */
#include "core/interfaces/ITradeDesk.h"

namespace {
ITradeDesk* g_tradeDesk = nullptr;
}  // namespace

ITradeDesk* ITradeDesk::Installed() {
    return g_tradeDesk;
}

void ITradeDesk::Install(ITradeDesk* desk) {
    g_tradeDesk = desk;
}
