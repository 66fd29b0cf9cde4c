// The copied toast: a tiny window shown beside a label whose text was just copied to the clipboard. It
// closes itself 800 ms after it appeared; there is at most one at a time.
#pragma once

#include "foundation/CSkinnedWindow.h"
#include "foundation/ProgramMessages.h"

class CCopyDialog : public CSkinnedWindow {
public:
    static constexpr UINT kCloseDelayMs = 800;
    static constexpr int kWidthPx = 48;
    static constexpr int kHeightPx = 24;
    static constexpr int kAboveControlPx = 22;

    CCopyDialog();
    ~CCopyDialog() override;

    // The toast on screen, or NULL.
    static CCopyDialog* Current();

    // Shows the toast (or moves the one already shown, its timer running on) at the cursor's x, a
    // little above pControl, a control of hOwner's window that was just copied.
    static void ShowFor(HWND hOwner, DuiLib::CControlUI* pControl);

protected:
    // The toast is too small for a shadow.
    void InitWindow() override {}
    void OnGone() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void Notify(DuiLib::TNotifyUI& msg) override;
};
