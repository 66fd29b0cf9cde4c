// The clipboard as a data object, so the OLE callback can look at pasted data the way it looks at a
// dropped one; and the one way copied data objects are put on the clipboard.
#pragma once

#include <atomic>

#include <com/ComObject.h>

#include "richedit.h"

namespace richedit {

class CClipboardData final : public ComObject<IDataObject, ComEntry<IDataObject, &IID_IDataObject>> {
public:
    CClipboardData() = default;
    CClipboardData(const CClipboardData&) = delete;
    CClipboardData& operator=(const CClipboardData&) = delete;

    STDMETHOD(GetData)(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) override;
    STDMETHOD(GetDataHere)(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
    STDMETHOD(QueryGetData)(FORMATETC* pformatetc) override;
    STDMETHOD(GetCanonicalFormatEtc)(FORMATETC*, FORMATETC* out) override;
    STDMETHOD(SetData)(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHOD(EnumFormatEtc)(DWORD, IEnumFORMATETC** ppenum) override;
    STDMETHOD(DAdvise)(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHOD(DUnadvise)(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHOD(EnumDAdvise)(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

    // Puts every global-block format the object gives on the clipboard, in its order; false when it
    // gives none or the clipboard cannot be opened.
    static bool Publish(IDataObject* data, const FORMATETC* formats, size_t count);

private:
    ~CClipboardData() = default;
};

}  // namespace richedit
