/*
 * Counts calls in windows opened by a call; the unsigned tick difference stays right when the tick
 * count wraps.
 */
#include "foundation/CBridgeCallBudget.h"

bool CBridgeCallBudget::Take(DWORD nowMs) {
    if (!m_started || nowMs - m_windowStart >= kWindowMs) {
        m_started = true;
        m_windowStart = nowMs;
        m_used = 0;
    }
    if (m_used >= kCallsPerWindow)
        return false;
    ++m_used;
    return true;
}
