// The common form of the main window's small dialogs: the program's skinned window with the "bg"
// picture set at "windowinit", "closebtn" closing with 2, and no maximise by a double click on the
// caption. A dialog the main window keeps once is told it is gone through OnGone.
#pragma once

#include "foundation/CSkinnedWindow.h"

class CSkinnedDialog : public CSkinnedWindow {
public:
    static constexpr UINT kClosedOk = 1;
    static constexpr UINT kClosedCancel = 2;

    CSkinnedDialog(const wchar_t* className, const wchar_t* skinFile);
    ~CSkinnedDialog() override;

protected:
    // A click on a control other than "closebtn"; true when the dialog handled it.
    virtual bool OnClick(const DuiLib::CDuiString& name) = 0;
    // At "windowinit", after the background is set.
    virtual void OnWindowInit() {}

    void Notify(DuiLib::TNotifyUI& msg) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
};
