#include "foundation/CStopWait.h"

#include <algorithm>

namespace {

// The longest single kernel wait; a longer period is waited in slices of this.
constexpr uint64_t kMaxSliceMs = 0x7FFFFFFF;

}  // namespace

CStopWait::CStopWait() {
    m_stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_clockChanged = CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

CStopWait::~CStopWait() {
    Release();
    if (m_stopEvent != nullptr) {
        CloseHandle(m_stopEvent);
    }
    if (m_clockChanged != nullptr) {
        CloseHandle(m_clockChanged);
    }
}

void CStopWait::Reset() {
    ResetEvent(m_stopEvent);
    if (m_clockListener == 0) {
        HANDLE changed = m_clockChanged;
        m_clockListener = win32::clock::AddChangeListener([changed] { SetEvent(changed); });
    }
}

void CStopWait::Stop() {
    SetEvent(m_stopEvent);
}

void CStopWait::Release() {
    if (m_clockListener != 0) {
        win32::clock::RemoveChangeListener(m_clockListener);
        m_clockListener = 0;
    }
}

bool CStopWait::IsStopped() const {
    return WaitForSingleObject(m_stopEvent, 0) != WAIT_TIMEOUT;
}

bool CStopWait::WaitUntil(uint64_t deadlineTickMs) {
    // The stop event is listed first, so a stop that comes with a clock change wins.
    const HANDLE handles[2] = {m_stopEvent, m_clockChanged};
    for (;;) {
        if (IsStopped()) {
            return false;
        }
        const uint64_t nowMs = GetTickCount64();
        if (nowMs >= deadlineTickMs) {
            return true;
        }
        const DWORD waitMs = static_cast<DWORD>(std::min(deadlineTickMs - nowMs, kMaxSliceMs));
        const DWORD result = WaitForMultipleObjects(2, handles, FALSE, waitMs);
        if (result != WAIT_OBJECT_0 + 1 && result != WAIT_TIMEOUT) {
            return false;  // stopped, or the events are gone
        }
    }
}

bool CStopWait::Wait(uint64_t periodMs) {
    return WaitUntil(GetTickCount64() + periodMs);
}
