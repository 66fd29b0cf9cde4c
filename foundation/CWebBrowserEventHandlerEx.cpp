/*
 * Answers the browser control's host calls and counts completed navigations to decide when the
 * page becomes visible.
 */
#include "foundation/CWebBrowserEventHandlerEx.h"

#include <com.h>

#include "com/docobj.h"

HRESULT CWebBrowserEventHandlerEx::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) {
    return E_NOTIMPL;
}

// OR-ing the flag in keeps whatever flags the structure already carries.
HRESULT CWebBrowserEventHandlerEx::GetHostInfo(DOCHOSTUIINFO* pInfo) {
    if (pInfo)
        pInfo->dwFlags |= DOCHOSTUIFLAG_NO3DBORDER;
    return S_OK;
}

void CWebBrowserEventHandlerEx::RevealOnSecondNavigation(DuiLib::CControlUI* browser,
                                                         DuiLib::CTabLayoutUI* switcher) {
    m_browser = browser;
    m_switcher = switcher;
}

void CWebBrowserEventHandlerEx::NavigateComplete2(IDispatch*, LPCTSTR) {
    // With the default of 1, the first completion sees 0 and stays hidden; the second sees 1 and
    // reveals.
    if (m_navigations >= m_hiddenNavigations) {
        if (m_browser)
            m_browser->SetVisible(true);
        if (m_switcher)
            m_switcher->SelectItem(kPageTab);
    }
    ++m_navigations;
}
