// The common form of the main window's small dialogs: a skin and a window class of its own, the "bg"
// picture set at "windowinit", "closebtn" closing with 2, Escape not closing, and the main window's
// broadcasts reaching it. A dialog the main window keeps once is told it is gone through OnGone, run
// before the object is deleted.
#pragma once

#include "foundation/CWndShadowEx.h"

class CSkinnedDialog : public CWndShadowEx, public ReceiverImpl<int, SkinChangedParam> {
public:
    static constexpr UINT kClosedOk = 1;
    static constexpr UINT kClosedCancel = 2;
    static constexpr DWORD kDialogStyle = 0x90CF0000;

    CSkinnedDialog(const wchar_t* className, const wchar_t* skinFile);
    ~CSkinnedDialog() override;

    int Receive(SkinChangedParam param) override;
    HWND GetNotifyWnd() override { return m_hWnd; }

protected:
    // A click on a control other than "closebtn"; true when the dialog handled it.
    virtual bool OnClick(const DuiLib::CDuiString& name) = 0;
    // At "windowinit", after the background is set.
    virtual void OnWindowInit() {}
    virtual void OnGone() {}

    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    DuiLib::CDuiString GetSkinFolder() override;
    DuiLib::CDuiString GetSkinFile() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    const wchar_t* m_className;
    const wchar_t* m_skinFile;
};
