// One chat message whose pictures are local files: uploads each distinct picture to the file server,
// rewrites its picture tokens as the results come in (the address, or the failed-upload placeholder)
// and sends the message once no upload of it runs any more. Made and fed by the main window, which
// shares one upload-index counter among all tasks. UI thread only.
#pragma once

#include <windows.h>

#include <list>
#include <map>
#include <string>

#include "core/wire/IMessageFileUploader.h"
#include "foundation/ProgramMessages.h"

class COperatorApp;

class CMsgUploadTask {
public:
    // sender: where the finished message goes (the program's request sender unless a test gives one).
    CMsgUploadTask(int chatType, int receiverId, const std::wstring& text,
                   const std::list<std::wstring>& pictures, COperatorApp* sender = nullptr);
    ~CMsgUploadTask();
    CMsgUploadTask(const CMsgUploadTask&) = delete;
    CMsgUploadTask& operator=(const CMsgUploadTask&) = delete;

    // True when at least one upload started (keep the task until it finishes); false when none did,
    // and the message has been sent already.
    bool StartUploads(int& counter, HWND notifyWindow);
    // True when the result was this task's last upload: the message has been sent.
    bool OnUploadResult(int index, bool success);
    // Stops and frees every upload still held; the message is not sent.
    bool StopAll();

    const std::wstring& Text() const { return m_text; }
    const std::list<std::wstring>& Pictures() const { return m_pictures; }
    bool HoldsUploads() const { return !m_indexToUpload.empty(); }

    // The main window's end of every task: stops and destroys them all.
    static void StopAndDestroyAll(std::list<CMsgUploadTask*>& tasks);
    // The main window's 21525: offers the result to the tasks in order; the first that finishes with
    // it is destroyed and removed.
    static void DeliverResult(std::list<CMsgUploadTask*>& tasks, int index, bool success);

private:
    void ReplaceToken(const std::wstring& path, const std::wstring& replacement);
    void Send();

    std::list<std::wstring> m_pictures;
    std::wstring m_text;
    int m_chatType;
    int m_receiverId;
    std::map<int, std::wstring> m_indexToPath;
    std::map<int, IMessageFileUploader::Handle> m_indexToUpload;
    COperatorApp* m_sender;
};
