/*
 * Checks conversion between wide text and UTF-8, GBK (936) and Big5 (950), and the mapping between
 * simplified and traditional Chinese. Expected bytes come from glibc's iconv for ordinary text and
 * from fixed tables for the edge cases. ToWide and ToNarrow first ask for the size and then
 * convert into a buffer of just that size, so the cases that use them check that both passes
 * agree. A wchar_t is 32 bits wide here, so one element can hold a code point above U+FFFF.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

namespace {

// The reference: glibc's own conversion of UTF-8 text into a code page.
std::string Iconv(const char* to, const std::string& utf8) {
    iconv_t cd = iconv_open(to, "UTF-8");
    EXPECT_NE(cd, (iconv_t)-1);
    // Four bytes of room for each input byte, plus four, is more than these code pages need, so
    // iconv does not stop for lack of space.
    std::string out(utf8.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* o = &out[0];
    size_t outLeft = out.size();
    EXPECT_NE(iconv(cd, &in, &inLeft, &o, &outLeft), (size_t)-1);
    iconv_close(cd);
    // iconv lowers outLeft as it writes, so the difference is the number of bytes produced.
    out.resize(out.size() - outLeft);
    return out;
}

// Passes the length explicitly, so no terminating NUL is converted or counted. An empty text, or
// input refused under the flags, gives a size of 0 and therefore an empty result.
std::wstring ToWide(UINT cp, const std::string& text, DWORD flags = 0) {
    const int n = MultiByteToWideChar(cp, flags, text.data(), (int)text.size(), nullptr, 0);
    std::wstring out(n, L'\0');
    if (n > 0) {
        EXPECT_EQ(MultiByteToWideChar(cp, flags, text.data(), (int)text.size(), &out[0], n), n);
    }
    return out;
}

// Both passes receive the same usedDefault pointer, so the caller sees the value left by the last
// one. The code pages that take no such pointer need the null default.
std::string ToNarrow(UINT cp, const std::wstring& text, BOOL* usedDefault = nullptr,
                     const char* defaultChar = nullptr) {
    const int n =
        WideCharToMultiByte(cp, 0, text.data(), (int)text.size(), nullptr, 0, defaultChar, usedDefault);
    std::string out(n, '\0');
    if (n > 0) {
        EXPECT_EQ(
            WideCharToMultiByte(cp, 0, text.data(), (int)text.size(), &out[0], n, defaultChar, usedDefault),
            n);
    }
    return out;
}

const char kSimplifiedUtf8[] = "简体中文：发送消息，国家 ABC 123";
const char kTraditionalUtf8[] = "繁體中文：發送訊息，國家 ABC 123";

TEST(Win32CodePage, ChineseRoundTripsMatchIconv) {
    struct Case {
        UINT codePage;
        const char* iconvName;
        const char* text;
    };
    const Case cases[] = {
        {936, "CP936", kSimplifiedUtf8},
        {CP_ACP, "CP936", kSimplifiedUtf8},
        {CP_OEMCP, "CP936", kTraditionalUtf8},  // GBK holds the traditional forms too
        {950, "CP950", kTraditionalUtf8},
    };
    // Each text goes UTF-8, wide, code page, and back to wide. The bytes are compared with iconv's
    // as well, because a round trip alone would pass with a table that is wrong in the same way
    // both times.
    for (const Case& c : cases) {
        const std::wstring wide = ToWide(CP_UTF8, c.text);
        ASSERT_FALSE(wide.empty());
        const std::string encoded = ToNarrow(c.codePage, wide);
        EXPECT_EQ(encoded, Iconv(c.iconvName, c.text)) << c.codePage;
        EXPECT_EQ(ToWide(c.codePage, encoded), wide) << c.codePage;
        EXPECT_EQ(ToNarrow(CP_UTF8, wide), c.text);
    }
    // The CP_ACP row above relies on this: the ANSI code page is fixed at GBK, whatever the locale
    // of the machine.
    EXPECT_EQ(GetACP(), 936u);
    EXPECT_EQ(ToWide(CP_UTF8, "\xF0\x9F\x98\x80"), std::wstring(1, (wchar_t)0x1F600));  // one code point
}

TEST(Win32CodePage, LengthsSizeQueriesAndSmallBuffers) {
    const char* text = "\xE4\xB8\xAD\xE6\x96\x87";                        // 中文
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0), 3);  // with the NUL
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, 6, nullptr, 0), 2);
    wchar_t buffer[3];
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, buffer, 3), 3);
    EXPECT_EQ(buffer[2], L'\0');
    // Clears the last error, so that the code checked after the failure must come from that call.
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, buffer, 2), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);

    // Two GBK characters of two bytes each plus the NUL make 5. Four bytes would hold the text
    // alone, yet the call below fails, since a length of -1 makes the NUL part of the output.
    EXPECT_EQ(WideCharToMultiByte(936, 0, L"\u4E2D\u6587", -1, nullptr, 0, nullptr, nullptr), 5);
    char narrow[5];
    EXPECT_EQ(WideCharToMultiByte(936, 0, L"\u4E2D\u6587", -1, narrow, 5, nullptr, nullptr), 5);
    EXPECT_STREQ(narrow, "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(WideCharToMultiByte(936, 0, L"\u4E2D\u6587", -1, narrow, 4, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "", -1, buffer, 3), 1);  // the NUL alone

    struct Bad {
        UINT cp;
        const char* text;
        int length;
        DWORD error;
    };
    // In order: no text, a length of zero, a negative length other than -1, and an unknown code
    // page.
    const Bad bad[] = {
        {CP_UTF8, nullptr, -1, ERROR_INVALID_PARAMETER},
        {CP_UTF8, "a", 0, ERROR_INVALID_PARAMETER},
        {CP_UTF8, "a", -2, ERROR_INVALID_PARAMETER},
        {12345, "a", -1, ERROR_INVALID_PARAMETER},
    };
    for (const Bad& b : bad) {
        SetLastError(0);
        EXPECT_EQ(MultiByteToWideChar(b.cp, 0, b.text, b.length, buffer, 3), 0);
        EXPECT_EQ(GetLastError(), b.error);
    }
    // UTF-8 accepts no flag but MB_ERR_INVALID_CHARS, so MB_PRECOMPOSED is refused although the
    // text is plain ASCII.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "a", -1, buffer, 3), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_FLAGS);
}

TEST(Win32CodePage, InvalidInputIsReplacedOrRefused) {
    const wchar_t R = 0xFFFD;
    struct Case {
        UINT cp;
        std::string bytes;
        std::wstring expected;
    };
    // The number of replacements matters, not just their presence. A cut but so far valid sequence
    // counts once, so E4 B8 gives one. C0 can never start a character, so C0 AF gives two. After
    // ED only 80 to 9F may follow, so ED A0 80 falls apart into three. A valid byte after a broken
    // sequence, like the z, must not be swallowed.
    const Case cases[] = {
        {CP_UTF8, "\xFF", {R}},
        {CP_UTF8, "a\xC3", {L'a', R}},
        {CP_UTF8, "\xE4\xB8", {R}},            // cut inside one character
        {CP_UTF8, "\xC0\xAF", {R, R}},         // overlong
        {CP_UTF8, "\xED\xA0\x80", {R, R, R}},  // an encoded surrogate
        {CP_UTF8, "\xE4\xB8z\xE6\x96\x87", {R, L'z', 0x6587}},
        {936, "\xD6\xD0\xFF", {0x4E2D, R}},
        {936, "a\x81", {L'a', R}},  // a lead byte at the end
        {950, "\xA4\xA4\xFF", {0x4E2D, R}},
        // An unassigned but well-formed pair is one character: its trail byte is no lead byte.
        {936, "\xA2\xAB\xD6\xD0", {R, 0x4E2D}},
        {936, "\xA2\xABz", {R, L'z'}},
        {950, "\xA3\xFE\xA4\xA4", {R, 0x4E2D}},
        {950, "\x81\x39", {R, L'9'}},  // no Big5 trail byte: the next byte is read again
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToWide(c.cp, c.bytes), c.expected) << c.cp << " " << c.bytes;
        SetLastError(0);
        // The same inputs must fail under the strict flag, and already in the size query, so a
        // caller can test a text without a buffer.
        EXPECT_EQ(
            MultiByteToWideChar(c.cp, MB_ERR_INVALID_CHARS, c.bytes.data(), (int)c.bytes.size(), nullptr, 0),
            0);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_UNICODE_TRANSLATION);
    }

    BOOL used = FALSE;
    EXPECT_EQ(ToNarrow(936, L"a\u0E01b", &used), "a?b");  // a Thai letter has no GBK form
    EXPECT_TRUE(used);
    EXPECT_EQ(ToNarrow(936, L"\u0E01", &used, "*"), "*");
    // Set to TRUE beforehand, so the check passes only if the call itself writes FALSE.
    used = TRUE;
    EXPECT_EQ(ToNarrow(936, L"ab", &used), "ab");
    EXPECT_FALSE(used);

    // A lone surrogate has no UTF-8 form and becomes U+FFFD, the bytes EF BF BD.
    EXPECT_EQ(ToNarrow(CP_UTF8, std::wstring(1, (wchar_t)0xD800)), "\xEF\xBF\xBD");
    // Two surrogates in a row are joined even though wchar_t has 32 bits: 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600, written as one sequence of four bytes.
    EXPECT_EQ(ToNarrow(CP_UTF8, std::wstring{(wchar_t)0xD83D, (wchar_t)0xDE00}), "\xF0\x9F\x98\x80");
    const wchar_t lone[] = {0xDC00, 0};
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, -1, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_UNICODE_TRANSLATION);
    // UTF-8 has no default character to report, so a non-null pointer for it is an error and not
    // ignored.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"a", -1, nullptr, 0, nullptr, &used), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

TEST(Win32CodePage, SimplifiedAndTraditionalChinese) {
    // The language is 0x0804 and the sort order 2 sits above it from bit 16, which gives 0x20804.
    // The calls below use both forms, so the mapping must accept an id with a sort order.
    const LCID prc = MAKELCID(MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED), SORT_CHINESE_PRC);
    EXPECT_EQ(prc, 0x20804u);
    struct Pair {
        const char* simplified;
        const char* traditional;
    };
    const Pair pairs[] = {{"国", "國"}, {"发", "發"}, {"简体", "簡體"}, {"中文 abc", "中文 abc"}};
    for (const Pair& p : pairs) {
        const std::string gbkSimplified = Iconv("CP936", p.simplified);
        const std::string gbkTraditional = Iconv("CP936", p.traditional);
        // With -1 the count includes the NUL: one GBK character needs 2 + 1 = 3 bytes.
        const int needed =
            LCMapStringA(0x0804, LCMAP_TRADITIONAL_CHINESE, gbkSimplified.c_str(), -1, nullptr, 0);
        ASSERT_EQ(needed, (int)gbkTraditional.size() + 1) << p.simplified;
        std::string out(needed, '\0');
        EXPECT_EQ(LCMapStringA(0x0804, LCMAP_TRADITIONAL_CHINESE, gbkSimplified.c_str(), -1, &out[0], needed),
                  needed);
        EXPECT_EQ(out, gbkTraditional + '\0');
        // With an explicit length no NUL is added. The end of out still holds bytes from the first
        // mapping, so only the returned length is compared.
        EXPECT_EQ(LCMapStringA(prc, LCMAP_SIMPLIFIED_CHINESE, gbkTraditional.data(),
                               (int)gbkTraditional.size(), &out[0], needed),
                  (int)gbkSimplified.size());
        EXPECT_EQ(out.substr(0, gbkSimplified.size()), gbkSimplified);
    }
    wchar_t wide[8];
    EXPECT_EQ(LCMapStringW(0x0804, LCMAP_TRADITIONAL_CHINESE, L"\u56FD\u53D1", 2, wide, 8), 2);  // 国发
    EXPECT_EQ(std::wstring(wide, 2), L"\u570B\u767C");                                           // 國發
    char small[2];
    // One character and its NUL need 3 bytes, one more than the buffer has.
    EXPECT_EQ(LCMapStringA(0x0804, LCMAP_TRADITIONAL_CHINESE, "\xB9\xFA", -1, small, 2), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    // The two directions exclude each other, so asking for both is an error in the flags.
    EXPECT_EQ(LCMapStringA(0x0804, LCMAP_TRADITIONAL_CHINESE | LCMAP_SIMPLIFIED_CHINESE, "a", -1, small, 2),
              0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_FLAGS);
    EXPECT_EQ(LCMapStringW(0x0409, LCMAP_UPPERCASE, L"abc", -1, wide, 8), 4);
    EXPECT_EQ(std::wstring(wide), L"ABC");
}

}  // namespace

namespace {

TEST(Win32CodePage, UserDefinedAreasTakePrivateUseCodesBothWays) {
    struct Case {
        UINT cp;
        std::string bytes;
        wchar_t code;
    };
    // The rows are the first and last pairs of each area and the places where the trail byte
    // jumps. In GBK's first area a lead byte covers 94 codes, so AB A1 is E000 + 94 = E05E. In its
    // third area the trail bytes skip 7F, so A1 7E and A1 80 are neighbours, E504 and E505. In
    // Big5 63 low trail bytes come before A1, so FA A1 is E000 + 63 = E03F.
    const Case cases[] = {
        {936, "\xAA\xA1", 0xE000}, {936, "\xAF\xFE", 0xE233}, {936, "\xAB\xA1", 0xE05E},
        {936, "\xF8\xA1", 0xE234}, {936, "\xFE\xFE", 0xE4C5}, {936, "\xA1\x40", 0xE4C6},
        {936, "\xA1\x7E", 0xE504}, {936, "\xA1\x80", 0xE505}, {936, "\xA7\xA0", 0xE765},
        {950, "\xFA\x40", 0xE000}, {950, "\xFA\xA1", 0xE03F}, {950, "\xFE\xFE", 0xE310},
        {950, "\x8E\x40", 0xE311}, {950, "\xA0\xFE", 0xEEB7}, {950, "\x81\x40", 0xEEB8},
        {950, "\x8D\xFE", 0xF6B0}, {950, "\xC6\xA1", 0xF6B1},
    };
    EXPECT_EQ(ToWide(936, "\xAA\xA1\xD6\xD0\xB9\xFA"), (std::wstring{0xE000, 0x4E2D, 0x56FD}));
    for (const Case& c : cases) {
        // The area character and the text after it both survive, and the pair is valid text.
        const std::wstring expected = {c.code, L'a'};
        EXPECT_EQ(ToWide(c.cp, c.bytes + "a"), expected) << c.cp << " " << std::hex << (int)c.code;
        // The strict flag must accept the pair, so these codes count as assigned and not as
        // replaced input.
        EXPECT_EQ(MultiByteToWideChar(c.cp, MB_ERR_INVALID_CHARS, c.bytes.data(), 2, nullptr, 0), 1);
        BOOL used = TRUE;
        EXPECT_EQ(ToNarrow(c.cp, expected, &used), c.bytes + "a") << c.cp << " " << std::hex << (int)c.code;
        EXPECT_FALSE(used);
    }
    // Just past the areas nothing is claimed.
    BOOL used = FALSE;
    // E765 is the last code of GBK's third area, so E766 is the first one without a form.
    EXPECT_EQ(ToNarrow(936, std::wstring(1, (wchar_t)0xE766), &used), "?");
    EXPECT_TRUE(used);
}

// glibc's converters drop the characters U+E0000 to U+E007F without an error. The Win32 call must
// instead write "?" for each and report it, or text would vanish unnoticed.
TEST(Win32CodePage, TagCharactersTakeTheDefaultCharacter) {
    struct Case {
        UINT cp;
        std::wstring text;
        std::string expected;
    };
    const Case cases[] = {
        {936, {(wchar_t)0xE0001, L'a'}, "?a"},
        {936, {(wchar_t)0xE007F}, "?"},
        {950, {L'a', (wchar_t)0xE0041, L'b'}, "a?b"},
        {CP_ACP, {(wchar_t)0xE0000}, "?"},
    };
    for (const Case& c : cases) {
        BOOL used = FALSE;
        EXPECT_EQ(ToNarrow(c.cp, c.text, &used), c.expected) << c.cp;
        EXPECT_TRUE(used) << c.cp;
    }
}

}  // namespace
