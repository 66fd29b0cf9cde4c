// Scoped lock over a critical section that someone else owns (initialises and deletes).
#pragma once

#include <windows.h>

class CAutoMutex {
public:
    // A NULL section makes a lock that does nothing.
    explicit CAutoMutex(CRITICAL_SECTION* section) : m_section(section) {
        if (m_section != nullptr) {
            EnterCriticalSection(m_section);
        }
    }
    virtual ~CAutoMutex() {
        if (m_section != nullptr) {
            LeaveCriticalSection(m_section);
        }
    }

    CAutoMutex(const CAutoMutex&) = delete;
    CAutoMutex& operator=(const CAutoMutex&) = delete;

private:
    CRITICAL_SECTION* m_section;
};
