// The page windows' event handler: the page is shown from the second completed navigation on (the
// first is the web service's sign-in step), with no 3-D border and the browser's own context menu.
#include <gtest/gtest.h>

#include <browser/RecordingView.h>

#include "com/docobj.h"
#include "foundation/CWebBrowserEventHandlerEx.h"
#include "foundation/CZEWebBrowser.h"

TEST(PageReveal, TheBrowserShowsFromTheSecondNavigationOn) {
    browser::InstallRecordingEngine();
    DuiLib::CTabLayoutUI tabs;
    // This placeholder takes index 0 and the browser index 1, so the current tab going from 0 to 1
    // shows that the handler selected the browser's page.
    tabs.Add(new DuiLib::CControlUI);
    auto* browser = new CZEWebBrowser;
    tabs.Add(browser);
    CWebBrowserEventHandlerEx handler;
    handler.RevealOnSecondNavigation(browser, &tabs);
    browser->SetWebBrowserEventHandler(&handler);
    // Hidden by hand first, so a later IsVisible() of true can only come from a completed
    // navigation.
    browser->SetVisible(false);
    browser->Navigate2(L"http://erp.test/default.aspx?user=a");
    browser::RecordingView* view = browser::RecordingView::Of(browser);
    ASSERT_NE(view, nullptr);
    view->FinishNavigation();
    EXPECT_FALSE(browser->IsVisible());
    EXPECT_EQ(tabs.GetCurSel(), 0);
    view->FinishNavigation(L"http://erp.test/erp/stock.html");
    EXPECT_TRUE(browser->IsVisible());
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_EQ(browser->GetLocationUrl(), L"http://erp.test/erp/stock.html");
    // A refresh does not start the count again.
    browser->SetVisible(false);
    // The two earlier completions still count: hidden again, the browser shows after this single
    // one, where a count restarted at zero would need two.
    browser->Refresh();
    view->FinishNavigation();
    EXPECT_TRUE(browser->IsVisible());
    EXPECT_EQ(view->Navigations().size(), 2u);
}

TEST(PageReveal, AOneStepPageShowsAtOnce) {
    browser::InstallRecordingEngine();
    CZEWebBrowser browser;
    CWebBrowserEventHandlerEx handler;
    handler.RevealOnSecondNavigation(&browser, nullptr);
    // Called after the handler has its browser, this lowers the wait from two completions to one.
    // With null for the tabs, only visibility changes.
    handler.RevealOnFirstNavigation();
    browser.SetWebBrowserEventHandler(&handler);
    browser.SetVisible(false);
    browser.Navigate2(L"/opt/korvane/html/versioninfo.html");
    browser::RecordingView::Of(&browser)->FinishNavigation();
    EXPECT_TRUE(browser.IsVisible());
}

TEST(PageReveal, HostAnswersAddNoBorderAndKeepTheBrowsersMenu) {
    CWebBrowserEventHandlerEx handler;
    DOCHOSTUIINFO info{};
    // A flag set beforehand must survive: the handler adds its own bit, 0x1 | 0x4 = 0x5, instead
    // of overwriting the field.
    info.dwFlags = DOCHOSTUIFLAG_DIALOG;
    EXPECT_EQ(handler.GetHostInfo(&info), S_OK);
    EXPECT_EQ(info.dwFlags, static_cast<DWORD>(DOCHOSTUIFLAG_DIALOG | DOCHOSTUIFLAG_NO3DBORDER));
    EXPECT_EQ(handler.GetHostInfo(nullptr), S_OK);
    // Any answer but S_OK tells the browser that the host showed no menu, so its own appears.
    EXPECT_EQ(handler.ShowContextMenu(0, nullptr, nullptr, nullptr), E_NOTIMPL);
}
