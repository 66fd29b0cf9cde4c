// The server's small shared routines.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <windows.h>
#include "imageole/ImageOleRoutines.h"

namespace {

// Each row runs one path through all three functions. The folder keeps its closing slash and has
// its backslashes turned into slashes, and the dot in the folder a.b is not taken for the start of
// an extension. A name without a dot, such as plain, comes back whole as its own extension.
TEST(ImageOleRoutines, PathParts) {
    struct Case {
        const wchar_t* path;
        const wchar_t* name;
        const wchar_t* folder;
        const wchar_t* extension;
    } cases[] = {
        {L"C:\\pics\\a.b\\photo.JPG", L"photo.JPG", L"C:/pics/a.b/", L"JPG"},
        {L"/tmp/voice.spx", L"voice.spx", L"/tmp/", L"spx"},
        {L"plain", L"plain", L"", L"plain"},
        {L"", L"", L"", L""},
        {nullptr, L"", L"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vendrel::FileNameOf(c.path), c.name);
        EXPECT_EQ(vendrel::FolderOf(c.path), c.folder);
        EXPECT_EQ(vendrel::ExtensionOf(c.path), c.extension);
    }
}

// The query is cut off before the last slash is looked for; otherwise the second row would give x
// instead of photo.png. Leading dots are dropped, so ...png becomes png, and a name with nothing
// left becomes picture. U+202E reverses the display order, so that row's address would be shown as
// photoexe.jpg.
TEST(ImageOleRoutines, SafeNamesFromAddresses) {
    // Some literals are split after an escape because the c that follows is a hex digit and would
    // be read as part of it.
    struct Case {
        const wchar_t* address;
        const wchar_t* name;
    } cases[] = {
        {L"http://host/pics/photo.png", L"photo.png"},
        {L"http://host/pics/photo.png?size=/../../x#y", L"photo.png"},
        {L"http://host/a/..", L"picture"},
        {L"http://host/a/...png", L"png"},
        {L"http://host/a/.hidden", L"hidden"},
        {L"http://host/a/..\\..\\evil.png", L"evil.png"},
        {L"http://host/a/b\x01\x1f"
         L"c.gif",
         L"bc.gif"},
        {L"http://host/", L"picture"},
        // What an address could carry past the server's earlier private rule.
        {L"http://host/a/photo\x202Egpj.exe", L"photogpj.exe"},
        {L"http://host/a/x\x2066y\x2069z.png", L"xyz.png"},
        {L"http://host/a/b\x85\x9B"
         L"c.gif",
         L"bc.gif"},
        {L"http://host/a/\x7F.gif", L"gif"},
        // Dots inside a name are the name's own.
        {L"http://host/a/my..photo.png", L"my..photo.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vendrel::SafeFileName(c.address), c.name) << c.address;
    }
}

TEST(ImageOleRoutines, LongSafeNamesKeepTheirExtensionWithin255Bytes) {
    // 图 takes three bytes in UTF-8, so the uncut name would need 604 bytes.
    const std::wstring name = vendrel::SafeFileName(L"http://host/" + std::wstring(200, L'图') + L".gif");
    // On a shorter name, size() - 4 would wrap round and substr would throw.
    ASSERT_GE(name.size(), 4u);
    EXPECT_EQ(name.substr(name.size() - 4), L".gif");
    size_t bytes = 0;
    for (wchar_t c : name) {
        bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    }
    EXPECT_LE(bytes, 255u);
    // The longest fit is 83 characters and the extension, 249 + 4 = 253 bytes. Cutting one
    // character more gives 250 and fails here.
    EXPECT_GT(bytes, 250u);
}

// The search goes on after the inserted text; starting again inside it would never finish for a
// replaced by aa.
TEST(ImageOleRoutines, ReplaceAllDoesNotRescanReplacements) {
    EXPECT_EQ(vendrel::ReplaceAll(L"a-b-c", L"-", L"--"), L"a--b--c");
    EXPECT_EQ(vendrel::ReplaceAll(L"aaa", L"a", L"aa"), L"aaaaaa");
    EXPECT_EQ(vendrel::ReplaceAll(L"abc", L"", L"x"), L"abc");
}

TEST(ImageOleRoutines, DigestsConversionsAndGlobalCopies) {
    EXPECT_EQ(vendrel::Md5HexLower("abc", 3), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(vendrel::Md5HexLower("", 0), "d41d8cd98f00b204e9800998ecf8427e");

    // The caller owns the returned array, and the array form of unique_ptr frees it with delete[].
    std::unique_ptr<char[]> utf8(vendrel::WideToUtf8Buffer(L"图片"));
    EXPECT_STREQ(utf8.get(), "\xE5\x9B\xBE\xE7\x89\x87");
    std::unique_ptr<wchar_t[]> wide(vendrel::Utf8ToWideBuffer(utf8.get()));
    EXPECT_STREQ(wide.get(), L"图片");
    std::unique_ptr<wchar_t[]> ansi(vendrel::AnsiToWideBuffer("\xCD\xBC\xC6\xAC"));  // 图片 in GBK
    EXPECT_STREQ(ansi.get(), L"图片");
    EXPECT_EQ(vendrel::WideToUtf8Buffer(nullptr), nullptr);
    EXPECT_EQ(vendrel::Utf8ToWideBuffer(nullptr), nullptr);

    // A length of -1 measures the text up to its terminator: 7 bytes, followed by 4 zero bytes.
    HGLOBAL block = vendrel::CopyToGlobal("sysface", -1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 7u + 4u);
    auto* data = static_cast<const char*>(GlobalLock(block));
    // memcmp looks past the first zero, where a string comparison would stop.
    EXPECT_EQ(std::memcmp(data, "sysface\0\0\0\0", 11), 0);
    GlobalUnlock(block);
    GlobalFree(block);
    EXPECT_EQ(vendrel::CopyToGlobal(nullptr, 3), nullptr);
}

}  // namespace
