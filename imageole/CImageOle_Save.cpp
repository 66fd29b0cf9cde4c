// Saving the picture in the format its extension names, and its raw format.
#include <cwchar>

#include "foundation/PictureCodecs.h"
#include "imageole/CImageOle.h"

STDMETHODIMP CImageOle::SaveAs(LPCWSTR path) {
    if (path == nullptr) {
        return E_POINTER;
    }
    if (m_pPicture == nullptr) {
        return S_FALSE;
    }
    // The last dot decides, so a name ending in .old.png is saved as PNG. S_FALSE covers a missing
    // extension, an unknown one and a failed write alike.
    const wchar_t* dot = std::wcsrchr(path, L'.');
    CLSID encoder;
    if (dot == nullptr || !picture_codecs::FindEncoderClsid(dot, &encoder)) {
        return S_FALSE;
    }
    return m_pPicture->image->Save(path, &encoder, nullptr) == Gdiplus::Ok ? S_OK : S_FALSE;
}

STDMETHODIMP CImageOle::GetRawFormat(GUID* format) {
    if (format == nullptr) {
        return E_POINTER;
    }
    // Without a picture the caller's GUID is left untouched, so it may be read only after S_OK.
    if (m_pPicture == nullptr) {
        return S_FALSE;
    }
    return m_pPicture->image->GetRawFormat(format) == Gdiplus::Ok ? S_OK : S_FALSE;
}
