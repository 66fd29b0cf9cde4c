/*
 * On each pass of the periodic worker, calls the installed sender, provided one is set and the
 * application context reports a signed-in user.
 */
#include "core/workers/CSystemHeartBeat.h"

#include "core/CAppContext.h"

CSystemHeartBeat::CSystemHeartBeat() : CPeriodicWorker(L"CSystemHeartBeat", kPeriodMs) {}

CSystemHeartBeat& CSystemHeartBeat::Instance() {
    static CSystemHeartBeat instance;
    return instance;
}

void CSystemHeartBeat::OnPass() {
    if (CAppContext::Instance().signedIn.load() && m_send) {
        m_send();
    }
}
