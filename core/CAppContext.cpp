/*
 * Holds the one shared record, built on the first call.
 */
#include "core/CAppContext.h"

CAppContext& CAppContext::Instance() {
    static CAppContext context;
    return context;
}
