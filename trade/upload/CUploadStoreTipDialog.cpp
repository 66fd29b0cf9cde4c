/*
 * Runs one file upload through the installed uploader and turns its outcome into the window's
 * closing code or a failure text. StartUpload resolves the site, starts the transfer and keeps its
 * handle; the result then arrives as a window message in HandleCustomMessage. Success, failure,
 * closing and destruction all end in FreeUpload, which works on that shared handle.
 */
#include "trade/upload/CUploadStoreTipDialog.h"

#include <arpa/inet.h>

#include "core/config/CWebServiceHosts.h"
#include "core/config/CWebSignInLinks.h"
#include "core/mainwindow/WebLinkValuesNow.h"
#include "foundation/ProgramMessages.h"
#include "win32/SocketCalls.h"
#include "win32/utf8.h"

CUploadStoreTipDialog::CUploadStoreTipDialog() : CSkinnedDialog(L"uploadpic", L"upload_store_progress.xml") {}

CUploadStoreTipDialog::~CUploadStoreTipDialog() {
    FreeUpload();
}

void CUploadStoreTipDialog::SiteAddress(const std::wstring& site, std::wstring& address, int& port) {
    std::wstring host = site;
    port = kHttpPort;
    const size_t colon = site.find(L':');
    if (colon != std::wstring::npos) {
        host = site.substr(0, colon);
        const std::wstring digits = site.substr(colon + 1);
        int value = 0;
        bool valid = !digits.empty() && digits.size() <= 5;
        for (wchar_t c : digits) {
            valid = valid && c >= L'0' && c <= L'9';
            value = value * 10 + (c - L'0');
        }
        // A bad port falls back to 80 while the host part is kept: "host:8080" gives 8080, but
        // "host:", "host:0", "host:80a" and "host:70000" all give 80.
        port = valid && value > 0 && value <= 65535 ? value : kHttpPort;
    }
    address.clear();
    sockaddr_in resolved{};
    if (netcommon::socketcalls::ResolveIpv4(win32::WideToUtf8Text(host).c_str(), port, &resolved)) {
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &resolved.sin_addr, text, sizeof text) != nullptr)
            address = win32::Utf8ToWideText(text, std::char_traits<char>::length(text));
    }
}

bool CUploadStoreTipDialog::StartUpload(const std::wstring& path, std::wstring* result) {
    // Only the pointer is kept, and it is written when the success message comes, so the caller's
    // string must outlive the upload.
    m_result = result;
    IMessageFileUploader* uploader = IMessageFileUploader::Installed();
    if (uploader == nullptr)
        return false;
    std::wstring address;
    int port = kHttpPort;
    SiteAddress(CWebServiceHosts::Current().site, address, port);
    const std::wstring page = CWebSignInLinks::UploadHandlerPath(WebLinkValuesNow(false));
    // The uploader is given m_hWnd, so the window must exist before this call.
    m_upload = uploader->StartMessageFileUpload(path, address, port, page, kUploadNumber, m_hWnd);
    return m_upload != nullptr;
}

// Stops the transfer before destroying its session, then clears the handle, so a repeated call,
// such as the destructor's after OnGone, does nothing.
void CUploadStoreTipDialog::FreeUpload() {
    IMessageFileUploader* uploader = IMessageFileUploader::Installed();
    if (m_upload == nullptr || uploader == nullptr)
        return;
    uploader->StopMessageFileUpload(m_upload);
    uploader->DestoryMessageFileSession(m_upload);
    m_upload = nullptr;
}

bool CUploadStoreTipDialog::OnClick(const DuiLib::CDuiString&) {
    return false;
}

void CUploadStoreTipDialog::OnGone() {
    // Closing the window during the upload ends the upload.
    FreeUpload();
}

LRESULT CUploadStoreTipDialog::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg != ProgramMessage::kUploadResult)
        return CSkinnedDialog::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
    bHandled = TRUE;
    IMessageFileUploader* uploader = IMessageFileUploader::Installed();
    if (m_upload == nullptr || uploader == nullptr)
        return 0;
    if (wParam == 1) {
        char answer[kAnswerBytes] = {};
        const int length = uploader->GetMessageFileUploadUrl(m_upload, answer, kAnswerBytes);
        // With an empty answer the caller's string stays as it was, though the window still closes
        // with kClosedOk.
        if (length > 0 && m_result != nullptr)
            *m_result = win32::Utf8ToWideText(answer, static_cast<size_t>(std::min(length, kAnswerBytes)));
        FreeUpload();
        Close(kClosedOk);
        return 0;
    }
    // On failure the window stays open to show the text, and *m_result is left untouched.
    if (DuiLib::CControlUI* tip = m_PaintManager.FindControl(L"lbTip"))
        tip->SetText(kFailed);
    if (DuiLib::CControlUI* busy = m_PaintManager.FindControl(L"uploading"))
        busy->SetVisible(false);
    FreeUpload();
    return 0;
}
