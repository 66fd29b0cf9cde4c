// A one-shot worker that downloads a URL to a file and tells a window by a posted message.
#pragma once

#include <atomic>
#include <string>

#include "foundation/CThread.h"
#include "foundation/ProgramMessages.h"

class CHttpDownload : public CThread {
public:
    CHttpDownload(const std::wstring& url, const std::wstring& localPath, int cookie, HWND notifyWindow);
    ~CHttpDownload() override;

    unsigned Run() override;

    // How many downloads exist (made and not yet deleted), for callers that keep their number bounded.
    static int Existing();

private:
    std::wstring m_url;
    std::wstring m_localPath;
    HWND m_hNotifyWnd;
    int m_cookie;
};
