/*
 * Gives a list a mouse wheel that glides. A wheel event feeds m_wheel and restarts the timer; each
 * tick asks m_wheel for a new scroll position, and when it gives none StopGlide ends the timer.
 * Mouse events go to the parent while the list's mouse input is disabled.
 */
#include "foundation/CInertialListUI.h"
#include "foundation/ProgramMessages.h"

using namespace DuiLib;

namespace {
bool IsMouseEvent(int type) {
    return type > UIEVENT__MOUSEBEGIN && type < UIEVENT__MOUSEEND;
}
}  // namespace

CInertialListUI::~CInertialListUI() {
    // The timer names this control as its target, so it must not outlive the control.
    if (m_pManager) {
        m_pManager->KillTimer(this, ProgramTimer::kInertialWheel);
    }
}

void CInertialListUI::StopGlide() {
    m_wheel.Stop();
    if (m_pManager) {
        m_pManager->KillTimer(this, ProgramTimer::kInertialWheel);
    }
}

void CInertialListUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && IsMouseEvent(event.Type)) {
        if (m_pParent) {
            m_pParent->DoEvent(event);
        } else {
            CVerticalLayoutUI::DoEvent(event);
        }
        return;
    }
    if (event.Type == UIEVENT_TIMER && event.wParam == ProgramTimer::kInertialWheel) {
        const SIZE pos = GetScrollPos();
        int y = 0;
        if (m_wheel.OnTick(pos.cy, GetScrollRange().cy, &y)) {
            SetScrollPos(SIZE{pos.cx, y});
        } else {
            StopGlide();
        }
        return;
    }
    if (event.Type == UIEVENT_SCROLLWHEEL) {
        m_wheel.OnWheel(int(LOWORD(event.wParam)));
        if (m_pManager) {
            // Restarting the timer puts a full tick period between the latest notch and the next
            // step.
            m_pManager->KillTimer(this, ProgramTimer::kInertialWheel);
            m_pManager->SetTimer(this, ProgramTimer::kInertialWheel, CInertialWheel::kTickMs);
        }
        return;
    }
    CListUI::DoEvent(event);
}

void CInertialListUI::ScrollRowIntoView(int index) {
    if (GetCount() == 0) {
        return;
    }
    const int rowHeight = GetItemAt(0)->GetFixedHeight();
    int visible = 0;
    for (int i = 0; i < index && i < GetCount(); ++i) {
        visible += GetItemAt(i)->IsVisible() ? 1 : 0;
    }
    // Hidden rows above the index add no height. With 30 px rows, index 5 and no hidden row,
    // bottom is 6 * 30 = 180, and a list 150 px high passes 30 to Scroll.
    const int bottom = (visible + 1) * rowHeight;
    if (bottom > GetHeight()) {
        Scroll(0, bottom - GetHeight());
    }
}
