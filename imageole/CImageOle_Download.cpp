// Remote pictures: a worker of the download pool fetches the address to the target file and hands its
// result back to the apartment thread through a message window; the object is referenced until the
// result is applied and is never touched from the worker.
#include <map>
#include <mutex>

#include <windows.h>
#include "imageole/CImageDownloadPool.h"
#include "imageole/CImageOle.h"
#include "imageole/ImageOleRoutines.h"
#include "imageole/VendrelModule.h"
#include "foundation/ProgramMessages.h"

namespace {
const wchar_t kSinkClass[] = L"VendrelDownloadSink";

struct PendingDownload {
    CImageOle* object;  // holds one reference
    bool voice;
    std::wstring target;
};

// Downloads queued, running or not yet applied, by id. The library unloads only when none is left.
struct PendingDownloads {
    std::mutex lock;
    std::map<UINT_PTR, PendingDownload> downloads;
};

PendingDownloads& AllPending() {
    static PendingDownloads pending;
    return pending;
}
std::mutex& PendingLock() {
    return AllPending().lock;
}
std::map<UINT_PTR, PendingDownload>& Pending() {
    return AllPending().downloads;
}
UINT_PTR g_nextId = 1;
HWND g_sinkWindow = nullptr;

LRESULT CALLBACK SinkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != ProgramMessage::kPictureDownloadDone) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    PendingDownload done;
    {
        std::lock_guard<std::mutex> lock(PendingLock());
        auto it = Pending().find(static_cast<UINT_PTR>(wParam));
        if (it == Pending().end()) {
            return 0;
        }
        done = std::move(it->second);
        Pending().erase(it);
    }
    done.object->OnDownloadDone(done.voice, lParam != 0, done.target);
    done.object->Release();
    return 0;
}

// The message window of the apartment thread, made at the first download.
HWND SinkWindow() {
    if (g_sinkWindow != nullptr && IsWindow(g_sinkWindow)) {
        return g_sinkWindow;
    }
    WNDCLASSW wc{};
    wc.lpfnWndProc = SinkProc;
    wc.hInstance = vendrel::ModuleHandle();
    wc.lpszClassName = kSinkClass;
    RegisterClassW(&wc);
    g_sinkWindow =
        CreateWindowExW(0, kSinkClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    return g_sinkWindow;
}

}  // namespace

void CImageOle::StartDownload(const std::wstring& address, const std::wstring& target, bool voice) {
    HWND sink = SinkWindow();
    if (sink == nullptr) {
        return;
    }
    std::wstring url = address.substr(0, kMaxAddressChars);
    std::wstring file = target.substr(0, kMaxTargetChars);
    AddRef();  // released on the apartment thread once the result is applied
    UINT_PTR id = 0;
    {
        std::lock_guard<std::mutex> lock(PendingLock());
        id = g_nextId++;
        Pending()[id] = PendingDownload{this, voice, file};
    }
    CImageDownloadPool::Job job;
    job.sink = sink;
    job.message = ProgramMessage::kPictureDownloadDone;
    job.id = id;
    job.address = url;
    job.target = file;
    if (!CImageDownloadPool::Instance().Enqueue(std::move(job))) {
        // Too many waiting already: the picture shows as not available, through the usual path.
        PostMessageW(sink, ProgramMessage::kPictureDownloadDone, static_cast<WPARAM>(id), 0);
    }
}

void CImageOle::OnDownloadDone(bool voice, bool succeeded, const std::wstring& target) {
    if (voice) {
        return;  // the voice icon stays as it is
    }
    m_wantedPath = succeeded ? target : vendrel::ProgramFolder() + L"face/1000.png";
    // Only the download still holds an object nobody shows: no box to repaint then.
    if (ReferenceCount() > 1) {
        Repaint(TRUE);
    }
}

namespace vendrel {

// Called when the last object is gone: the sink window goes with it, so the library can unload.
void CloseDownloadSink() {
    // No download is left (each holds an object), so the workers are idle and end at once.
    CImageDownloadPool::Instance().Stop();
    if (g_sinkWindow != nullptr) {
        DestroyWindow(g_sinkWindow);
        g_sinkWindow = nullptr;
        UnregisterClassW(kSinkClass, ModuleHandle());
    }
}

}  // namespace vendrel
