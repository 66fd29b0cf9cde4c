/*
 * Runs one download on a worker and turns its outcome into the window's state. StartDownload works
 * out the file and address and starts the worker, and a timer then copies the shared counter to
 * the bar. The worker's closing message, or a failure to start, leads to OnDownloaded, which stops
 * the timer and shows the result. InitWindow must have run before, since even an immediate failure
 * is reported through the controls it finds.
 */
#include "core/dialogs/CDownloadTipDialog.h"

#include <memory>
#include <new>

#include "core/config/CClientConfig.h"
#include "core/config/CWebServiceHosts.h"
#include "core/mainwindow/LoginPageRules.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/CommonHelper.h"
#include "foundation/FileHelper.h"
#include "foundation/FileSystemHelper.h"

namespace {
constexpr int kWhole = 100;
// ShellExecuteW reports success with a value above 32.
constexpr INT_PTR kShellFailedAtMost = 32;
}  // namespace

// The counter is shared with the worker, so it stays valid for whichever of the two lasts longer.
CDownloadTipDialog::CDownloadTipDialog()
    : CSkinnedDialog(L"download_printf", L"download_progress.xml"),
      m_received(std::make_shared<std::atomic<int>>(0)) {}

std::wstring CDownloadTipDialog::LocalFileFor(const std::wstring& folder, const std::wstring& documentPath) {
    // Only the part after the last slash names the file: "doc/2/a.pdf" yields "a.pdf", and a path
    // without a slash is used whole. A path ending in a slash leaves nothing to name the file.
    const size_t slash = documentPath.rfind(L'/');
    // The name comes from a web page: reduced to a safe last component, it stays inside the folder.
    const std::wstring name =
        SafeFileNameComponent(slash == std::wstring::npos ? documentPath : documentPath.substr(slash + 1));
    if (name.empty() || folder.empty()) {
        return std::wstring();
    }
    const wchar_t last = folder.back();
    return folder + (last == L'/' || last == L'\\' ? L"" : L"/") + name;
}

// Joined as they are, so the slash between them must already be in one of the two; the fallback
// base in StartDownload ends with one.
std::wstring CDownloadTipDialog::AddressFor(const std::wstring& base, const std::wstring& documentPath) {
    return base + documentPath;
}

void CDownloadTipDialog::InitWindow() {
    CSkinnedDialog::InitWindow();
    m_progress = m_PaintManager.FindControl<DuiLib::CProgressUI>(L"FileProgress");
    m_open = m_PaintManager.FindControl(L"ButtonOpen");
    m_folder = m_PaintManager.FindControl(L"ButtonDir");
    m_print = m_PaintManager.FindControl(L"ButtonPrintf");
    m_tip = m_PaintManager.FindControl(L"MsgTip");
    m_heading = m_PaintManager.FindControl(L"lbHeading");
}

bool CDownloadTipDialog::StartDownload(const std::wstring& documentPath) {
    const CClientConfig& config = CClientConfig::Instance();
    m_localPath = LocalFileFor(config.receivedFilesFolder, documentPath);
    // A configured base wins; the current ERP host is used only when that setting is empty.
    const std::wstring base =
        config.webErpBase.empty() ? L"http://" + CWebServiceHosts::Current().erp + L"/" : config.webErpBase;
    const std::wstring address = AddressFor(base, documentPath);
    // No file name, an address that is not a web address and a failed allocation all end as null,
    // and so share one failure path.
    auto* download = m_localPath.empty() || !LoginPageRules::IsWebAddress(address)
                         ? nullptr
                         : new (std::nothrow) CDownloadHttpFile(address, m_localPath, m_hWnd, m_received);
    if (download == nullptr) {
        OnDownloaded(false);
        return true;
    }
    // Once Start succeeds the worker deletes itself, so the pointer must not be used after that.
    download->SetAutoDelete(1);
    if (!download->Start()) {
        delete download;  // no thread to delete it
        OnDownloaded(false);
        return true;
    }
    ::SetTimer(m_hWnd, ProgramTimer::kDownloadProgress, kProgressPeriodMs, nullptr);
    return true;
}

void CDownloadTipDialog::ShowProgress(int percent) {
    if (m_progress != nullptr) {
        m_progress->SetValue(percent);
    }
}

// Also runs when no timer was started, which KillTimer tolerates. On failure the bar keeps its
// last value and the file buttons are not revealed.
void CDownloadTipDialog::OnDownloaded(bool success) {
    ::KillTimer(m_hWnd, ProgramTimer::kDownloadProgress);
    if (m_tip != nullptr) {
        m_tip->SetVisible(true);
        m_tip->SetText(success ? kDone : kFailed);
    }
    if (m_heading != nullptr) {
        m_heading->SetText(success ? kHeadingDone : kHeadingFailed);
    }
    m_done = success;
    if (success) {
        for (DuiLib::CControlUI* button : {m_folder, m_open, m_print}) {
            if (button != nullptr) {
                button->SetVisible(true);
            }
        }
        // The last timer tick may have come before the final bytes, so the bar is filled here.
        ShowProgress(kWhole);
    }
}

LRESULT CDownloadTipDialog::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    bHandled = FALSE;
    if (uMsg == ProgramMessage::kFileDownloadDone) {
        // A non-zero lParam means the file arrived.
        OnDownloaded(lParam != 0);
        bHandled = TRUE;
    } else if (uMsg == WM_TIMER && wParam == ProgramTimer::kDownloadProgress) {
        // The bar shows what has arrived, not the time that has passed.
        ShowProgress(m_received->load());
        bHandled = TRUE;
    }
    return 0;
}

bool CDownloadTipDialog::OnClick(const DuiLib::CDuiString& name) {
    // The file buttons act only on a complete download, whatever a script of the page might click.
    if (!m_done) {
        // Returning false still lets the base class act on "closebtn", so the window can be closed
        // during a download.
        return false;
    }
    if (name.CompareNoCase(L"ButtonPrintf") == 0) {
        const INT_PTR result = reinterpret_cast<INT_PTR>(
            ::ShellExecuteW(m_hWnd, L"print", m_localPath.c_str(), nullptr, nullptr, SW_SHOW));
        // On failure the window stays open, leaving the other two buttons available.
        if (result <= kShellFailedAtMost) {
            ShowMessageBox(m_hWnd, 0, kPrintFailed, kNoticeCaption);
        } else {
            Close(kClosedCancel);
        }
        return true;
    }
    if (name.CompareNoCase(L"ButtonOpen") == 0) {
        OpenFileAsUser(m_hWnd, m_localPath);
        Close(kClosedCancel);
        return true;
    }
    if (name.CompareNoCase(L"ButtonDir") == 0) {
        ShowInExplorer(m_hWnd, GetFileFolder(m_localPath.c_str()), LastComponent(m_localPath));
        Close(kClosedCancel);
        return true;
    }
    return false;
}
