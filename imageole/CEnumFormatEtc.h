// An enumerator over a copy of a data object's formats.
#pragma once

#include <vector>

#include "com.h"
#include "com/ComObject.h"

class CEnumFormatEtc final : public ComObject<IEnumFORMATETC, ComEntry<IEnumFORMATETC, &IID_IEnumFORMATETC>> {
public:
    CEnumFormatEtc(const FORMATETC* formats, ULONG count, ULONG index = 0);
    CEnumFormatEtc(const CEnumFormatEtc&) = delete;
    CEnumFormatEtc& operator=(const CEnumFormatEtc&) = delete;

    // Copies handed out carry their own target-device block, which the caller frees.
    STDMETHODIMP Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) override;
    STDMETHODIMP Skip(ULONG celt) override;
    STDMETHODIMP Reset() override;
    STDMETHODIMP Clone(IEnumFORMATETC** ppenum) override;

    // A copy of the format whose target device, when present, is a new 16-byte task-memory block.
    static FORMATETC Copy(const FORMATETC& format);

private:
    ~CEnumFormatEtc() override;
    ULONG m_index;
    std::vector<FORMATETC> m_formats;
};
