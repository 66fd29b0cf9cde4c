/*
 * Drives animated objects from one timer shared by the thread. Join starts it with the first
 * object and Leave stops it with the last; each tick goes through OnTimer to Tick, which calls the
 * listed objects. The list owns nothing, so an object must leave before it dies.
 */
#include "imageole/CImageOleAnimator.h"

#include <algorithm>

#include "imageole/CImageOle.h"
#include "imageole/ImageOleGeometry.h"
#include "foundation/ProgramMessages.h"

CImageOleAnimator& CImageOleAnimator::Instance() {
    static CImageOleAnimator animator;
    return animator;
}

void CImageOleAnimator::Join(CImageOle* object) {
    if (Contains(object)) {
        return;
    }
    m_objects.push_back(object);
    if (m_timerId == 0) {
        // Without a window SetTimer ignores the id passed in and returns one of its own, which
        // KillTimer needs later. A failed start leaves 0, so the next new object tries again.
        m_timerId = SetTimer(nullptr, ProgramTimer::kImageOleAnimation, vendrel::kAnimationTickMs,
                             &CImageOleAnimator::OnTimer);
    }
}

void CImageOleAnimator::Leave(CImageOle* object) {
    auto it = std::find(m_objects.begin(), m_objects.end(), object);
    if (it == m_objects.end()) {
        return;
    }
    m_objects.erase(it);
    if (m_objects.empty() && m_timerId != 0) {
        KillTimer(nullptr, m_timerId);
        m_timerId = 0;
    }
}

bool CImageOleAnimator::Contains(const CImageOle* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

void CALLBACK CImageOleAnimator::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    Instance().Tick();
}

void CImageOleAnimator::Tick() {
    // A repaint may make objects leave (or join) the list: visit a copy and skip those gone since.
    std::vector<CImageOle*> visit = m_objects;
    for (CImageOle* object : visit) {
        // Checked before the pointer is used, as an object that left during this tick may already
        // be destroyed.
        if (Contains(object)) {
            object->OnAnimationTick();
        }
    }
}
