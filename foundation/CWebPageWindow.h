// The shape the windows that show one page of the web service share (approvals, stock, supplier
// centre, version history): the skin's browser "webcontact" under the tab layout "selectswitch",
// hidden until the page has loaded, no context menu, and the window buttons of the title band. Each
// window names its class and skin, builds its address and answers its own extra buttons.
#pragma once

#include <new>
#include <string>
#include <utility>

#include "foundation/CWebBrowserEventHandlerEx.h"
#include "foundation/CWindowRegistry.h"
#include "foundation/CWndShadowEx.h"
#include "foundation/ObserverImpl.h"

class CWebPageWindow : public CWndShadowEx,
                       public CWebBrowserEventHandlerEx,
                       public ReceiverImpl<int, SkinChangedParam> {
public:
    static constexpr DWORD kStyle = 0x90CF0000;

    // bridge: the skin's "ZEWebBrowser" becomes the control with the page-script bridge; otherwise
    // the toolkit's browser serves.
    CWebPageWindow(const wchar_t* className, const wchar_t* skinFile, bool bridge);
    ~CWebPageWindow() override;

    // The one window of its kind, kept in its slot of the window registry so that logout and exit
    // close it with the other dialogs: an open one comes to the front; otherwise it is made, centred
    // and shown. Null when it could not be made.
    template <class Window, class... Args>
    static Window* OpenOnce(CSingleWindow<Window>& slot, HWND owner, const wchar_t* title, Args&&... args) {
        if (Window* open = slot.Get()) {
            open->ShowAndActivate();
            return open;
        }
        auto* window = new (std::nothrow) Window(std::forward<Args>(args)...);
        if (window == nullptr)
            return nullptr;
        slot.Set(window);
        window->m_slot = &slot;
        if (window->Create(owner, title, kStyle, 0, 0, 0, 0, 0) == nullptr) {
            slot.Clear();  // the window has ended itself
            return nullptr;
        }
        window->CenterWindow();
        window->ShowWindow(true, true);
        return window;
    }

    // Builds the address and loads it.
    void NavigateToPage();
    DuiLib::CWebBrowserUI* Browser() const { return m_browser; }

    int Receive(SkinChangedParam param) override;
    HWND GetNotifyWnd() override { return m_hWnd; }
    // The window answers the menu itself: the page shows none.
    HRESULT ShowContextMenu(DWORD dwID, POINT* pptPosition, IUnknown* pCommandTarget,
                            IDispatch* pDispatchObjectHit) override;
    // The loading text says the page could not be opened, rather than waiting for good.
    void NavigateError(IDispatch* pDisp, LPCTSTR url) override;
    static constexpr const wchar_t* kPageFailedText = L"页面无法打开，请检查网络后刷新或重新打开窗口";

protected:
    // The page's address, built afresh on every load.
    virtual std::wstring PageAddress() = 0;
    // A click the window buttons do not take; true when handled.
    virtual bool OnPageClick(const DuiLib::CDuiString&) { return false; }

    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    DuiLib::CDuiString GetSkinFolder() override;
    DuiLib::CDuiString GetSkinFile() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

private:
    const wchar_t* m_className;
    const wchar_t* m_skinFile;
    bool m_bridge;
    DuiLib::CWebBrowserUI* m_browser = nullptr;
    CSingleWindowBase* m_slot = nullptr;
};
