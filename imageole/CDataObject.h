// The minimal data object the rich-edit callback copies with: a fixed set of global-block formats,
// owned and released with it.
#pragma once

#include <vector>

#include "com.h"
#include "com/ComObject.h"

class CDataObject final : public ComObject<IDataObject, ComEntry<IDataObject, &IID_IDataObject>> {
public:
    // Takes over the media (their blocks are released when the object dies).
    CDataObject(const FORMATETC* formats, const STGMEDIUM* media, int count);
    CDataObject(const CDataObject&) = delete;
    CDataObject& operator=(const CDataObject&) = delete;

    STDMETHODIMP GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) override;
    STDMETHODIMP GetDataHere(FORMATETC* pformatetc, STGMEDIUM* pmedium) override;
    STDMETHODIMP QueryGetData(FORMATETC* pformatetc) override;
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC* pformatectIn, FORMATETC* pformatetcOut) override;
    STDMETHODIMP SetData(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease) override;
    STDMETHODIMP EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) override;
    STDMETHODIMP DAdvise(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink,
                         DWORD* pdwConnection) override;
    STDMETHODIMP DUnadvise(DWORD dwConnection) override;
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA** ppenumAdvise) override;

private:
    ~CDataObject() override;
    int Find(const FORMATETC* request) const;
    std::vector<FORMATETC> m_formats;
    std::vector<STGMEDIUM> m_media;
};
