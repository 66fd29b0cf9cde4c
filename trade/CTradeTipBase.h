// What the two trade reminders at the lower right of the screen share: a topmost tool window that
// queues items and pages through them, a local page browser that brings the window back on every
// completed navigation but the first, and the buttons of the title band. The business reminder and the
// visitor-click reminder say what an item is and how it shows. UI thread only.
#pragma once

#include <string>

#include "duilib/UICommon.h"
#include "foundation/CWndShadowEx.h"

class CTradeTipBase : public CWndShadowEx,
                      public ReceiverImpl<int, SkinChangedParam>,
                      public DuiLib::CWebBrowserEventHandler {
public:
    static constexpr int kWidthPx = 320;
    static constexpr int kHeightPx = 210;
    static constexpr int kRightPx = 330;
    static constexpr int kBottomPx = 260;
    static constexpr int kStackStepPx = 220;
    // Whatever the server sends in a burst, a reminder keeps this many items; the oldest go first.
    static constexpr size_t kMaxItems = 500;

    CTradeTipBase(const wchar_t* className, const wchar_t* skinFile);
    ~CTradeTipBase() override;

    int Receive(SkinChangedParam param) override;
    HWND GetNotifyWnd() override { return m_hWnd; }

    // The current position, from 1; 0 before the first item shows.
    int Position() const { return m_position; }
    virtual int ItemCount() const = 0;
    void NextPage();
    void PrevPage();

    // Moves the window to its corner, `stacked` popups higher, and keeps it on top.
    void Place(int stacked);

    // Creates the window; false when it could not be made (it has ended itself then).
    static bool CreateTip(CTradeTipBase* tip, const wchar_t* windowName);

protected:
    // The item at the position is shown (its page selected).
    virtual void ShowItem(int position) = 0;
    // The title of the item at the position.
    virtual std::wstring TitleOf(int position) const = 0;
    // A click the popup handles itself; true when handled.
    virtual bool OnTipClick(DuiLib::TNotifyUI& msg) = 0;
    virtual void OnGone() = 0;
    // After an item was appended: shows the first one at once and refreshes the buttons.
    void OnItemAdded();
    // Before an item is appended: a full queue loses its oldest item.
    void MakeRoom();
    virtual void DropOldest() = 0;
    void Navigate(const std::wstring& pageAndQuery);
    void SetText(const wchar_t* name, const std::wstring& text);
    void SelectPage(int page);
    void RefreshPage();

    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    DuiLib::CDuiString GetSkinFolder() override;
    DuiLib::CDuiString GetSkinFile() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
    void NavigateComplete2(IDispatch* pDisp, LPCTSTR url) override;

    int m_position = 0;

private:
    const wchar_t* m_className;
    const wchar_t* m_skinFile;
    int m_navigations = 0;
};
