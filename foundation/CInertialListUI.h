// The list base every scrolling list of the program shares: the toolkit's list with the inertial
// mouse wheel (CInertialWheel) driven by the list's own timer.
#pragma once

#include <UIlib.h>

#include "foundation/CInertialWheel.h"

class CInertialListUI : public DuiLib::CListUI {
public:
    CInertialListUI() = default;
    ~CInertialListUI() override;

    void DoEvent(DuiLib::TEventUI& event) override;

    const CInertialWheel& Wheel() const { return m_wheel; }
    // Scrolls down just enough that the row can be seen, taking every visible row as high as the
    // first row; nothing for an empty list.
    void ScrollRowIntoView(int index);

private:
    void StopGlide();

    CInertialWheel m_wheel;
};
