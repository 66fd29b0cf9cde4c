/*
 * Walks a private list of formats by an index that Next and Skip advance, Reset rewinds and Clone
 * carries over. Formats pass through Copy both on the way in and on the way out, so the
 * enumerator, its clones and its callers do not share target-device blocks.
 */
#include "imageole/CEnumFormatEtc.h"

#include <cstring>
#include "com/ComPtr.h"

namespace {

constexpr size_t kTargetDeviceBytes = 16;

}  // namespace

FORMATETC CEnumFormatEtc::Copy(const FORMATETC& format) {
    FORMATETC copy = format;
    // A plain structure copy would leave two owners of one ptd block, and both would free it.
    if (format.ptd != nullptr) {
        copy.ptd = static_cast<DVTARGETDEVICE*>(CoTaskMemAlloc(kTargetDeviceBytes));
        if (copy.ptd != nullptr) {
            std::memcpy(copy.ptd, format.ptd, kTargetDeviceBytes);
        }
    }
    return copy;
}

CEnumFormatEtc::CEnumFormatEtc(const FORMATETC* formats, ULONG count, ULONG index) : m_index(index) {
    for (ULONG i = 0; formats != nullptr && i < count; ++i) {
        m_formats.push_back(Copy(formats[i]));
    }
}

CEnumFormatEtc::~CEnumFormatEtc() {
    for (FORMATETC& f : m_formats) {
        if (f.ptd != nullptr) {
            CoTaskMemFree(f.ptd);
        }
    }
}

STDMETHODIMP CEnumFormatEtc::Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) {
    if (celt == 0 || rgelt == nullptr) {
        return E_INVALIDARG;
    }
    ULONG fetched = 0;
    // Stops at whichever ends first, the request or the list. With three formats and the index at
    // 2, Next(2) hands out one and returns S_FALSE.
    while (fetched < celt && m_index < m_formats.size()) {
        rgelt[fetched++] = Copy(m_formats[m_index++]);
    }
    if (pceltFetched != nullptr) {
        *pceltFetched = fetched;
    }
    return fetched == celt ? S_OK : S_FALSE;
}

STDMETHODIMP CEnumFormatEtc::Skip(ULONG celt) {
    m_index += celt;
    // Landing exactly on the end is still a full skip: with three formats and the index at 1,
    // Skip(2) returns S_OK, while Skip(3) reaches 4, is set back to 3 and returns S_FALSE.
    if (m_index > m_formats.size()) {
        m_index = static_cast<ULONG>(m_formats.size());
        return S_FALSE;
    }
    return S_OK;
}

STDMETHODIMP CEnumFormatEtc::Reset() {
    m_index = 0;
    return S_OK;
}

STDMETHODIMP CEnumFormatEtc::Clone(IEnumFORMATETC** ppenum) {
    if (ppenum == nullptr) {
        return E_POINTER;
    }
    *ppenum = MakeComObject<CEnumFormatEtc>(m_formats.data(), static_cast<ULONG>(m_formats.size()), m_index)
                  .Detach();
    return *ppenum != nullptr ? S_OK : E_OUTOFMEMORY;
}
