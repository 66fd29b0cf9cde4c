// Task memory, BSTR and VARIANT.
#include <cstdlib>
#include <cstring>

#include "com/automation.h"
#include "com/runtime.h"

// Puts plain blocks, length-prefixed strings and the strings held by variants on the C heap, where
// a zero-byte request still asks for one byte. A string pointer aims past its length word, so it
// goes back through SysFreeString, not CoTaskMemFree. Clearing a variant gives up the string or
// interface it holds; copying one gives the destination its own string or reference.
LPVOID CoTaskMemAlloc(SIZE_T cb) {
    return std::malloc(cb == 0 ? 1 : cb);
}

LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb) {
    // A null block makes this a plain allocation; a zero size shrinks to one byte instead of
    // freeing.
    return std::realloc(pv, cb == 0 ? 1 : cb);
}

void CoTaskMemFree(LPVOID pv) {
    std::free(pv);
}

namespace {

// The byte length stands in the 32-bit word before the text.
DWORD* BstrHeader(BSTR bstr) {
    return reinterpret_cast<DWORD*>(bstr) - 1;
}

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* pch, UINT cch) {
    // Keeps the byte count within the 32-bit header, with room to spare for the terminator.
    constexpr UINT kMaxChars = (0xFFFFFFFFu - 2 * sizeof(OLECHAR)) / sizeof(OLECHAR);
    if (cch > kMaxChars) {
        return nullptr;
    }
    size_t bytes = static_cast<size_t>(cch) * sizeof(OLECHAR);
    auto* block = static_cast<DWORD*>(std::malloc(sizeof(DWORD) + bytes + sizeof(OLECHAR)));
    if (block == nullptr) {
        return nullptr;
    }
    // The terminator is not counted: with a two-byte OLECHAR, 3 characters store 6, and
    // SysStringLen gives back 3.
    block[0] = static_cast<DWORD>(bytes);
    BSTR text = reinterpret_cast<BSTR>(block + 1);
    if (pch != nullptr) {
        std::memcpy(text, pch, bytes);
    } else {
        std::memset(text, 0, bytes);
    }
    text[cch] = 0;
    return text;
}

BSTR SysAllocString(const OLECHAR* psz) {
    if (psz == nullptr) {
        return nullptr;
    }
    return SysAllocStringLen(psz, static_cast<UINT>(std::wcslen(psz)));
}

INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
    if (pbstr == nullptr) {
        return FALSE;
    }
    // Copied before the old string is freed, so `psz` may point into it, and a failed allocation
    // leaves `*pbstr` as it was.
    BSTR fresh = SysAllocString(psz);
    if (psz != nullptr && fresh == nullptr) {
        return FALSE;
    }
    SysFreeString(*pbstr);
    *pbstr = fresh;
    return TRUE;
}

void SysFreeString(BSTR bstrString) {
    if (bstrString != nullptr) {
        std::free(BstrHeader(bstrString));
    }
}

UINT SysStringByteLen(BSTR bstr) {
    return bstr == nullptr ? 0 : *BstrHeader(bstr);
}

UINT SysStringLen(BSTR bstr) {
    return SysStringByteLen(bstr) / sizeof(OLECHAR);
}

void VariantInit(VARIANTARG* pvarg) {
    if (pvarg != nullptr) {
        std::memset(pvarg, 0, sizeof(*pvarg));
        pvarg->vt = VT_EMPTY;
    }
}

HRESULT VariantClear(VARIANTARG* pvarg) {
    if (pvarg == nullptr) {
        return E_INVALIDARG;
    }
    switch (pvarg->vt) {
        case VT_BSTR:
            SysFreeString(pvarg->bstrVal);
            break;
        case VT_UNKNOWN:
        case VT_DISPATCH:
            if (pvarg->punkVal != nullptr) {
                pvarg->punkVal->Release();
            }
            break;
        default:
            break;
    }
    // Back to VT_EMPTY, so a second clear releases nothing twice.
    VariantInit(pvarg);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
    if (pvargDest == nullptr || pvargSrc == nullptr) {
        return E_INVALIDARG;
    }
    if (pvargDest == pvargSrc) {
        return S_OK;
    }
    VARIANT copy = *pvargSrc;
    if (copy.vt == VT_BSTR && pvargSrc->bstrVal != nullptr) {
        // Copied by stored length, so embedded nulls survive.
        copy.bstrVal = SysAllocStringLen(pvargSrc->bstrVal, SysStringLen(pvargSrc->bstrVal));
        if (copy.bstrVal == nullptr) {
            return E_OUTOFMEMORY;
        }
    } else if ((copy.vt == VT_UNKNOWN || copy.vt == VT_DISPATCH) && copy.punkVal != nullptr) {
        copy.punkVal->AddRef();
    }
    // Cleared only once the copy holds its own string or reference: running out of memory leaves
    // the destination untouched, and an object both variants share stays alive.
    VariantClear(pvargDest);
    *pvargDest = copy;
    return S_OK;
}
