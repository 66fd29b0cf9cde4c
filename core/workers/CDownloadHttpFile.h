// A one-shot worker that downloads a document to a file for the download-and-print window, and keeps
// the share of it received so far where the window reads it.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "foundation/CThread.h"
#include "foundation/ProgramMessages.h"
#include "win32/urlmon.h"

class CDownloadHttpFile : public CThread, private IBindStatusCallback {
public:
    // Percent received, 0 to 100; shared, so the window may go before the worker ends.
    using Progress = std::shared_ptr<std::atomic<int>>;

    CDownloadHttpFile(const std::wstring& url, const std::wstring& localPath, HWND notifyWindow,
                      Progress progress = nullptr);
    ~CDownloadHttpFile() override;

    unsigned Run() override;

private:
    HRESULT OnProgress(ULONG ulProgress, ULONG ulProgressMax, ULONG ulStatusCode,
                       LPCWSTR szStatusText) override;

    std::wstring m_url;
    std::wstring m_localPath;
    HWND m_hNotifyWnd;
    Progress m_progress;
};
