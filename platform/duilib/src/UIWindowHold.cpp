// Holds on window objects: a window destroyed by a handler stays in memory until the code that called
// the handler has unwound.
#include "UIInternal.h"

#include <map>

namespace DuiLib {

namespace {

struct HoldState {
    int depth = 0;
    unsigned serial = 0;  // tells a later object at the same address from the held one
    bool finalPending = false;
    HWND hwnd = nullptr;
};

thread_local std::map<CWindowWnd*, HoldState> t_holds;
thread_local unsigned t_nextSerial = 1;

}  // namespace

CWindowHold::CWindowHold(HWND hWnd) : CWindowHold(hWnd ? CWindowWnd::FromHandle(hWnd) : nullptr) {
    m_hwnd = hWnd;
}

CWindowHold::CWindowHold(CWindowWnd* pWindow) : m_window(pWindow), m_serial(0), m_hwnd(nullptr) {
    if (!m_window)
        return;
    m_hwnd = m_window->GetHWND();
    HoldState& state = t_holds[m_window];
    if (state.depth == 0)
        state.serial = t_nextSerial++;
    state.depth++;
    m_serial = state.serial;
}

CWindowHold::~CWindowHold() {
    if (!m_window)
        return;
    auto it = t_holds.find(m_window);
    if (it == t_holds.end() || it->second.serial != m_serial)
        return;
    if (--it->second.depth > 0)
        return;
    bool pending = it->second.finalPending;
    HWND hwnd = it->second.hwnd;
    t_holds.erase(it);
    if (pending)
        m_window->OnFinalMessage(hwnd);  // may delete the window object: nothing of it is read after
}

bool CWindowHold::WindowGone() const {
    return m_hwnd && !::IsWindow(m_hwnd);
}

bool CWindowHold::FinalNow(CWindowWnd* pWindow, HWND hWnd) {
    auto it = t_holds.find(pWindow);
    if (it == t_holds.end() || it->second.depth <= 0)
        return true;
    it->second.finalPending = true;
    it->second.hwnd = hWnd;
    return false;
}

void CWindowHold::Forget(CWindowWnd* pWindow) {
    t_holds.erase(pWindow);
}

}  // namespace DuiLib
