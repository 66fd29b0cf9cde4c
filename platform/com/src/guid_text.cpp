// GUIDs as braced text.
#include <cstdio>
#include <cwchar>

#include "com/runtime.h"

namespace {

// Converts GUIDs to and from their 38-character braced form. Writing goes through StringFromGUID2,
// which fills a caller's buffer, and StringFromCLSID, which allocates one and reuses it. Reading
// goes through ParseGuid, which checks the fixed punctuation first and then decodes each group of
// digits. The public readers differ in the error code they give for malformed text. No state is
// shared, so calls are independent of each other.
constexpr int kGuidTextChars = 38;  // without the terminating zero

// Upper and lower case are both accepted: 'b' and 'B' give 11. The result -1 lies outside 0 to 15,
// so ReadHex can use it as its stop signal.
int HexValue(OLECHAR c) {
    if (c >= L'0' && c <= L'9') {
        return c - L'0';
    }
    if (c >= L'a' && c <= L'f') {
        return c - L'a' + 10;
    }
    if (c >= L'A' && c <= L'F') {
        return c - L'A' + 10;
    }
    return -1;
}

// Reads `digits` hexadecimal digits at text[pos]; false on any other character.
bool ReadHex(LPCOLESTR text, int pos, int digits, unsigned long long* out) {
    // Each step shifts the value by one hex digit: "1F" gives 1, then 1 * 16 + 15 = 31. Eight
    // digits, the longest group asked for, fit easily. On failure *out is left as it was.
    unsigned long long value = 0;
    for (int i = 0; i < digits; ++i) {
        int v = HexValue(text[pos + i]);
        if (v < 0) {
            return false;
        }
        value = value * 16 + static_cast<unsigned>(v);
    }
    *out = value;
    return true;
}

bool ParseGuid(LPCOLESTR text, GUID* guid) {
    // The null test must precede wcslen, and the length test must precede the fixed indexes, since
    // text[37] exists only in a long enough string. The 38 characters are 32 digits, 4 dashes and
    // 2 braces.
    if (text == nullptr || std::wcslen(text) != kGuidTextChars || text[0] != L'{' || text[37] != L'}' ||
        text[9] != L'-' || text[14] != L'-' || text[19] != L'-' || text[24] != L'-') {
        return false;
    }
    unsigned long long v = 0;
    // Fields are collected in a local copy, so a bad digit late in the text leaves the caller's
    // GUID unchanged.
    GUID g{};
    if (!ReadHex(text, 1, 8, &v)) {
        return false;
    }
    g.Data1 = static_cast<DWORD>(v);
    if (!ReadHex(text, 10, 4, &v)) {
        return false;
    }
    g.Data2 = static_cast<WORD>(v);
    if (!ReadHex(text, 15, 4, &v)) {
        return false;
    }
    g.Data3 = static_cast<WORD>(v);
    // Start of each byte's two digits. The step from 22 to 25 skips the dash at 24; the other
    // steps are 2.
    static constexpr int kBytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!ReadHex(text, kBytePos[i], 2, &v)) {
            return false;
        }
        g.Data4[i] = static_cast<BYTE>(v);
    }
    *guid = g;
    return true;
}

}  // namespace

// Returns the characters written including the terminator, 39, or 0 with the buffer untouched when
// it is null or holds fewer than 39. IID_IUnknown comes out as
// {00000000-0000-0000-C000-000000000046}.
int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
    if (lpsz == nullptr || cchMax < kGuidTextChars + 1) {
        return 0;
    }
    std::swprintf(lpsz, static_cast<size_t>(cchMax), L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  rguid.Data1, rguid.Data2, rguid.Data3, rguid.Data4[0], rguid.Data4[1], rguid.Data4[2],
                  rguid.Data4[3], rguid.Data4[4], rguid.Data4[5], rguid.Data4[6], rguid.Data4[7]);
    return kGuidTextChars + 1;
}

// The caller owns the returned text and frees it with CoTaskMemFree. When allocation fails the out
// pointer is set to null.
HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz) {
    if (lplpsz == nullptr) {
        return E_INVALIDARG;
    }
    auto* text = static_cast<LPOLESTR>(CoTaskMemAlloc((kGuidTextChars + 1) * sizeof(OLECHAR)));
    if (text == nullptr) {
        *lplpsz = nullptr;
        return E_OUTOFMEMORY;
    }
    StringFromGUID2(rclsid, text, kGuidTextChars + 1);
    *lplpsz = text;
    return S_OK;
}

HRESULT StringFromIID(REFIID rclsid, LPOLESTR* lplpsz) {
    return StringFromCLSID(rclsid, lplpsz);
}

HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid) {
    if (pclsid == nullptr) {
        return E_INVALIDARG;
    }
    // Only the braced form is understood. Null or malformed text gives CO_E_CLASSSTRING, whereas
    // IIDFromString reports the same input as E_INVALIDARG.
    return ParseGuid(lpsz, pclsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid) {
    if (lpiid == nullptr) {
        return E_INVALIDARG;
    }
    return ParseGuid(lpsz, lpiid) ? S_OK : E_INVALIDARG;
}
