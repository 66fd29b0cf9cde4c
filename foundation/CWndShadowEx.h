// The abstract base of every dialog window (the main window and the chat windows included): a skinned
// window with its own drop shadow, switched on by InitShadow first thing in the dialog's InitWindow.
// Each dialog names its window class, skin folder and skin file.
//
// The Dialog* helpers are the forms most dialogs share for the toolkit's virtual operations; a dialog
// calls the ones it uses from its own overrides.
#pragma once

#include <UIlib.h>

#include "foundation/CWndShadow.h"
#include "foundation/ObserverImpl.h"

class CWndShadowEx : public DuiLib::WindowImplBase {
public:
    // The dialogs' shadow: a black halo five pixels wide on all four sides, centred on the window.
    static constexpr int kDialogShadowSizePx = 5;
    static constexpr int kDialogShadowDarkness = 56;

    CWndShadowEx() = default;
    ~CWndShadowEx() override;

    // Borderless style, clipping of siblings and children, then the shadow with the dialog settings.
    void InitShadow();
    // Shows the window with the focus and brings it to the front (an already open dialog opened again).
    void ShowAndActivate();

    CWndShadow& Shadow() { return m_WndShadow; }

    // The common form of a skin change: the "bg" control gets the picture (or none) and the colour.
    static int ApplySkinChange(DuiLib::CPaintManagerUI& manager, const SkinChangedParam& param);

protected:
    // The program folder's skin folder.
    static DuiLib::CDuiString DialogSkinFolder();
    // Escape counts as handled so the dialog does not close; Enter and every other key are not handled.
    static LRESULT DialogResponseDefaultKeyEvent(WPARAM wParam);
    // "minbtn", "maxbtn" and "restorebtn" send their system command; true when the name is one of them.
    bool DialogCaptionButton(const DuiLib::CDuiString& name);
    // A double click on the caption neither maximises nor restores; everything else goes to the base.
    LRESULT DialogHandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // Leaves the observers, finishes the window and deletes the dialog. Nothing may touch the object
    // afterwards.
    void DialogFinalMessage(HWND hWnd, ReceiverImplBase<int, SkinChangedParam>* receiver);

private:
    CWndShadow m_WndShadow;
};
