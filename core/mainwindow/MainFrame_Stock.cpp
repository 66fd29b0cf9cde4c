// The stock upload's windows as the main window opens them.
#include "core/interfaces/IStockUpload.h"
#include "core/mainwindow/MainFrame.h"
#include "core/mainwindow/MainWindowRights.h"
#include "win32/ui_thread.h"

// The dialog gets the main window's observer rather than a window handle. With no stock upload
// installed, the call does nothing.
void MainFrame::ShowUploadStoreDialog() {
    KORVANE_DCHECK_UI_THREAD();
    if (IStockUpload* stock = IStockUpload::Installed())
        stock->ShowUploadStoreDialog(&m_observer);
}

void MainFrame::ShowAutoRefreshDialog() {
    KORVANE_DCHECK_UI_THREAD();
    // The right is tested first, so a refused user gets no dialog even when the stock upload is
    // installed.
    if (RefusedRight(MainWindowRights::kStockRefresh))
        return;
    if (IStockUpload* stock = IStockUpload::Installed())
        stock->ShowAutoRefreshDialog(m_hWnd);
}
