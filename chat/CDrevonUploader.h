// The core's message-file uploader over the file-transfer library: installed at start-up, so the
// pictures of sent messages go to the file server.
#pragma once

#include "core/wire/IMessageFileUploader.h"

class CDrevonUploader : public IMessageFileUploader {
public:
    static CDrevonUploader& Instance();

    Handle StartMessageFileUpload(const std::wstring& path, const std::wstring& host, int port,
                                  const std::wstring& page, int index, HWND notify) override;
    int GetMessageFileUploadUrl(Handle upload, char* buffer, int bufferSize) override;
    void StopMessageFileUpload(Handle upload) override;
    void DestoryMessageFileSession(Handle& upload) override;
};
