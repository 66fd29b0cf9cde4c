// The form most of the program's windows share: a window class and a skin file of their own in the
// program's skin folder, the drop shadow, Escape not closing, no controls of their own kind unless the
// window makes them, the main window's skin changes on "bg", and the end: the window leaves its
// observers and deletes itself. A window the program keeps a pointer to forgets it in OnGone, run
// before the object is deleted.
#pragma once

#include "foundation/CWndShadowEx.h"

class CSkinnedWindow : public CWndShadowEx, public ReceiverImpl<int, SkinChangedParam> {
public:
    // How the window differs from the common form.
    enum Form : unsigned {
        kPlain = 0,
        // No task-bar button: a popup or notice, not a program window.
        kToolWindow = 1,
        // Skin changes leave it as it is.
        kKeepsItsSkin = 2,
    };

    // The style the program's dialogs are made with: a visible pop-up with caption, system menu, frame
    // and the minimise and maximise boxes (the skin draws the caption).
    static constexpr DWORD kDialogStyle = 0x90CF0000;

    CSkinnedWindow(const wchar_t* className, const wchar_t* skinFile, unsigned form = kPlain);
    ~CSkinnedWindow() override;

    int Receive(SkinChangedParam param) override;
    HWND GetNotifyWnd() override { return m_hWnd; }

protected:
    virtual void OnGone() {}

    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    DuiLib::CDuiString GetSkinFolder() override;
    DuiLib::CDuiString GetSkinFile() override;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

private:
    const wchar_t* m_className;
    const wchar_t* m_skinFile;
    unsigned m_form;
};
