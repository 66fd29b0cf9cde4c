/*
 * Checks the MD5 and Base64 helpers against known answers and against each other. Md5HexUpper is
 * compared with fixed digests and with the same text fed through Md5Init, Md5Update and Md5Final,
 * whose raw digest HexOf turns into matching text. Md5HexUpper returns a pointer into one shared
 * buffer, so a result has to be compared or copied before the next call. Base64 is tested in both
 * directions on well-formed data, and in decoding alone on text that breaks off early.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/Base64.h"
#include "foundation/Md5.h"

namespace {

// Reads exactly 16 bytes and writes the high half of each first, so 0xD4 becomes "D4".
std::string HexOf(const unsigned char* digest) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (int i = 0; i < 16; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 15];
    }
    return text;
}

struct Md5Case {
    std::string input;
    const char* digest;
};

TEST(Md5, MatchesTheReferenceSuite) {
    const Md5Case cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const Md5Case& c : cases) {
        EXPECT_STREQ(Md5HexUpper(c.input.c_str()), c.digest) << '"' << c.input << '"';
    }
}

// 55 bytes pad within the last block, 56 and 64 need a block of their own for the length.
TEST(Md5, PaddingBoundariesAgreeWithByteByByteUpdates) {
    // Padding adds one marker byte and an 8-byte length: 55 + 9 = 64 fills one block exactly, and
    // 56 + 9 = 65 spills into a second. 119 and 120 are the same edge one block later.
    for (size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u}) {
        std::string text(length, 'x');
        std::string whole = Md5HexUpper(text.c_str());

        MD5_CTX context;
        Md5Init(&context);
        // Single-byte updates make the context carry a partly filled block from call to call.
        for (char c : text) {
            Md5Update(&context, &c, 1);
        }
        unsigned char digest[16];
        Md5Final(digest, &context);
        EXPECT_EQ(HexOf(digest), whole) << length;

        // Md5Final leaves the context all zero, so it needs Md5Init again before another digest.
        const unsigned char zero[sizeof(MD5_CTX)] = {0};
        EXPECT_EQ(std::memcmp(&context, zero, sizeof(context)), 0) << "context must be wiped";
    }
    EXPECT_STREQ(Md5HexUpper(std::string(56, 'a').c_str()), "3B0C8AC703F828B04C6C197006D17218");
    EXPECT_STREQ(Md5HexUpper(std::string(64, 'a').c_str()), "014842D480B571495A4A0363793F7367");
}

TEST(Md5, TextIsOneSharedBufferOfUpperCaseHex) {
    const char* first = Md5HexUpper("password");
    // Checked before the second call, because that call overwrites the text `first` points to.
    EXPECT_STREQ(first, "5F4DCC3B5AA765D61D8327DEB882CF99");
    const char* second = Md5HexUpper("123456");
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "E10ADC3949BA59ABBE56E057F20F883E");
    EXPECT_EQ(std::strspn(first, "0123456789ABCDEF"), 32u);
    EXPECT_EQ(std::strlen(first), 32u);
}

TEST(Md5, DigestsUtf8BytesAsTheyAre) {
    // The digest is over the UTF-8 bytes of the text, as the server computes it.
    EXPECT_STREQ(Md5HexUpper("\xE4\xB8\xAD\xE6\x96\x87"), "A7BAC2239FCDCB3A067903D8077C4A07");
}

struct Base64Case {
    std::string data;
    std::string text;
};

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    const Base64Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const Base64Case& c : cases) {
        EXPECT_EQ(Base64Encode(c.data.data(), static_cast<int>(c.data.size())), c.text) << c.data;
        EXPECT_EQ(Base64Decode(c.text), c.data) << c.text;
    }
}

TEST(Base64, RoundTripsEveryByteValueOnOneLine) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) {
        bytes += static_cast<char>(i);
    }
    // The explicit length keeps the two zero bytes; without it the literal would count as empty.
    bytes += std::string("\0\0", 2);
    std::string text = Base64Encode(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    // 258 bytes are 86 full groups of three, giving 344 characters without padding. That is well
    // past the 76 at which MIME encoders break lines.
    EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
    EXPECT_EQ(Base64Decode(text), bytes);
    // The bits split into 62, 63 and 60, which covers the alphabet's last two characters, '+' and
    // '/'.
    EXPECT_EQ(Base64Encode("\xFB\xFF", 2), "+/8=");
}

// What precedes the stop is decoded as if it were the whole text: "Zm8" holds 18 bits, giving the
// two bytes of "fo" with 2 bits dropped, and the "Zm9v" after the '=' is ignored.
TEST(Base64, DecodingStopsAtTheFirstCharacterOutsideTheAlphabet) {
    const Base64Case cases[] = {
        {"foo", "Zm9v\r\nYmFy"},  // a line break ends the data
        {"foo", "Zm9v YmFy"},
        {"foo", "Zm9v=YmFy"},
        {"fo", "Zm8=Zm9v"},
        {"foo", "Zm9vY"},  // a lone last character carries no whole byte
        {"", "-_"},        // the URL-safe alphabet is not this one
    };
    for (const Base64Case& c : cases) {
        EXPECT_EQ(Base64Decode(c.text), c.data) << c.text;
    }
}

}  // namespace
