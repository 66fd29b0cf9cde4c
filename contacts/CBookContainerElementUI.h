// A row of the address book: its operation buttons show while the pointer is over it, and stay while it
// is selected.
#pragma once

#include <UIlib.h>

class CBookContainerElementUI : public DuiLib::CListContainerElementUI {
public:
    void DoEvent(DuiLib::TEventUI& event) override;
    void ShowOperations(bool show);
};
