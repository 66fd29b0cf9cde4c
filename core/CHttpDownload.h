// A one-shot worker that downloads a URL to a file and tells a window by a posted message.
#pragma once

#include <string>

#include "foundation/CThread.h"

class CHttpDownload : public CThread {
public:
    // Posted when the download ends: wParam = the cookie, lParam = 1 on success, else 0.
    static constexpr UINT kDoneMessage = WM_USER + 206;

    CHttpDownload(const std::wstring& url, const std::wstring& localPath, int cookie, HWND notifyWindow);
    ~CHttpDownload() override;

    unsigned Run() override;

private:
    std::wstring m_url;
    std::wstring m_localPath;
    HWND m_hNotifyWnd;
    int m_cookie;
};
