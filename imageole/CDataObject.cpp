/*
 * Answers IDataObject requests from two parallel vectors, where m_formats[i] describes the block
 * in m_media[i]. Find turns a request into an index; QueryGetData reports whether there is one,
 * and GetData hands out a copy of the block behind it. The set is fixed at construction, so
 * SetData and the advise methods refuse.
 */
#include "imageole/CDataObject.h"

#include <cstring>

#include <windows.h>
#include "com/ComPtr.h"
#include "imageole/CEnumFormatEtc.h"

CDataObject::CDataObject(const FORMATETC* formats, const STGMEDIUM* media, int count) {
    // The structures are copied but the handles in them are not duplicated, so the caller must not
    // release its media afterwards. A null array or a zero count leaves the object empty.
    for (int i = 0; formats != nullptr && media != nullptr && i < count; ++i) {
        m_formats.push_back(formats[i]);
        m_media.push_back(media[i]);
    }
}

CDataObject::~CDataObject() {
    for (STGMEDIUM& m : m_media) {
        ReleaseStgMedium(&m);
    }
}

int CDataObject::Find(const FORMATETC* request) const {
    for (size_t i = 0; i < m_formats.size(); ++i) {
        const FORMATETC& f = m_formats[i];
        // tymed is a bit mask, so one shared bit is enough: a request for TYMED_HGLOBAL or
        // TYMED_ISTREAM (1 | 4 = 5) matches a stored TYMED_HGLOBAL (1). lindex and ptd are not
        // compared, and the first match wins.
        if (f.cfFormat == request->cfFormat && f.dwAspect == request->dwAspect &&
            (f.tymed & request->tymed) != 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

STDMETHODIMP CDataObject::GetData(FORMATETC* request, STGMEDIUM* medium) {
    if (request == nullptr || medium == nullptr) {
        return E_INVALIDARG;
    }
    int i = Find(request);
    if (i < 0 || m_formats[static_cast<size_t>(i)].tymed != TYMED_HGLOBAL) {
        return DV_E_FORMATETC;
    }
    HGLOBAL stored = m_media[static_cast<size_t>(i)].hGlobal;
    SIZE_T size = GlobalSize(stored);
    // The receiver frees what it is given, so it gets its own block; the stored one is released by
    // the destructor.
    HGLOBAL copy = GlobalAlloc(GMEM_FIXED, size);
    if (copy == nullptr) {
        return E_OUTOFMEMORY;
    }
    const void* from = GlobalLock(stored);
    void* to = GlobalLock(copy);
    if (from != nullptr && to != nullptr) {
        std::memcpy(to, from, size);
    }
    GlobalUnlock(copy);
    GlobalUnlock(stored);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = copy;
    // With no release object set, ReleaseStgMedium on the receiver's side frees the block itself.
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

STDMETHODIMP CDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) {
    return DV_E_FORMATETC;
}

STDMETHODIMP CDataObject::QueryGetData(FORMATETC* request) {
    if (request == nullptr) {
        return E_INVALIDARG;
    }
    return Find(request) >= 0 ? S_OK : DV_E_FORMATETC;
}

STDMETHODIMP CDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
    if (out != nullptr) {
        out->ptd = nullptr;
    }
    return E_NOTIMPL;
}

STDMETHODIMP CDataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) {
    return E_NOTIMPL;
}

STDMETHODIMP CDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    if (direction != DATADIR_GET) {
        return E_NOTIMPL;
    }
    *out = MakeComObject<CEnumFormatEtc>(m_formats.data(), static_cast<ULONG>(m_formats.size())).Detach();
    return S_OK;
}

STDMETHODIMP CDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) {
    return OLE_E_ADVISENOTSUPPORTED;
}

STDMETHODIMP CDataObject::DUnadvise(DWORD) {
    return OLE_E_ADVISENOTSUPPORTED;
}

STDMETHODIMP CDataObject::EnumDAdvise(IEnumSTATDATA**) {
    return OLE_E_ADVISENOTSUPPORTED;
}
