/*
 * A task begins with the message text and its distinct picture paths. StartUploads gives each path
 * an index and an upload handle; OnUploadResult later uses the index to find both, rewrites the
 * text and frees the handle. The two maps shrink together, and an empty m_indexToUpload is the
 * signal to send. Indexes come from a counter shared by the tasks, which lets DeliverResult offer
 * a result to one task after another.
 */
#include "core/wire/CMsgUploadTask.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/config/CClientConfig.h"
#include "core/wire/COperatorApp.h"
#include "foundation/TextConvert.h"

namespace {

constexpr wchar_t kQuoteOpen[] = L"[\"";
constexpr wchar_t kQuoteClose[] = L"\"]";
// The face the receivers show for a picture that could not be uploaded.
constexpr wchar_t kFailedUploadToken[] = L"/f[\"1000\"]";
constexpr int kUrlBufferBytes = 2048;
constexpr size_t kMaxPrefixChars = 259;

// The path a.png gives /c["a.png"], the form searched for in the text and also the form written
// back with the uploaded address.
std::wstring PictureToken(const std::wstring& source) {
    return L"/c" + std::wstring(kQuoteOpen) + source + kQuoteClose;
}

void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to) {
    if (from.empty()) {
        return;
    }
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text cannot loop forever.
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// The server's path becomes part of a picture token: one that could end the token early or carry
// control characters would change what the receivers read, so it counts as no path at all.
bool IsUsableServerPath(const std::wstring& path) {
    return std::none_of(path.begin(), path.end(), [](wchar_t c) {
        return c == L'"' || c == L'[' || c == L']' || c < 0x20 || c == 0x7f;
    });
}

}  // namespace

CMsgUploadTask::CMsgUploadTask(int chatType, int receiverId, const std::wstring& text,
                               const std::list<std::wstring>& pictures, COperatorApp* sender)
    : m_text(text), m_chatType(chatType), m_receiverId(receiverId), m_sender(sender) {
    // A picture used twice is uploaded once; ReplaceToken later rewrites all its tokens together.
    for (const std::wstring& path : pictures) {
        if (std::find(m_pictures.begin(), m_pictures.end(), path) == m_pictures.end()) {
            m_pictures.push_back(path);
        }
    }
}

// Stops nothing itself: a task that still holds uploads must go through StopAll first, as in
// StopAndDestroyAll.
CMsgUploadTask::~CMsgUploadTask() = default;

bool CMsgUploadTask::StartUploads(int& counter, HWND notifyWindow) {
    std::wstring host, page;
    int port = 0;
    CClientConfig::Instance().GetFileServer(host, port, page);
    IMessageFileUploader* uploader = IMessageFileUploader::Installed();
    bool started = false;
    for (const std::wstring& path : m_pictures) {
        // The counter advances even when an upload fails to start. From 5, three pictures of which
        // the second fails leave 5 and 7 held and the counter at 8.
        const int index = counter++;
        IMessageFileUploader::Handle upload =
            uploader != nullptr
                ? uploader->StartMessageFileUpload(path, host, port, page, index, notifyWindow)
                : nullptr;
        if (upload != nullptr) {
            m_indexToPath[index] = path;
            m_indexToUpload[index] = upload;
            started = true;
        } else {
            ReplaceToken(path, kFailedUploadToken);
        }
    }
    // No result will ever arrive in this case, so the message goes out now, with placeholders for
    // any pictures.
    if (!started) {
        Send();
    }
    return started;
}

bool CMsgUploadTask::OnUploadResult(int index, bool success) {
    // An index of another task, or one already handled, changes nothing here.
    auto upload = m_indexToUpload.find(index);
    if (upload == m_indexToUpload.end()) {
        return false;
    }
    const std::wstring path = m_indexToPath[index];
    IMessageFileUploader* uploader = IMessageFileUploader::Installed();
    std::wstring address;
    if (success && uploader != nullptr) {
        std::wstring host, page;
        int port = 0;
        CClientConfig::Instance().GetFileServer(host, port, page);
        std::vector<wchar_t> prefix(kMaxPrefixChars + 1);
        swprintf(prefix.data(), prefix.size(), L"http://%ls:%d/", host.c_str(), port);
        std::vector<char> buffer(kUrlBufferBytes + 1, '\0');
        const int length = uploader->GetMessageFileUploadUrl(upload->second, buffer.data(), kUrlBufferBytes);
        std::wstring serverPath;
        // The length is capped at the buffer size before the bytes are read, and c_str() ends the
        // path at its first null byte.
        if (length >= 1 &&
            Utf8ToWide(std::string(buffer.data(), std::min(length, kUrlBufferBytes)).c_str(), serverPath) &&
            IsUsableServerPath(serverPath)) {
            address = prefix.data() + serverPath;
        }
    }
    // Whichever step failed, the address is still empty here, so one lost picture costs a
    // placeholder and not the message.
    ReplaceToken(path, address.empty() ? std::wstring(kFailedUploadToken) : PictureToken(address));
    // The handle was needed for the address query above, so it is released only now.
    if (uploader != nullptr) {
        uploader->StopMessageFileUpload(upload->second);
        uploader->DestoryMessageFileSession(upload->second);
    }
    m_indexToUpload.erase(upload);
    m_indexToPath.erase(index);
    // False also covers a result that was accepted while others are pending. DeliverResult then
    // asks the remaining tasks, which do not know the index.
    if (!m_indexToUpload.empty()) {
        return false;
    }
    Send();
    return true;
}

bool CMsgUploadTask::StopAll() {
    IMessageFileUploader* uploader = IMessageFileUploader::Installed();
    for (auto& entry : m_indexToUpload) {
        if (uploader != nullptr) {
            uploader->StopMessageFileUpload(entry.second);
            uploader->DestoryMessageFileSession(entry.second);
        }
    }
    // The maps are emptied even without an uploader, so HoldsUploads is false afterwards.
    m_indexToUpload.clear();
    m_indexToPath.clear();
    return true;
}

void CMsgUploadTask::StopAndDestroyAll(std::list<CMsgUploadTask*>& tasks) {
    for (CMsgUploadTask* task : tasks) {
        task->StopAll();
        delete task;
    }
    tasks.clear();
}

void CMsgUploadTask::DeliverResult(std::list<CMsgUploadTask*>& tasks, int index, bool success) {
    for (auto it = tasks.begin(); it != tasks.end(); ++it) {
        if ((*it)->OnUploadResult(index, success)) {
            delete *it;
            // The erase invalidates the iterator, so the loop must be left at once.
            tasks.erase(it);
            return;
        }
    }
}

// Only the picture's own tokens change: the same characters in typed text stay as they were typed.
void CMsgUploadTask::ReplaceToken(const std::wstring& path, const std::wstring& replacement) {
    // The token includes the quotes around the path, so replacing a.png leaves /c["aa.png"] alone.
    ReplaceAll(m_text, PictureToken(path), replacement);
}

void CMsgUploadTask::Send() {
    std::string bytes;
    if (!WideToUtf8(m_text.c_str(), bytes)) {
        return;
    }
    // The default sender is looked up only at this point, so a task given its own sender never
    // touches the shared instance.
    COperatorApp& sender = m_sender != nullptr ? *m_sender : COperatorApp::Instance();
    sender.SendChatMessage(m_chatType, m_receiverId, bytes.data(), bytes.size());
}
