// Utf8ToWide gives what the code-page conversion gives, on its plain-ASCII shortcut and off it.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "foundation/TextConvert.h"

namespace {

std::wstring ByCodePage(const std::string& utf8) {
    const int count = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::vector<wchar_t> wide(size_t(count) + 1, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), count);
    return wide.data();
}

TEST(Utf8ToWide, MatchesTheCodePageConversionForEveryKindOfText) {
    const std::string cases[] = {"",
                                 "user123@1",
                                 "\x7f control \x01",
                                 "\xe5\xbc\xa0\xe4\xb8\x89",      // 张三
                                 "abc\xe5\xbc\xa0",               // ASCII, then an ideograph
                                 "\xff\xfe bad \xc0\xaf",         // invalid bytes
                                 "\xe5\xbc",                      // cut short
                                 "\xf0\x9f\x98\x80 beyond BMP"};  // outside the basic plane
    for (const std::string& text : cases) {
        std::wstring got = L"previous";
        ASSERT_TRUE(Utf8ToWide(text.c_str(), got)) << text;
        EXPECT_EQ(got, ByCodePage(text)) << text;
    }
    std::wstring kept = L"kept";
    EXPECT_FALSE(Utf8ToWide(nullptr, kept));
    EXPECT_EQ(kept, L"kept");
}

}  // namespace
