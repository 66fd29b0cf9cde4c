// The drop list of a combo box: a popup window under (or above) the combo that shows the combo's
// items. The items stay the combo's: the popup only borrows them while it is open.
#pragma once

#include <UIlib.h>

namespace DuiLib {

class CComboUI;

class CComboWnd : public CWindowWnd {
public:
    // Opens the drop list of pOwner; NULL when the window could not be made. The object deletes
    // itself when its window ends.
    static CComboWnd* Open(CComboUI* pOwner);

    // Closes the list, handing the items back first. Safe to call more than once.
    void CloseList();
    // The combo is going away: give its items back now and forget it.
    void DetachOwner();
    // Scrolls the list so the row is in view.
    void EnsureVisible(int iIndex);
    CPaintManagerUI* GetManager() { return &m_PaintManager; }

protected:
    LPCTSTR GetWindowClassName() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    explicit CComboWnd(CComboUI* pOwner);
    ~CComboWnd() override;
    void BorrowItems();
    void ReturnItems();
    RECT PlaceUnderOwner() const;
    bool IsRow(CControlUI* pControl) const;

    CComboUI* m_pOwner;
    CPaintManagerUI m_PaintManager;
    CVerticalLayoutUI* m_pLayout;
    CControlUI* m_pPressed;
    bool m_bBorrowed;
};

}  // namespace DuiLib
