// The upload of a new own picture to the image server, with its progress and outcome ("uploadpic").
// Modal; closes with 1 when the upload succeeded, leaving the picture's address in the caller's string.
#pragma once

#include <string>

#include "core/dialogs/CSkinnedDialog.h"
#include "core/wire/IMessageFileUploader.h"

class CUploadHeadTipDialog : public CSkinnedDialog {
public:
    static constexpr int kUrlBufferBytes = 2048;

    CUploadHeadTipDialog();
    ~CUploadHeadTipDialog() override;

    // Starts the upload of the file; false when the file-transfer library gives no upload.
    bool StartUpload(const std::wstring& path, std::wstring* address);

protected:
    bool OnClick(const DuiLib::CDuiString& name) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void OnUploadResult(bool success);
    void Release();

    std::wstring* m_address = nullptr;
    IMessageFileUploader::Handle m_upload = nullptr;
};
