// The page engine behind a browser control. The toolkit itself shows no pages: an engine installed at
// start-up (a real web view on the screen, a recording one for tests) gives each control its view.
#pragma once

#include <windows.h>

#include "duilib/UIBase.h"

struct IDispatch;

namespace DuiLib {

class CWebBrowserUI;

class IWebPageView {
public:
    virtual ~IWebPageView() = default;
    virtual void Navigate(LPCTSTR url) = 0;
    virtual void Reload() = 0;
    // Where the control is in its window's client area, already clipped to its parents; shown false
    // hides the page. Called whenever the control moves or its visibility changes.
    virtual void Place(HWND host, const RECT& clipped, bool shown) = 0;
    // The page's script window (not referenced for the caller), or NULL while no page is shown.
    virtual IDispatch* ScriptWindow() = 0;
};

// Makes the view of one control; the control owns it and deletes it before itself.
typedef IWebPageView* (*WebPageViewFactory)(CWebBrowserUI* owner);
UILIB_API void SetWebPageViewFactory(WebPageViewFactory factory);
UILIB_API WebPageViewFactory GetWebPageViewFactory();

}  // namespace DuiLib
