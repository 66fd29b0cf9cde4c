// A row of the schedule lists: it shows its edit and delete buttons ("vlSchduleOper") while the mouse is
// over it, and keeps them while it is the selected row.
#pragma once

#include <UIlib.h>

namespace DuiLib {

class CSchduleContainerElementUI : public CListContainerElementUI {
public:
    static constexpr const wchar_t* kOperations = L"vlSchduleOper";

    LPVOID GetInterface(LPCTSTR pstrName) override;
    void DoEvent(TEventUI& event) override;
    // Shows or hides the row's buttons.
    void ShowOperations(bool show);
};

}  // namespace DuiLib
