// A one-shot worker that downloads a document to a file for the download-and-print window.
#pragma once

#include <string>

#include "foundation/CThread.h"

class CDownloadHttpFile : public CThread {
public:
    // Posted when the download ends: wParam 0, lParam = 1 on success, else 0.
    static constexpr UINT kDoneMessage = WM_USER + 244;

    CDownloadHttpFile(const std::wstring& url, const std::wstring& localPath, HWND notifyWindow);
    ~CDownloadHttpFile() override;

    unsigned Run() override;

private:
    std::wstring m_url;
    std::wstring m_localPath;
    HWND m_hNotifyWnd;
};
