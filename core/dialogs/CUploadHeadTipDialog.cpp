/*
 * Sends one picture through the installed uploader and turns the result, which comes back as a
 * window message, into an address for the caller or a failure text. StartUpload keeps the caller's
 * string and the upload handle, and gives the uploader this window's handle, so the window has to
 * exist first. HandleCustomMessage passes a result to OnUploadResult only while an upload is held.
 * Release ends the upload after a result and again from the destructor.
 */
#include "core/dialogs/CUploadHeadTipDialog.h"

#include <vector>

#include "core/config/CClientConfig.h"
#include "foundation/ProgramMessages.h"
#include "foundation/TextConvert.h"

namespace {

constexpr int kUploadIndex = 1;

// The path the server gave joins the address only when it is a plain path.
bool IsPlainPath(const std::wstring& path) {
    for (wchar_t c : path) {
        // Slashes pass, so "a/b.jpg" is plain while "a b.jpg" is not.
        if (c < 0x20 || c == 0x7f || c == L'"' || c == L'\'' || c == L'<' || c == L'>' || c == L' ')
            return false;
    }
    // Refusing an empty path also lets OnUploadResult take path.front().
    return !path.empty();
}

}  // namespace

CUploadHeadTipDialog::CUploadHeadTipDialog() : CSkinnedDialog(L"uploadpic", L"upload_progress.xml") {}

CUploadHeadTipDialog::~CUploadHeadTipDialog() {
    Release();
}

bool CUploadHeadTipDialog::StartUpload(const std::wstring& path, std::wstring* address) {
    // Written only when a result arrives, so the caller's string must outlive the upload.
    m_address = address;
    IMessageFileUploader* uploader = IMessageFileUploader::Installed();
    if (uploader == nullptr)
        return false;
    std::wstring host, page;
    int port = 0;
    CClientConfig::Instance().GetImageServer(host, port, page);
    m_upload = uploader->StartMessageFileUpload(path, host, port, page, kUploadIndex, m_hWnd);
    return m_upload != nullptr;
}

bool CUploadHeadTipDialog::OnClick(const DuiLib::CDuiString& name) {
    if (name == L"cancelbtn" || name == L"okbtn") {
        // Neither button stops the upload here; that is left to the destructor's Release.
        Close(kClosedCancel);
        return true;
    }
    return false;
}

LRESULT CUploadHeadTipDialog::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    // Once Release has cleared the handle, a late or repeated result is left unhandled.
    if (uMsg == ProgramMessage::kUploadResult && m_upload != nullptr) {
        bHandled = TRUE;
        OnUploadResult(wParam == 1);
    }
    return 0;
}

// The picture is announced by the address of the server it went to, so every client fetches it there.
void CUploadHeadTipDialog::OnUploadResult(bool success) {
    IMessageFileUploader* uploader = IMessageFileUploader::Installed();
    DuiLib::CControlUI* tip = m_PaintManager.FindControl(L"lbTip");
    if (!success || uploader == nullptr) {
        if (tip != nullptr)
            tip->SetText(L"照片上传失败");
        if (DuiLib::CControlUI* busy = m_PaintManager.FindControl(L"uploading"))
            busy->SetVisible(false);
        // The window stays open with the failure text until the user closes it.
        Release();
        return;
    }
    // One byte more than the uploader is told of, zero-filled, so the text is terminated even when
    // all 2048 bytes are used.
    std::vector<char> buffer(kUrlBufferBytes + 1, '\0');
    const int length = uploader->GetMessageFileUploadUrl(m_upload, buffer.data(), kUrlBufferBytes);
    std::wstring path;
    if (length > 0 && Utf8ToWide(buffer.data(), path) && IsPlainPath(path) && m_address != nullptr) {
        std::wstring host, page;
        int port = 0;
        CClientConfig::Instance().GetImageServer(host, port, page);
        if (path.front() == L'/')
            path.erase(0, 1);
        *m_address = L"http://" + host + L":" + std::to_wstring(port) + L"/" + path;
        if (tip != nullptr)
            tip->SetText(L"照片上传成功");
    }
    Release();
    Close(kClosedOk);
}

void CUploadHeadTipDialog::Release() {
    IMessageFileUploader* uploader = IMessageFileUploader::Installed();
    if (m_upload != nullptr && uploader != nullptr) {
        uploader->StopMessageFileUpload(m_upload);
        uploader->DestoryMessageFileSession(m_upload);
    }
    // Makes a second Release do nothing.
    m_upload = nullptr;
}
