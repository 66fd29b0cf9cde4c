/*
 * Downloads one URL to a file, blocking its worker thread, then posts the caller's cookie with 1
 * for success or 0 for failure.
 */
#include "core/workers/CHttpDownload.h"

#include "win32/urlmon.h"
#include "foundation/ProgramMessages.h"

namespace {
// Changed by the constructor and destructor, so a finished download still counts until its object
// is deleted.
std::atomic<int> g_existing{0};
}

CHttpDownload::CHttpDownload(const std::wstring& url, const std::wstring& localPath, int cookie,
                             HWND notifyWindow)
    : m_url(url), m_localPath(localPath), m_hNotifyWnd(notifyWindow), m_cookie(cookie) {
    ++g_existing;
}

CHttpDownload::~CHttpDownload() {
    --g_existing;
}

int CHttpDownload::Existing() {
    return g_existing.load();
}

unsigned CHttpDownload::Run() {
    HRESULT hr = URLDownloadToFileW(nullptr, m_url.c_str(), m_localPath.c_str(), 0, nullptr);
    PostMessageW(m_hNotifyWnd, ProgramMessage::kHttpDownloadDone, static_cast<WPARAM>(m_cookie),
                 SUCCEEDED(hr) ? 1 : 0);
    return 0;
}
