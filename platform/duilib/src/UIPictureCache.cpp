/*
 * Paints and the prefetch worker both obtain pictures through Get, which checks the file on disk,
 * claims the key in m_decoding, decodes unlocked and then stores the result. Prefetch only queues
 * a request and starts the worker on first use; RunPrefetch feeds the queue back into Get. One
 * mutex guards the shared state, and one condition variable serves both the wait for a running
 * decode and the wait for work.
 */
#include "UIPictureCache.h"

#include <sys/stat.h>

#include <cwchar>

#include "UIInternal.h"

namespace DuiLib {
namespace detail {

namespace {
bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}
}  // namespace

CPictureCache& CPictureCache::Instance() {
    static CPictureCache cache;
    return cache;
}

CPictureCache::~CPictureCache() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stopping = true;
        m_queue.clear();
    }
    m_changed.notify_all();
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

std::shared_ptr<TImageInfo> CPictureCache::Get(const std::wstring& path, DWORD mask) {
    struct stat file {};
    // The stamp is taken before decoding, so a file rewritten during the decode no longer matches
    // its entry and is decoded again at the next request.
    if (::stat(WideToUtf8(NormalisePath(path)).c_str(), &file) != 0) {
        return nullptr;
    }
    const Key key = std::make_pair(path, mask);
    {
        std::unique_lock<std::mutex> hold(m_lock);
        m_changed.wait(hold, [&] { return m_decoding.count(key) == 0; });
        auto it = m_entries.find(key);
        if (it != m_entries.end() && it->second.size == file.st_size &&
            SameTime(it->second.modified, file.st_mtim)) {
            return it->second.image;
        }
        m_decoding.insert(key);
    }
    // Decoded outside the lock; others asking for this picture meanwhile wait for it.
    std::shared_ptr<TImageInfo> image = LoadImageFile(path, mask);
    std::lock_guard<std::mutex> hold(m_lock);
    // The claim is released even when decoding failed, or those waiting on this key would never
    // wake.
    m_decoding.erase(key);
    m_changed.notify_all();
    if (!image) {
        return nullptr;
    }
    Entry& entry = m_entries[key];
    m_bytes -= entry.bytes;
    entry.image = image;
    entry.size = file.st_size;
    entry.modified = file.st_mtim;
    entry.bytes = image->pixels.size() * sizeof(uint32_t);
    m_bytes += entry.bytes;
    TrimLocked();
    return image;
}

void CPictureCache::Prefetch(LPCTSTR attribute, LPCTSTR value, LPCTSTR resourceFolder) {
    const size_t length = attribute ? std::wcslen(attribute) : 0;
    if (length < 5 || !SameNoCase(attribute + length - 5, L"image")) {
        return;
    }
    TImageAttribute picture;
    if (!ParseImageAttribute(value, &picture)) {
        return;
    }
    const std::wstring name = picture.file.GetData();
    const std::wstring folder = resourceFolder ? resourceFolder : L"";
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // The insert comes last, so a name refused by a full queue is not remembered and can be
        // queued later.
        if (m_stopping || m_queue.size() >= kMaxQueued || !m_queued.insert(folder + L'\n' + name).second) {
            return;
        }
        m_queue.push_back(Request{name, folder, picture.mask});
        if (!m_worker.joinable()) {
            m_worker = std::thread(&CPictureCache::RunPrefetch, this);
        }
    }
    m_changed.notify_all();
}

void CPictureCache::RunPrefetch() {
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;) {
        m_changed.wait(hold, [this] { return m_stopping || !m_queue.empty(); });
        if (m_stopping) {
            return;
        }
        const Request request = std::move(m_queue.front());
        m_queue.pop_front();
        // Get takes m_lock itself and the mutex is not recursive, so holding it here would
        // deadlock.
        hold.unlock();
        Get(ResolvePicture(request.name, request.folder), request.mask);
        hold.lock();
    }
}

void CPictureCache::TrimLocked() {
    for (auto it = m_entries.begin(); m_bytes > kBudgetBytes && it != m_entries.end();) {
        // A count of one means the map is the sole owner; the picture Get is about to return
        // counts two and survives.
        if (it->second.image.use_count() == 1) {
            m_bytes -= it->second.bytes;
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace detail
}  // namespace DuiLib
