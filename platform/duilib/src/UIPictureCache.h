// The decoded pictures of the whole process: a picture file is decoded once, and every window that
// shows it holds the same pixels. A file that has changed since (size or modification time) is
// decoded again. Pictures that no window holds any more are let go once the kept pixels pass the
// budget. Safe from any thread.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "duilib/UIRender.h"

namespace DuiLib {
namespace detail {

class CPictureCache {
public:
    static constexpr size_t kBudgetBytes = size_t(64) << 20;

    static CPictureCache& Instance();

    // The decoded picture of the file (a resolved path) with the colour key; null when it cannot be
    // decoded.
    std::shared_ptr<TImageInfo> Get(const std::wstring& path, DWORD mask);

private:
    struct Entry {
        std::shared_ptr<TImageInfo> image;
        off_t size = 0;
        timespec modified{};
        size_t bytes = 0;
    };
    // Lets go of pictures only the cache holds until the kept pixels fit the budget.
    void TrimLocked();

    std::mutex m_lock;
    std::map<std::pair<std::wstring, DWORD>, Entry> m_entries;
    size_t m_bytes = 0;
};

}  // namespace detail
}  // namespace DuiLib
