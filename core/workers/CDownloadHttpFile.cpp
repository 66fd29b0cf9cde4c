#include "core/workers/CDownloadHttpFile.h"

#include "win32/urlmon.h"
#include "foundation/ProgramMessages.h"

CDownloadHttpFile::CDownloadHttpFile(const std::wstring& url, const std::wstring& localPath,
                                     HWND notifyWindow)
    : m_url(url), m_localPath(localPath), m_hNotifyWnd(notifyWindow) {}

CDownloadHttpFile::~CDownloadHttpFile() = default;

unsigned CDownloadHttpFile::Run() {
    HRESULT hr = URLDownloadToFileW(nullptr, m_url.c_str(), m_localPath.c_str(), 0, nullptr);
    PostMessageW(m_hNotifyWnd, ProgramMessage::kFileDownloadDone, 0, SUCCEEDED(hr) ? 1 : 0);
    return 0;
}
