// The copied toast: a tiny window shown beside a label whose text was just copied to the clipboard. It
// closes itself 800 ms after it appeared; there is at most one at a time.
#pragma once

#include "foundation/CWndShadowEx.h"
#include "foundation/ProgramMessages.h"

class CCopyDialog : public CWndShadowEx, public ReceiverImpl<int, SkinChangedParam> {
public:
    static constexpr UINT kCloseDelayMs = 800;
    static constexpr int kWidthPx = 48;
    static constexpr int kHeightPx = 24;
    static constexpr int kAboveControlPx = 22;

    CCopyDialog() = default;
    ~CCopyDialog() override;

    // The toast on screen, or NULL.
    static CCopyDialog* Current();

    // Shows the toast (or moves the one already shown, its timer running on) at the cursor's x, a
    // little above pControl, a control of hOwner's window that was just copied.
    static void ShowFor(HWND hOwner, DuiLib::CControlUI* pControl);

protected:
    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    DuiLib::CDuiString GetSkinFolder() override;
    DuiLib::CDuiString GetSkinFile() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
};
