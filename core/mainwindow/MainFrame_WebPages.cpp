// The web pages the main window opens (approvals, stock, supplier centre) and the page fetch the stock
// page asks for: the worker's result goes to the stock page when it is still open.
#include "core/interfaces/IManageWindows.h"
#include "core/interfaces/IOfficeWindows.h"
#include "core/interfaces/ITradeWindows.h"
#include "core/mainwindow/CVersionInfoDialog.h"
#include "core/mainwindow/MainFrame.h"
#include "core/workers/CSpiderModelFromWeb.h"
#include "win32/ui_thread.h"

void MainFrame::ShowApproceDialog() {
    KORVANE_DCHECK_UI_THREAD();
    if (IOfficeWindows* windows = IOfficeWindows::Installed())
        windows->ShowApproceDialog();
}

void MainFrame::ShowStockDialog() {
    KORVANE_DCHECK_UI_THREAD();
    if (ITradeWindows* windows = ITradeWindows::Installed())
        windows->ShowStockDialog();
}

void MainFrame::ShowNorvexManageDialog(int page) {
    KORVANE_DCHECK_UI_THREAD();
    if (ITradeWindows* windows = ITradeWindows::Installed())
        windows->ShowNorvexManageDialog(page);
}

// Needs both an installed window provider and a signed-in user. The dialog takes the background
// and colour that DialogLook gives for the main window's other dialogs.
void MainFrame::ShowManageDialog() {
    KORVANE_DCHECK_UI_THREAD();
    IManageWindows* windows = IManageWindows::Installed();
    if (windows == nullptr || !m_signedIn)
        return;
    const IContactDialogs::Look look = DialogLook();
    windows->ShowManageDialog(m_observer, look.background, look.colour);
}

void MainFrame::ShowVersionInfoDialog() {
    KORVANE_DCHECK_UI_THREAD();
    // Must be read before Show, which may create the dialog. Only a dialog opened by this call is
    // added to the observer, so showing one that is already open does not register it a second
    // time.
    const bool opening = CVersionInfoDialog::Current() == nullptr;
    CVersionInfoDialog* dialog = CVersionInfoDialog::Show(m_hWnd);
    if (opening && dialog != nullptr)
        m_observer.AddReceiver(dialog);
}

// Hands the main window to the fetch as the target of its result, which OnSpiderResult then takes.
// An empty address starts nothing.
void MainFrame::StartSpider(const std::wstring& url, int kind) {
    KORVANE_DCHECK_UI_THREAD();
    if (!url.empty())
        CSpiderModelFromWeb::Request(url, kind, m_hWnd);
}

// Takes over the fetcher passed as a raw pointer and ends its life here, whether or not the stock
// page is still open. A success value other than 1 gives the page an empty text with the same
// kind, so it still hears that the fetch ended.
void MainFrame::OnSpiderResult(WPARAM success, LPARAM fetcher) {
    KORVANE_DCHECK_UI_THREAD();
    auto* spider = reinterpret_cast<CSpiderModelFromWeb*>(fetcher);
    if (spider == nullptr)
        return;
    ITradeWindows* windows = ITradeWindows::Installed();
    if (windows != nullptr && windows->StockWindow() != nullptr)
        windows->SetSpiderHtml(success == 1 ? spider->GetResult() : std::wstring(), spider->GetKind());
    // The worker is joined before the delete, because its thread must not outlive the object it
    // runs on. The result and kind are read above, while the object still exists.
    spider->Join();
    delete spider;
}
