// The animation list: every object that shows an animated picture, driven by one 100 ms thread timer
// that runs only while the list is not empty. Apartment thread only.
#pragma once

#include <vector>

#include <windows.h>
#include "foundation/ProgramMessages.h"

class CImageOle;

class CImageOleAnimator {
public:
    static CImageOleAnimator& Instance();

    void Join(CImageOle* object);
    void Leave(CImageOle* object);
    bool Contains(const CImageOle* object) const;
    UINT_PTR TimerId() const { return m_timerId; }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
    void Tick();

    std::vector<CImageOle*> m_objects;
    UINT_PTR m_timerId = 0;
};
