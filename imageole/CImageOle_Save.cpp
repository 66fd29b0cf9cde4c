// Saving the picture in the format its extension names, and its raw format.
#include <cwchar>
#include <vector>

#include "imageole/CImageOle.h"

namespace {

constexpr size_t kMaxPatternChars = 260;

// The first encoder one of whose ';'-separated patterns ends, from its last '.', in the extension.
bool FindEncoder(const std::wstring& extension, CLSID* clsid) {
    UINT count = 0;
    UINT size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) {
        return false;
    }
    std::vector<unsigned char> block(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(block.data());
    if (Gdiplus::GetImageEncoders(count, size, encoders) != Gdiplus::Ok) {
        return false;
    }
    for (UINT i = 0; i < count; ++i) {
        std::wstring patterns =
            encoders[i].FilenameExtension != nullptr ? encoders[i].FilenameExtension : L"";
        size_t start = 0;
        while (start <= patterns.size()) {
            size_t end = patterns.find(L';', start);
            if (end == std::wstring::npos) {
                end = patterns.size();
            }
            std::wstring pattern = patterns.substr(start, end - start);
            start = end + 1;
            size_t dot = pattern.rfind(L'.');
            if (pattern.size() < kMaxPatternChars && dot != std::wstring::npos &&
                wcscasecmp(pattern.c_str() + dot + 1, extension.c_str()) == 0) {
                *clsid = encoders[i].Clsid;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

STDMETHODIMP CImageOle::SaveAs(LPCWSTR path) {
    if (path == nullptr) {
        return E_POINTER;
    }
    if (m_pPicture == nullptr) {
        return S_FALSE;
    }
    const wchar_t* dot = std::wcsrchr(path, L'.');
    CLSID encoder;
    if (dot == nullptr || !FindEncoder(dot + 1, &encoder)) {
        return S_FALSE;
    }
    return m_pPicture->image->Save(path, &encoder, nullptr) == Gdiplus::Ok ? S_OK : S_FALSE;
}

STDMETHODIMP CImageOle::GetRawFormat(GUID* format) {
    if (format == nullptr) {
        return E_POINTER;
    }
    if (m_pPicture == nullptr) {
        return S_FALSE;
    }
    return m_pPicture->image->GetRawFormat(format) == Gdiplus::Ok ? S_OK : S_FALSE;
}
