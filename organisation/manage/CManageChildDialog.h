// The common shape of the small modal windows the management centre opens (add department, add
// member, member password, department picker): they take over their opener's look, share the window
// class "AddDepartDialog", swallow Escape and a double click on the caption, and leave their observers
// and delete themselves when their window goes. RunModal makes one owned by its opener, registered
// with the opener's broadcaster, centred and shown modally.
#pragma once

#include <string>

#include "foundation/CWndShadowEx.h"

class CManageChildDialog : public CWndShadowEx, public ReceiverImpl<int, SkinChangedParam> {
public:
    static constexpr UINT kOk = 1;
    static constexpr UINT kClosed = 2;

    CManageChildDialog(const std::wstring& background, DWORD colour, const wchar_t* skinFile);
    ~CManageChildDialog() override;

    int Receive(SkinChangedParam param) override;
    // The broadcasts the opener passes on are posted to the window.
    HWND GetNotifyWnd() override { return m_hWnd; }

    // The dialog's modal result, 0 when its window could not be made (it has ended itself then).
    static UINT RunModal(CManageChildDialog* dialog, HWND owner, const wchar_t* title,
                         ObserverImpl<int, SkinChangedParam>& observer);
    // The look a window hands to the dialogs it opens: "bg0.png" when its "bg" has a picture.
    static void LookOf(DuiLib::CPaintManagerUI& manager, std::wstring* background, DWORD* colour);

protected:
    virtual void OnInit() = 0;
    // A message box over this window, one OK button, caption "提示".
    void Tell(const std::wstring& text);
    DuiLib::CControlUI* Find(const wchar_t* name) { return m_PaintManager.FindControl(name); }
    void ShowBusy(bool busy);
    std::wstring TextOf(const wchar_t* name);

    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    DuiLib::CDuiString GetSkinFolder() override;
    DuiLib::CDuiString GetSkinFile() override;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    ObserverImpl<int, SkinChangedParam> m_observer;
    std::wstring m_background;
    DWORD m_colour;

private:
    const wchar_t* m_skinFile;
};
