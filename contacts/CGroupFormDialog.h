// The base of the two contact-group dialogs: a small modal form that takes over its opener's look, runs
// its Apply on "applybtn" and ends with 2 on "closebtn" or "cancelbtn".
#pragma once

#include <string>

#include "foundation/CWndShadowEx.h"

class CGroupFormDialog : public CWndShadowEx, public ReceiverImpl<int, SkinChangedParam> {
public:
    static constexpr UINT kApplied = 1;
    static constexpr UINT kClosed = 2;

    CGroupFormDialog(const std::wstring& background, DWORD colour, const wchar_t* className,
                     const wchar_t* skinFile);
    ~CGroupFormDialog() override;

    int Receive(SkinChangedParam param) override;
    HWND GetNotifyWnd() override { return m_hWnd; }

protected:
    // After the skin and the look: the form fills itself.
    virtual void OnInit() = 0;
    // "applybtn": the form checks and sends, and closes itself with kApplied when done.
    virtual void Apply() = 0;

    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    DuiLib::CDuiString GetSkinFolder() override;
    DuiLib::CDuiString GetSkinFile() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

private:
    std::wstring m_background;
    DWORD m_colour;
    const wchar_t* m_className;
    const wchar_t* m_skinFile;
};
