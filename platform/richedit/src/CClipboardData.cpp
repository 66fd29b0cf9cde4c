/*
 * Presents the clipboard as a data object for reading, and fills it from a data object for
 * copying. GetData hands out a copy that the caller owns, while Publish passes blocks on to the
 * clipboard. Each opens the clipboard for one call and closes it again on every path after a
 * successful open.
 */
#include "CClipboardData.h"

#include <cstring>

namespace richedit {

STDMETHODIMP CClipboardData::GetData(FORMATETC* fe, STGMEDIUM* medium) {
    if (fe == nullptr || medium == nullptr) {
        return E_INVALIDARG;
    }
    // The medium is tested first, so a request for another kind never opens the clipboard.
    if (!(fe->tymed & TYMED_HGLOBAL) || !OpenClipboard(nullptr)) {
        return DV_E_FORMATETC;
    }
    HGLOBAL copy = nullptr;
    HANDLE data = ::GetClipboardData(fe->cfFormat);
    if (data != nullptr) {
        SIZE_T size = GlobalSize(data);
        // The clipboard keeps ownership of its handle, which may not be used after CloseClipboard,
        // so the bytes are copied while it is open.
        copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
        void* to = copy != nullptr ? GlobalLock(copy) : nullptr;
        const void* from = GlobalLock(data);
        if (to != nullptr && from != nullptr) {
            std::memcpy(to, from, size);
        }
        if (from != nullptr) {
            GlobalUnlock(data);
        }
        if (to != nullptr) {
            GlobalUnlock(copy);
        }
    }
    CloseClipboard();
    if (copy == nullptr) {
        return DV_E_FORMATETC;
    }
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = copy;
    // Without a release object, ReleaseStgMedium frees the copy itself.
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

STDMETHODIMP CClipboardData::QueryGetData(FORMATETC* fe) {
    if (fe == nullptr) {
        return E_INVALIDARG;
    }
    return (fe->tymed & TYMED_HGLOBAL) && IsClipboardFormatAvailable(fe->cfFormat) ? S_OK : DV_E_FORMATETC;
}

STDMETHODIMP CClipboardData::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
    if (out != nullptr) {
        out->ptd = nullptr;
    }
    return E_NOTIMPL;
}

STDMETHODIMP CClipboardData::EnumFormatEtc(DWORD, IEnumFORMATETC** ppenum) {
    if (ppenum != nullptr) {
        *ppenum = nullptr;
    }
    return E_NOTIMPL;
}

bool CClipboardData::Publish(IDataObject* data, const FORMATETC* formats, size_t count) {
    if (data == nullptr || !OpenClipboard(nullptr)) {
        return false;
    }
    // Emptying drops the formats of the previous copy, which would otherwise mix with the new
    // ones. They are gone even if no format can be published below.
    EmptyClipboard();
    bool any = false;
    for (size_t i = 0; i < count; ++i) {
        // GetData takes a non-const pointer, so it works on a copy of the caller's entry.
        FORMATETC fe = formats[i];
        STGMEDIUM medium{};
        if (SUCCEEDED(data->GetData(&fe, &medium))) {
            if (medium.tymed == TYMED_HGLOBAL && SetClipboardData(fe.cfFormat, medium.hGlobal) != nullptr) {
                any = true;  // the clipboard owns the block now
            } else {
                // Ownership passes only when SetClipboardData succeeds; a refused block or another
                // medium still has to be freed here.
                ReleaseStgMedium(&medium);
            }
        }
    }
    CloseClipboard();
    return any;
}

}  // namespace richedit
