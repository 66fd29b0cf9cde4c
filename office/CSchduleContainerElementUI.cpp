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

void CSchduleContainerElementUI::ShowOperations(bool show) {
    if (CControlUI* operations = FindSubControl(kOperations)) {
        operations->SetVisible(show);
    }
}

}  // namespace DuiLib
