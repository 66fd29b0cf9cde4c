// The context menu of a chat window's input box: cut, copy, paste, select all, save the picture.
// Like the view's menu it posts first and closes last.
#pragma once

#include "foundation/menus/CMenuWnd.h"

class CSendEditMenuWnd : public CMenuWnd {
public:
    static constexpr LPCTSTR kSkinFile = L"SendeditMenu.xml";

    CSendEditMenuWnd();
    void Show(DuiLib::CWindowWnd* pOwner, int x, int y, bool bHasSelection, bool bCanSave, bool bCanPaste);
    ~CSendEditMenuWnd() override;

protected:
    void Notify(DuiLib::TNotifyUI& msg) override;
};
