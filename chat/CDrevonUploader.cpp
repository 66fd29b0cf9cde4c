/*
 * Hands the core's upload calls on to the file-transfer library's global functions of the same
 * names, turning wide strings into pointers; it keeps no upload state, so the caller holds the
 * Handle between calls.
 */
#include "chat/CDrevonUploader.h"

#include <Drevon.h>

CDrevonUploader& CDrevonUploader::Instance() {
    static CDrevonUploader uploader;
    return uploader;
}

IMessageFileUploader::Handle CDrevonUploader::StartMessageFileUpload(const std::wstring& path,
                                                                     const std::wstring& host, int port,
                                                                     const std::wstring& page, int index,
                                                                     HWND notify) {
    return ::StartMessageFileUpload(path.c_str(), host.c_str(), port, page.c_str(), index, notify);
}

int CDrevonUploader::GetMessageFileUploadUrl(Handle upload, char* buffer, int bufferSize) {
    // The leading :: picks the library function; without it this method would call itself.
    return ::GetMessageFileUploadUrl(upload, buffer, bufferSize);
}

void CDrevonUploader::StopMessageFileUpload(Handle upload) {
    ::StopMessageFileUpload(upload);
}

void CDrevonUploader::DestoryMessageFileSession(Handle& upload) {
    ::DestoryMessageFileSession(upload);
}
