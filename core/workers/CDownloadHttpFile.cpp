/*
 * Downloads one URL to a file, blocking its worker thread until the end, then posts 1 or 0 to the
 * notify window. Meanwhile urlmon calls OnProgress, which leaves a percentage in the shared
 * atomic.
 */
#include "core/workers/CDownloadHttpFile.h"

#include <utility>

#include "foundation/ProgramMessages.h"

namespace {
constexpr int kWhole = 100;
}

CDownloadHttpFile::CDownloadHttpFile(const std::wstring& url, const std::wstring& localPath,
                                     HWND notifyWindow, Progress progress)
    : m_url(url), m_localPath(localPath), m_hNotifyWnd(notifyWindow), m_progress(std::move(progress)) {}

CDownloadHttpFile::~CDownloadHttpFile() = default;

unsigned CDownloadHttpFile::Run() {
    // The callback is passed only when there is a progress value, which is why OnProgress uses
    // m_progress without a null test.
    HRESULT hr = URLDownloadToFileW(nullptr, m_url.c_str(), m_localPath.c_str(), 0,
                                    m_progress != nullptr ? this : nullptr);
    PostMessageW(m_hNotifyWnd, ProgramMessage::kFileDownloadDone, 0, SUCCEEDED(hr) ? 1 : 0);
    return 0;
}

HRESULT CDownloadHttpFile::OnProgress(ULONG ulProgress, ULONG ulProgressMax, ULONG ulStatusCode, LPCWSTR) {
    if (ulStatusCode == BINDSTATUS_ENDDOWNLOADDATA) {
        m_progress->store(kWhole);
    } else if (ulProgressMax > 0) {
        // The whole bar waits for the file to be complete.
        const unsigned long long share = static_cast<unsigned long long>(ulProgress) * kWhole / ulProgressMax;
        // Capped at 99: 1000 of 1000 bytes computes to 100 but shows 99 until the end status
        // arrives.
        m_progress->store(static_cast<int>(share < kWhole ? share : kWhole - 1));
    }
    return S_OK;
}
