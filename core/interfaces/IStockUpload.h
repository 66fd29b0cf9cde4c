// The stock upload window and the stock auto-refresh sit in the trade subsystem above the core; the
// main window, the page-script bridge and the start-up reach them through this interface, installed at
// start-up. UI thread only.
#pragma once

#include <windows.h>

#include "core/interfaces/InstalledInterface.h"
#include "foundation/ObserverImpl.h"
#include "recordstore/RecordTypes.h"

class IStockUpload : public InstalledInterface<IStockUpload> {
public:
    virtual ~IStockUpload() = default;

    // The stock import window ("库存数据导入"): one window, made on first use, else brought to the front.
    virtual HWND ShowUploadStoreDialog(ObserverImpl<int, SkinChangedParam>* observer) = 0;
    // The auto-refresh settings, modal, owned by owner ("自动刷库存").
    virtual void ShowAutoRefreshDialog(HWND owner) = 0;
    // Stops and deletes the running refresh worker, then starts one on the schedule when it is on.
    virtual void RestartRefreshWorker(const st_AutoRefresh* schedule) = 0;
    // Stops and deletes the running refresh worker, if any.
    virtual void StopRefreshWorker() = 0;
};
