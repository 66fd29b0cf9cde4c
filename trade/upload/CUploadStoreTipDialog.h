// The stock upload's progress: sends the stock file through the file-transfer library to the company
// service's upload handler, shows that it is busy, and takes the handler's answer. Modal over the
// stock import window; ends with 1 when the upload succeeded, 2 when the user closed it.
#pragma once

#include <string>

#include "core/dialogs/CSkinnedDialog.h"
#include "core/wire/IMessageFileUploader.h"

class CUploadStoreTipDialog : public CSkinnedDialog {
public:
    static constexpr int kHttpPort = 80;
    static constexpr int kUploadNumber = 1;
    static constexpr int kAnswerBytes = 2048;
    static constexpr const wchar_t* kFailed = L"导入失败";

    CUploadStoreTipDialog();
    ~CUploadStoreTipDialog() override;

    // Starts sending the file; the answer goes into *result on success. False when it cannot start.
    bool StartUpload(const std::wstring& path, std::wstring* result);

    // The host and port the company site names ("host" or "host:port", port 80 without one), the host
    // resolved to a dotted IPv4 address (empty when it cannot be).
    static void SiteAddress(const std::wstring& site, std::wstring& address, int& port);

protected:
    bool OnClick(const DuiLib::CDuiString& name) override;
    void OnGone() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void FreeUpload();

    IMessageFileUploader::Handle m_upload = nullptr;
    std::wstring* m_result = nullptr;
};
