// The base of the community and group windows: a skinned dialog that takes the main window's look
// ("bg" gets the dialog picture and the colour passed in), follows skin changes, closes with 2 on
// "closebtn" and "cancelbtn", minimises on "minbtn" and swallows Escape and a double-click on its
// title. Each window fills itself in OnInit and answers its own buttons in OnClick.
#pragma once

#include <string>

#include "core/interfaces/ICommunityDialogs.h"
#include "foundation/CWndShadowEx.h"

class CCommunityDialogBase : public CWndShadowEx, public ReceiverImpl<int, SkinChangedParam> {
public:
    static constexpr UINT kDone = 1;
    static constexpr UINT kClosed = 2;
    static constexpr DWORD kStyle = 0x90cf0000;

    // `withColour` false: the window keeps its skin's colour (the refusal window).
    CCommunityDialogBase(const wchar_t* className, const wchar_t* skinFile,
                         const ICommunityDialogs::Look& look, bool withColour = true);

    int Receive(SkinChangedParam param) override;
    HWND GetNotifyWnd() override { return m_hWnd; }
    // Creates the window (not owned unless an owner is given), centres and shows it in front. False when
    // it could not be made (the dialog has then ended itself).
    bool Open(const wchar_t* title, HWND owner = nullptr);

protected:
    virtual void OnInit() = 0;
    // A click on a named control; true when the window took it.
    virtual bool OnClick(const DuiLib::CDuiString& name) = 0;
    // Every notification first (the member-choice page's); true when it was taken there.
    virtual bool OnNotify(DuiLib::TNotifyUI&) { return false; }
    // Before the default processing of every message.
    virtual void OnMessage(UINT, WPARAM, LPARAM) {}
    // The window is going: the last moment to leave registries.
    virtual void OnEnded() {}

    LPCTSTR GetWindowClassName() const override { return m_className; }
    DuiLib::CDuiString GetSkinFolder() override { return DialogSkinFolder(); }
    DuiLib::CDuiString GetSkinFile() override { return m_skinFile; }
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override { return DialogResponseDefaultKeyEvent(wParam); }
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    DuiLib::CControlUI* Find(const wchar_t* name) const { return m_PaintManager.FindControl(name); }
    std::wstring TextOf(const wchar_t* name) const;
    // The answer a click on "agreebtn" or "refusbtn" gives; false for any other control.
    static bool ClickedAnswer(const DuiLib::CDuiString& name, int* result);
    void SetTextOf(const wchar_t* name, const std::wstring& text);
    void Show(const wchar_t* name, bool visible);
    void Message(const std::wstring& text);

private:
    const wchar_t* m_className;
    const wchar_t* m_skinFile;
    ICommunityDialogs::Look m_look;
    bool m_withColour;
};
