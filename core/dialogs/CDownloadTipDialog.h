// The download-and-print window: fetches a document of the web ERP into the user's file folder,
// shows how far the download is, and then offers to print the file, open it or show it in its folder.
// Made by the stock window, modal over it.
#pragma once

#include <string>

#include "core/dialogs/CSkinnedDialog.h"
#include "core/workers/CDownloadHttpFile.h"

class CDownloadTipDialog : public CSkinnedDialog {
public:
    static constexpr UINT kProgressPeriodMs = 100;
    static constexpr const wchar_t* kDone = L"下载完成";
    static constexpr const wchar_t* kFailed = L"下载打印的文件失败";
    static constexpr const wchar_t* kPrintFailed = L"打印失败";
    // The heading says what the window is doing now: downloading, then what came of it.
    static constexpr const wchar_t* kHeadingDone = L"要打印的文件已下载";
    static constexpr const wchar_t* kHeadingFailed = L"要打印的文件未能下载";

    CDownloadTipDialog();

    // After the window is made and before it is shown: the document's path on the web ERP. The file
    // is named after the path's last part, made safe, inside the user's file folder. Always true; a
    // download that cannot start reports its failure in the window.
    bool StartDownload(const std::wstring& documentPath);
    const std::wstring& LocalPath() const { return m_localPath; }

    // The local file and the address a document path stands for; empty when the path names no file.
    static std::wstring LocalFileFor(const std::wstring& folder, const std::wstring& documentPath);
    static std::wstring AddressFor(const std::wstring& base, const std::wstring& documentPath);

protected:
    void InitWindow() override;
    bool OnClick(const DuiLib::CDuiString& name) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void OnDownloaded(bool success);
    void ShowProgress(int percent);

    std::wstring m_localPath;
    DuiLib::CProgressUI* m_progress = nullptr;
    DuiLib::CControlUI* m_open = nullptr;
    DuiLib::CControlUI* m_folder = nullptr;
    DuiLib::CControlUI* m_print = nullptr;
    DuiLib::CControlUI* m_tip = nullptr;
    DuiLib::CControlUI* m_heading = nullptr;
    bool m_done = false;
    CDownloadHttpFile::Progress m_received;
};
