// BSTR, VARIANT, task memory, GUID texts and medium release.
#include <gtest/gtest.h>

#include <cwchar>

#include "com.h"
#include "win32/clipboard.h"

namespace {

// Checks the Windows automation helpers by calling them directly: text with a stored length,
// variants that own their text, the text form of a GUID, and media that are freed according to
// their kind. The tests share only this class id, and each one frees what it allocates. The id is
// written with a lower-case 4cab, while the formatted text is expected in upper case.
COM_GUID(kImageClass, 0xC5B3A481, 0x21E3, 0x4cab, 0x8B, 0xBD, 0x3C, 0x6A, 0x85, 0x89, 0x2A, 0xD2);

TEST(Bstr, KeepsLengthAndTerminator) {
    BSTR text = SysAllocString(L"图片 picture");
    ASSERT_NE(text, nullptr);
    // Two Chinese characters, a space and seven letters make 10; the terminator is not counted.
    EXPECT_EQ(SysStringLen(text), 10u);
    EXPECT_EQ(SysStringByteLen(text), 10u * sizeof(OLECHAR));
    EXPECT_EQ(text[10], L'\0');
    EXPECT_STREQ(text, L"图片 picture");
    EXPECT_EQ(SysReAllocString(&text, L"ab"), TRUE);
    EXPECT_EQ(SysStringLen(text), 2u);
    SysFreeString(text);

    // Embedded zeros count; a null source leaves zeroed room; null is empty.
    BSTR withZero = SysAllocStringLen(L"a\0b", 3);
    EXPECT_EQ(SysStringLen(withZero), 3u);
    SysFreeString(withZero);
    BSTR room = SysAllocStringLen(nullptr, 4);
    EXPECT_EQ(room[0], L'\0');
    // Room for 4 characters has a fifth place, index 4, for the terminator.
    EXPECT_EQ(room[4], L'\0');
    SysFreeString(room);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
}

TEST(Variant, CopyDuplicatesTextAndClearFreesIt) {
    VARIANT a, b;
    VariantInit(&a);
    VariantInit(&b);
    a.vt = VT_BSTR;
    a.bstrVal = SysAllocString(L"zexj");
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    // The copy must have its own text, or clearing both variants would free the same string twice.
    EXPECT_NE(b.bstrVal, a.bstrVal);
    EXPECT_STREQ(b.bstrVal, L"zexj");
    EXPECT_EQ(VariantClear(&a), S_OK);
    EXPECT_EQ(a.vt, VT_EMPTY);
    EXPECT_EQ(VariantClear(&b), S_OK);
    EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}

TEST(GuidText, RoundTripsInEitherCase) {
    wchar_t text[39];
    // The text has 38 characters, and the terminator makes 39. A buffer of 38 is therefore refused
    // with 0 below.
    ASSERT_EQ(StringFromGUID2(kImageClass, text, 39), 39);
    EXPECT_STREQ(text, L"{C5B3A481-21E3-4CAB-8BBD-3C6A85892AD2}");
    EXPECT_EQ(StringFromGUID2(kImageClass, text, 38), 0);
    CLSID parsed;
    ASSERT_EQ(CLSIDFromString(L"{C5B3A481-21E3-4cab-8BBD-3C6A85892AD2}", &parsed), S_OK);
    EXPECT_TRUE(IsEqualGUID(parsed, kImageClass));
    // In turn: empty, no braces, one digit short, a letter that is not a hex digit, and a wrong
    // separator.
    for (const wchar_t* bad :
         {L"", L"C5B3A481-21E3-4cab-8BBD-3C6A85892AD2", L"{C5B3A481-21E3-4cab-8BBD-3C6A85892AD}",
          L"{C5B3A481-21E3-4cab-8BBD-3C6A85892ADG}", L"{C5B3A481x21E3-4cab-8BBD-3C6A85892AD2}"}) {
        EXPECT_EQ(CLSIDFromString(bad, &parsed), CO_E_CLASSSTRING) << bad;
    }
    LPOLESTR allocated = nullptr;
    ASSERT_EQ(StringFromCLSID(kImageClass, &allocated), S_OK);
    EXPECT_STREQ(allocated, L"{C5B3A481-21E3-4CAB-8BBD-3C6A85892AD2}");
    CoTaskMemFree(allocated);
}

TEST(StgMedium, ReleaseFreesByKind) {
    STGMEDIUM medium{};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 16);
    // The handle is kept aside so that the block can still be asked about after the medium is
    // reset.
    HGLOBAL block = medium.hGlobal;
    ReleaseStgMedium(&medium);
    EXPECT_EQ(medium.tymed, static_cast<DWORD>(TYMED_NULL));
    EXPECT_EQ(GlobalSize(block), 0u);  // freed

    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    // The second reference keeps the stream alive through ReleaseStgMedium, which drops the count
    // from 2 to 1; the last Release then returns 0.
    stream->AddRef();
    medium.tymed = TYMED_ISTREAM;
    medium.pstm = stream;
    ReleaseStgMedium(&medium);
    EXPECT_EQ(stream->Release(), 0u);
    ReleaseStgMedium(nullptr);
}

}  // namespace
