// A one-shot worker that downloads a document to a file for the download-and-print window.
#pragma once

#include <string>

#include "foundation/CThread.h"
#include "foundation/ProgramMessages.h"

class CDownloadHttpFile : public CThread {
public:
    CDownloadHttpFile(const std::wstring& url, const std::wstring& localPath, HWND notifyWindow);
    ~CDownloadHttpFile() override;

    unsigned Run() override;

private:
    std::wstring m_url;
    std::wstring m_localPath;
    HWND m_hNotifyWnd;
};
