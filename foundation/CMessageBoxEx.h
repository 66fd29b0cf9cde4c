// The program's one message box: a skinned modal dialog with a title, a text and either one OK button
// (type 0) or OK and Cancel (any other type). Open boxes are listed in the window registry so logout and
// exit can close them, which their callers see as Cancel.
#pragma once

#include "foundation/CWndShadowEx.h"

// Shows a modal box owned by hParent (may be NULL) and returns 1 for OK, 2 for Cancel, the close button,
// a box closed by the registry or a box that could not be built. Callers treat every result but 1 as
// not confirmed.
UINT ShowMessageBox(HWND hParent, int nType, LPCTSTR lpText, LPCTSTR lpCaption);

class CMessageBoxEx : public CWndShadowEx {
public:
    static constexpr UINT kResultOk = 1;
    static constexpr UINT kResultCancel = 2;

    explicit CMessageBoxEx(int nType);
    ~CMessageBoxEx() override;

    // What ShowMessageBox does with a box made with new: registers it, creates, centres and fills its
    // window and runs it modally. The box is gone when this returns.
    UINT Run(HWND hParent, LPCTSTR lpText, LPCTSTR lpCaption);

    // The title into "MsgTitle" and the text into "TipMsg", each only when the skin has the control.
    void SetTexts(LPCTSTR lpTitle, LPCTSTR lpText);
    // Type 0 keeps only "ButtonMiddleOK", focused; any other type hides it and focuses "ButtonOK".
    void SetupButtons();

    int GetType() const { return m_nType; }

protected:
    LPCTSTR GetWindowClassName() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    DuiLib::CDuiString GetSkinFolder() override;
    DuiLib::CDuiString GetSkinFile() override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

private:
    int m_nType;
};
