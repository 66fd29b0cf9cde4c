// The process-wide cache of decoded pictures, one entry per path (as given: no case or separator
// folding), shared by every image object that shows the path. Apartment thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gdiplus.h"

struct CSharedPicture {
    std::unique_ptr<Gdiplus::Image> image;
    unsigned frameCount = 0;
    int activeFrame = 0;
    std::vector<int> delaysMs;  // one per frame for animated pictures
    int useCount = 0;
};

class CImagePictureCache {
public:
    static constexpr int kMinFrameDelayMs = 100;

    static CImagePictureCache& Instance();

    // The entry for the path with one more use, decoding it on first use; null when it does not decode.
    CSharedPicture* Acquire(const std::wstring& path);
    // One use fewer; the entry is freed with its last use.
    void Release(CSharedPicture* picture);
    size_t Size() const { return m_entries.size(); }

private:
    std::map<std::wstring, std::unique_ptr<CSharedPicture>> m_entries;
};
