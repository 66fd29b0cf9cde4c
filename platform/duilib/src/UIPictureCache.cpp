#include "UIPictureCache.h"

#include <sys/stat.h>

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

std::shared_ptr<TImageInfo> CPictureCache::Get(const std::wstring& path, DWORD mask) {
    struct stat file {};
    if (::stat(WideToUtf8(NormalisePath(path)).c_str(), &file) != 0) {
        return nullptr;
    }
    const auto key = std::make_pair(path, mask);
    {
        std::lock_guard<std::mutex> hold(m_lock);
        auto it = m_entries.find(key);
        if (it != m_entries.end() && it->second.size == file.st_size &&
            SameTime(it->second.modified, file.st_mtim)) {
            return it->second.image;
        }
    }
    // Decoded outside the lock: two threads asking for one new file at once both decode it, and the
    // later one is kept.
    std::shared_ptr<TImageInfo> image = LoadImageFile(path, mask);
    if (!image) {
        return nullptr;
    }
    std::lock_guard<std::mutex> hold(m_lock);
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

void CPictureCache::TrimLocked() {
    for (auto it = m_entries.begin(); m_bytes > kBudgetBytes && it != m_entries.end();) {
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
