// The program's answers to the browser control: the browser's own context menu, no 3-D border, and for
// the page windows the reveal of the page once it has really loaded. The page windows' first completed
// navigation is the sign-in step of the web service, so the page is shown from the second one on.
#pragma once

#include <UIlib.h>

class CWebBrowserEventHandlerEx : public DuiLib::CWebBrowserEventHandler {
public:
    static constexpr int kPageTab = 1;

    HRESULT ShowContextMenu(DWORD dwID, POINT* pptPosition, IUnknown* pCommandTarget,
                            IDispatch* pDispatchObjectHit) override;
    HRESULT GetHostInfo(DOCHOSTUIINFO* pInfo) override;
    void NavigateComplete2(IDispatch* pDisp, LPCTSTR url) override;

    // The browser shown and the tab layout switched to page 1 from the second completed navigation on.
    void RevealOnSecondNavigation(DuiLib::CControlUI* browser, DuiLib::CTabLayoutUI* switcher);
    // A page that loads in one step (the program's own) is shown from its first completed navigation:
    // counting to two would leave it hidden for good.
    void RevealOnFirstNavigation() { m_hiddenNavigations = 0; }
    int CompletedNavigations() const { return m_navigations; }

private:
    DuiLib::CControlUI* m_browser = nullptr;
    DuiLib::CTabLayoutUI* m_switcher = nullptr;
    int m_navigations = 0;
    int m_hiddenNavigations = 1;
};
