/*
 * Shares decoded pictures by counting their uses. Acquire adds a use to a known path or decodes a
 * new one, and Release finds the entry by its pointer and erases it when the count reaches zero,
 * so each successful Acquire needs one Release. The map holds the pictures through unique_ptr, so
 * their addresses stay fixed while entries come and go. A failed decode is not stored, and the
 * next Acquire tries the file again.
 */
#include "imageole/CImagePictureCache.h"

#include "foundation/PictureCodecs.h"

CImagePictureCache& CImagePictureCache::Instance() {
    static CImagePictureCache cache;
    return cache;
}

namespace {

// Decodes the picture with its frames and delays. An animated picture without delays (or with fewer
// values than frames) animates at the minimum delay rather than not showing.
std::unique_ptr<CSharedPicture> Decode(const std::wstring& path) {
    auto image = std::make_unique<Gdiplus::Image>(path.c_str());
    if (image->GetLastStatus() != Gdiplus::Ok || image->GetWidth() == 0 || image->GetHeight() == 0) {
        return nullptr;
    }
    auto picture = std::make_unique<CSharedPicture>();
    UINT dimensions = image->GetFrameDimensionsCount();
    // Only the first dimension is counted. If none can be read, frameCount stays 0, which users of
    // the picture treat as a still image.
    if (dimensions > 0) {
        std::vector<GUID> ids(dimensions);
        if (image->GetFrameDimensionsList(ids.data(), dimensions) == Gdiplus::Ok) {
            picture->frameCount = image->GetFrameCount(&ids[0]);
        }
    }
    if (picture->frameCount > 1) {
        picture->delaysMs =
            picture_codecs::FrameDelaysMs(*image, picture->frameCount, CImagePictureCache::kMinFrameDelayMs);
    }
    // The image is moved last because the frame delays are read from it above.
    picture->image = std::move(image);
    return picture;
}

}  // namespace

CSharedPicture* CImagePictureCache::Acquire(const std::wstring& path) {
    auto it = m_entries.find(path);
    if (it != m_entries.end()) {
        ++it->second->useCount;
        return it->second.get();
    }
    std::unique_ptr<CSharedPicture> picture = Decode(path);
    if (!picture) {
        return nullptr;
    }
    picture->useCount = 1;
    CSharedPicture* entry = picture.get();
    m_entries.emplace(path, std::move(picture));
    return entry;
}

void CImagePictureCache::Release(CSharedPicture* picture) {
    if (picture == nullptr) {
        return;
    }
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->second.get() == picture) {
            if (--picture->useCount <= 0) {
                m_entries.erase(it);
            }
            return;
        }
    }
}
