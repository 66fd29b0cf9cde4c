/*
 * Opens the stock import window and the auto-refresh dialog, and starts and stops the refresh
 * worker, whose pointer lives in the application context. Apart from Instance, the methods must
 * run on the UI thread, as they read and replace that pointer without a lock.
 */
#include "trade/upload/CStockUpload.h"

#include <new>

#include "core/CAppContext.h"
#include "trade/upload/CAutoRefreshDialog.h"
#include "trade/upload/CKuRefreshThread.h"
#include "trade/upload/CUploadStoreDialog.h"
#include "win32/ui_thread.h"

CStockUpload& CStockUpload::Instance() {
    static CStockUpload stock;
    return stock;
}

HWND CStockUpload::ShowUploadStoreDialog(ObserverImpl<int, SkinChangedParam>* observer) {
    KORVANE_DCHECK_UI_THREAD();
    CUploadStoreDialog* dialog = CUploadStoreDialog::Show(observer);
    return dialog != nullptr ? dialog->GetHWND() : nullptr;
}

void CStockUpload::ShowAutoRefreshDialog(HWND owner) {
    KORVANE_DCHECK_UI_THREAD();
    auto* dialog = new (std::nothrow) CAutoRefreshDialog;
    if (dialog == nullptr || dialog->Create(owner, L"自动刷库存", CSkinnedDialog::kDialogStyle & ~WS_VISIBLE,
                                            0, 0, 0, 0, 0) == nullptr)
        return;
    dialog->CenterWindow();
    dialog->ShowModal();
}

void CStockUpload::StopRefreshWorker() {
    KORVANE_DCHECK_UI_THREAD();
    // A reference to the context's own pointer, so the null set below is what later callers see
    // and a second stop returns early.
    CKuRefreshThread*& running = CAppContext::Instance().stockRefreshThread;
    if (running == nullptr)
        return;
    running->StopWorker();
    delete running;
    running = nullptr;
}

void CStockUpload::RestartRefreshWorker(const st_AutoRefresh* schedule) {
    KORVANE_DCHECK_UI_THREAD();
    // The old worker goes first whatever the schedule says, so a null schedule or an IsRun of 0
    // amounts to a plain stop.
    StopRefreshWorker();
    if (schedule == nullptr || schedule->IsRun == 0)
        return;
    auto* worker = new (std::nothrow) CKuRefreshThread;
    if (worker == nullptr)
        return;
    // The worker gets its schedule before it starts, so it does not begin without one.
    worker->SetConfig(*schedule);
    worker->StartWorker();
    CAppContext::Instance().stockRefreshThread = worker;
}
