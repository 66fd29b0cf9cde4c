// The base of every popup menu: a small skinned window built from a menu skin, placed at a screen point
// so that it stays on its monitor, keeping the owner's title bar active, and closing on Escape or when
// the focus moves to another window. A menu is used once and deletes itself when its window goes.
//
// Concrete menus name their skin, adjust items after showing and act on the item released
// ("buttonup" from the item, by name). An item is a list element whose first child holds its text.
#pragma once

#include <UIlib.h>

class CMenuWnd : public DuiLib::WindowImplBase {
public:
    explicit CMenuWnd(LPCTSTR pszSkinFile);
    ~CMenuWnd() override;

    // Creates, shows and places the menu at the screen point; without an owner nothing is shown.
    void Init(DuiLib::CWindowWnd* pOwner, int x, int y);
    // The show operation of a menu with nothing to adjust.
    void Show(DuiLib::CWindowWnd* pOwner, int x, int y) { Init(pOwner, x, y); }

    DuiLib::CWindowWnd* GetOwner() const { return m_pOwner; }
    POINT GetRequestedPoint() const { return POINT{m_x, m_y}; }

    // Disabling an item disables it and its first child. Missing items are skipped.
    void EnableItem(LPCTSTR pszItem, bool bEnable);
    // A check item shows its state through its first child's text, the labels lining up either way.
    void SetCheckItem(LPCTSTR pszItem, LPCTSTR pszLabel, bool bChecked);
    static DuiLib::CDuiString CheckItemText(LPCTSTR pszLabel, bool bChecked);

protected:
    LPCTSTR GetWindowClassName() const override;
    UINT GetClassStyle() const override;
    void OnFinalMessage(HWND hWnd) override;
    DuiLib::CDuiString GetSkinFolder() override;
    DuiLib::CDuiString GetSkinFile() override;
    DuiLib::UILIB_RESOURCETYPE GetResourceType() const override;
    LPCTSTR GetResourceID() const override;
    LRESULT OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnKillFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LONG GetStyle() override;
    virtual void OnInitMenu();

    // Moves the menu back onto its monitor past the bottom and right edges; top and left are left alone.
    void PlaceOnMonitor();

    DuiLib::CWindowWnd* m_pOwner;
    DuiLib::CDuiString m_strSkinFile;
    int m_x;
    int m_y;
};
