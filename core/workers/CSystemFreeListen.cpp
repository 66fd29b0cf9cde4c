/*
 * Each pass gathers the sign-in flags and the age of the last input, lets Decide choose a state to
 * ask for, and has Check send it unless that request is already pending. The pending request is
 * remembered between passes.
 */
#include "core/workers/CSystemFreeListen.h"

#include <windows.h>

#include "core/CAppContext.h"

namespace {

constexpr uint32_t kMsPerMinute = 60000;

}  // namespace

CSystemFreeListen::CSystemFreeListen() : CPeriodicWorker(L"CSystemFreeListen", kPeriodMs) {}

CSystemFreeListen& CSystemFreeListen::Instance() {
    static CSystemFreeListen instance;
    return instance;
}

int CSystemFreeListen::Decide(const IdleInputs& inputs, uint32_t idleMs) {
    if (!inputs.signedIn || inputs.idleMinutes <= 0) {
        return kNoRequest;
    }
    if (inputs.ownState == kStateOnline) {
        // Ten idle minutes make 600000 ms; the product is 64-bit because 32 bits would overflow
        // above 71582 minutes.
        const uint64_t awayAfterMs = uint64_t(inputs.idleMinutes) * kMsPerMinute;
        return idleMs >= awayAfterMs ? kStateLeave : kNoRequest;
    }
    if (inputs.ownState == kStateLeave && !inputs.awayByHand && idleMs <= kBackOnlineMs) {
        return kStateOnline;
    }
    return kNoRequest;
}

void CSystemFreeListen::Check(const IdleInputs& inputs, uint32_t idleMs) {
    // A changed own state ends the wait, so the same request may be sent again later.
    if (!inputs.signedIn || inputs.ownState != m_stateAtRequest) {
        m_pendingRequest = kNoRequest;  // answered, or a new session
    }
    const int request = Decide(inputs, idleMs);
    if (request == kNoRequest || request == m_pendingRequest) {
        return;
    }
    if (m_send) {
        m_send(m_ownMemId.load(), request);
    }
    m_pendingRequest = request;
    m_stateAtRequest = inputs.ownState;
}

void CSystemFreeListen::OnPass() {
    const CAppContext& context = CAppContext::Instance();
    IdleInputs inputs;
    inputs.signedIn = context.signedIn.load();
    inputs.ownState = context.ownState.load();
    inputs.awayByHand = context.awayByHand.load();
    inputs.idleMinutes = m_idleMinutes.load();
    LASTINPUTINFO last = {};
    last.cbSize = sizeof last;
    if (!GetLastInputInfo(&last)) {
        return;
    }
    // Unsigned subtraction stays right when the tick count wraps: input at 0xFFFFFF00 and now
    // 0x100 gives 512 ms.
    Check(inputs, GetTickCount() - last.dwTime);
}
