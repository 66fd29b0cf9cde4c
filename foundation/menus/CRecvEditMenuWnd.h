// The context menu of a message view: copy, select all, save the picture, clear. It posts the
// command to its owner before it closes, so the owner acts while the menu still exists.
#pragma once

#include "foundation/menus/CMenuWnd.h"

class CRecvEditMenuWnd : public CMenuWnd {
public:
    static constexpr LPCTSTR kSkinFile = L"RecvEditMenu.xml";

    CRecvEditMenuWnd();
    void Show(DuiLib::CWindowWnd* pOwner, int x, int y, bool bCanCopy, bool bCanSave, bool bCanClear);
    ~CRecvEditMenuWnd() override;

protected:
    void Notify(DuiLib::TNotifyUI& msg) override;
};
