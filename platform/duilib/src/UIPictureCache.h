// The decoded pictures of the whole process: a picture file is decoded once, and every window that
// shows it holds the same pixels. A file that has changed since (size or modification time) is
// decoded again. Pictures that no window holds any more are let go once the kept pixels pass the
// budget. Safe from any thread.
// The pictures a skin names are decoded ahead by one worker as the skin is built, so that the first
// paint of a part shown later (the main panel after the sign-in) finds them ready.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "duilib/UIRender.h"

namespace DuiLib {
namespace detail {

class CPictureCache {
public:
    static constexpr size_t kBudgetBytes = size_t(64) << 20;
    // Pictures waiting to be decoded ahead; a skin naming more has the rest decoded when shown.
    static constexpr size_t kMaxQueued = 1024;

    static CPictureCache& Instance();

    CPictureCache() = default;
    ~CPictureCache();
    CPictureCache(const CPictureCache&) = delete;
    CPictureCache& operator=(const CPictureCache&) = delete;

    // The decoded picture of the file (a resolved path) with the colour key; null when it cannot be
    // decoded.
    std::shared_ptr<TImageInfo> Get(const std::wstring& path, DWORD mask);
    // Has the worker decode the picture a skin attribute names (a bare name or "file='...' ...") as
    // the resource folder resolves it; attributes that are not pictures are passed over.
    void Prefetch(LPCTSTR attribute, LPCTSTR value, LPCTSTR resourceFolder);

private:
    struct Entry {
        std::shared_ptr<TImageInfo> image;
        off_t size = 0;
        timespec modified{};
        size_t bytes = 0;
    };
    using Key = std::pair<std::wstring, DWORD>;
    struct Request {
        std::wstring name;
        std::wstring folder;
        DWORD mask;
    };
    // Lets go of pictures only the cache holds until the kept pixels fit the budget.
    void TrimLocked();
    void RunPrefetch();

    std::mutex m_lock;
    std::condition_variable m_changed;
    // Being decoded now (by the worker or a paint): a second asker waits for that decode.
    std::set<Key> m_decoding;
    std::deque<Request> m_queue;
    std::set<std::wstring> m_queued;  // names asked for ahead, once each
    bool m_stopping = false;
    std::thread m_worker;
    std::map<Key, Entry> m_entries;
    size_t m_bytes = 0;
};

}  // namespace detail
}  // namespace DuiLib
