// The tool tip of a skinned window: a small top-level popup that never takes activation, showing the
// hovered control's "tooltip" text under the pointer, kept on the work area.
#pragma once

#include <UIlib.h>

namespace DuiLib {

class CToolTipWnd : public CWindowWnd {
public:
    // Where a tip of the given size stands for the pointer at cursor: below it, moved left or above
    // it where the work area ends, and never past the work area's left or top edge.
    static RECT Place(POINT cursor, SIZE size, const RECT& work);

    explicit CToolTipWnd(CPaintManagerUI* pOwner);
    ~CToolTipWnd() override;

    // Shows text for the pointer at cursor (screen coordinates), making the window on first use.
    void ShowAt(const CDuiString& text, POINT cursor);
    void Hide();
    bool IsShown() const;

protected:
    LPCTSTR GetWindowClassName() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    SIZE Measure(const CDuiString& text);

    CPaintManagerUI* m_pOwner;
    CPaintManagerUI m_PaintManager;
    CLabelUI* m_pLabel = nullptr;
};

}  // namespace DuiLib
