// The tray icon's menu. It acts on an item before it closes; signed in, the sign-out item names the user.
#pragma once

#include <string>

#include "core/menus/CMainWindowMenu.h"

class CTrayIconMenu : public CMainWindowMenu {
public:
    explicit CTrayIconMenu(int id = 0, int kind = 0) : CMainWindowMenu(L"trayiconmenu.xml", id, kind) {}
    void Show(DuiLib::CWindowWnd* pOwner, int x, int y);
    // Where the menu opens for a cursor point: left of the cursor near the right screen edge, above it.
    static POINT PlaceAtCursor(POINT cursor, int screenWidth);
    static std::wstring LogoutLabel(const std::wstring& realName);

protected:
    bool ActsBeforeClosing() const override { return true; }
    void OnItem(const std::wstring& item) override;
};
