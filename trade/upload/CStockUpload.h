// The stock upload window and the stock auto-refresh as the core reaches them.
#pragma once

#include "core/interfaces/IStockUpload.h"

class CStockUpload : public IStockUpload {
public:
    static CStockUpload& Instance();

    HWND ShowUploadStoreDialog(ObserverImpl<int, SkinChangedParam>* observer) override;
    void ShowAutoRefreshDialog(HWND owner) override;
    void RestartRefreshWorker(const st_AutoRefresh* schedule) override;
    void StopRefreshWorker() override;
};
