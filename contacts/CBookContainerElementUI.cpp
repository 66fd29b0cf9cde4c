/*
 * Lets the base class handle each event first, then has ShowOperations switch whichever of the two
 * button groups the row contains.
 */
#include "contacts/CBookContainerElementUI.h"

void CBookContainerElementUI::DoEvent(DuiLib::TEventUI& event) {
    // Taken before the base handler runs, since that handler gets the event by reference and could
    // alter it.
    const int type = event.Type;
    DuiLib::CListContainerElementUI::DoEvent(event);
    if (type == DuiLib::UIEVENT_MOUSEENTER) {
        ShowOperations(true);
    } else if (type == DuiLib::UIEVENT_MOUSELEAVE && !IsSelected()) {
        ShowOperations(false);
    }
}

void CBookContainerElementUI::ShowOperations(bool show) {
    DuiLib::CPaintManagerUI* manager = GetManager();
    if (manager == nullptr)
        return;
    for (const wchar_t* name : {L"small_bookoper", L"big_bookoper"}) {
        if (DuiLib::CControlUI* group = manager->FindSubControlByName(this, name))
            group->SetVisible(show);
    }
}
