// The file-transfer library's upload of a chat message's pictures to the file server, as the core uses
// it. The library installs itself here at start-up; with none installed no upload can start, and a
// message's pictures are sent as the failed-upload placeholder. UI thread only.
#pragma once

#include <windows.h>

#include <string>

class IMessageFileUploader {
public:
    using Handle = void*;

    virtual ~IMessageFileUploader() = default;

    // Starts uploading one file; the end is reported by posting 21525 to notify with wParam the
    // success flag and lParam the upload index. Null when the upload cannot start.
    virtual Handle StartMessageFileUpload(const std::wstring& path, const std::wstring& host, int port,
                                          const std::wstring& page, int index, HWND notify) = 0;
    // The server path of a finished upload, UTF-8, written to buffer; its length, below 1 when none.
    virtual int GetMessageFileUploadUrl(Handle upload, char* buffer, int bufferSize) = 0;
    virtual void StopMessageFileUpload(Handle upload) = 0;
    // Frees the upload and clears the handle.
    virtual void DestoryMessageFileSession(Handle& upload) = 0;

    static void Install(IMessageFileUploader* uploader) { Slot() = uploader; }
    // The installed library, or null.
    static IMessageFileUploader* Installed() { return Slot(); }

private:
    static IMessageFileUploader*& Slot() {
        static IMessageFileUploader* uploader = nullptr;
        return uploader;
    }
};
