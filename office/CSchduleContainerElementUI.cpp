/*
 * Shows a row's buttons while the mouse is over it or it is selected, and builds its content late.
 * DeferContent stores a filler, and SetPos or the list runs it through EnsureContent.
 */
#include "office/CSchduleContainerElementUI.h"

#include <cwchar>

namespace DuiLib {

LPVOID CSchduleContainerElementUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName != nullptr && std::wcscmp(pstrName, L"ListContainerElement") == 0) {
        return this;
    }
    return CListContainerElementUI::GetInterface(pstrName);
}

void CSchduleContainerElementUI::DoEvent(TEventUI& event) {
    CListContainerElementUI::DoEvent(event);
    if (event.Type == UIEVENT_MOUSEENTER) {
        ShowOperations(true);
    } else if (event.Type == UIEVENT_MOUSELEAVE && !IsSelected() && !::PtInRect(&m_rcItem, event.ptMouse)) {
        // Moving onto the row's own buttons is no leaving.
        ShowOperations(false);
    }
}

void CSchduleContainerElementUI::SetPos(RECT rc, bool bNeedInvalidate) {
    // Filling comes before the base SetPos, so the new parts are laid out in the same pass.
    if (m_fill && m_pParent != nullptr) {
        RECT shown{};
        const RECT view = m_pParent->GetPos();
        if (::IntersectRect(&shown, &rc, &view)) {
            EnsureContent();
        }
    }
    CListContainerElementUI::SetPos(rc, bNeedInvalidate);
}

void CSchduleContainerElementUI::EnsureContent() {
    if (!m_fill) {
        return;
    }
    // The filler is taken out before it runs: adding parts may lead back here, and the content
    // must be built once.
    Filler fill = std::move(m_fill);
    m_fill = nullptr;
    fill(*this);
}

void CSchduleContainerElementUI::ShowOperations(bool show) {
    if (CControlUI* operations = FindSubControl(kOperations)) {
        operations->SetVisible(show);
    }
}

}  // namespace DuiLib
