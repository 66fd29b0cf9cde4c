/*
 * Exercises global memory blocks, the clipboard and drop lists through the Win32 calls a program
 * would make. A helper turns bytes into a movable block; the clipboard tests hand such blocks over
 * and then watch them through their old handles, where a size of 0 is the sign that a block was
 * freed. The clipboard is one shared state, so its fixture resets it around each case. A working
 * sequence is open, empty, set, read and close, and one test leaves the opening out to fix how the
 * calls refuse.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <windows.h>

namespace {

// The size is in bytes, so callers pass sizeof of an array and the terminating null travels along.
// The block is movable because SetClipboardData expects such a handle.
HGLOBAL BlockWith(const void* bytes, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    return block;
}

class Clipboard : public ::testing::Test {
protected:
    void SetUp() override { win32::testing::ResetClipboard(); }
    void TearDown() override { win32::testing::ResetClipboard(); }
};

}  // namespace

TEST(GlobalMemory, MovableAndFixedBlocksAndStaleHandles) {
    HGLOBAL movable = GlobalAlloc(GHND, 10);
    ASSERT_NE(movable, nullptr);
    EXPECT_EQ(GlobalSize(movable), 10u);
    char* data = static_cast<char*>(GlobalLock(movable));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data[9], 0);  // zero-initialised
    EXPECT_EQ(GlobalHandle(data), movable);
    EXPECT_FALSE(GlobalUnlock(movable));  // the last unlock reports "no longer locked"
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));

    // Growing an unlocked block must keep its handle, so holders need no update. The data may
    // move, which is why the earlier pointer is not used again.
    HGLOBAL grown = GlobalReAlloc(movable, 100, GMEM_ZEROINIT);
    EXPECT_EQ(grown, movable);
    EXPECT_EQ(GlobalSize(movable), 100u);

    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 4);
    EXPECT_EQ(GlobalLock(fixed), fixed);  // a fixed block is its own data

    EXPECT_EQ(GlobalFree(movable), nullptr);
    EXPECT_EQ(GlobalFree(fixed), nullptr);
    EXPECT_EQ(GlobalLock(movable), nullptr);  // stale handles are refused, not dereferenced
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // GlobalFree returns null on success and the handle itself on failure, so getting the same
    // value back means the second free was refused.
    EXPECT_EQ(GlobalFree(movable), movable);
}

TEST_F(Clipboard, HoldsTwoFormatsAndEnumeratesThem) {
    UINT html = RegisterClipboardFormatW(L"HTML Format");
    EXPECT_GE(html, 0xC000u);
    // Format names are compared without regard to case, so both spellings share one number.
    EXPECT_EQ(RegisterClipboardFormatW(L"html format"), html);
    EXPECT_NE(RegisterClipboardFormatW(L"Other"), html);

    ASSERT_TRUE(OpenClipboard(NULL));
    ASSERT_TRUE(EmptyClipboard());
    const wchar_t text[] = L"中文";
    const char markup[] = "<b>x</b>";
    EXPECT_NE(SetClipboardData(CF_UNICODETEXT, BlockWith(text, sizeof(text))), nullptr);
    EXPECT_NE(SetClipboardData(html, BlockWith(markup, sizeof(markup))), nullptr);

    std::vector<UINT> formats;
    // Each returned format is the key to the next one; 0 both starts the walk and ends it.
    for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format)) {
        formats.push_back(format);
    }
    // The two formats in the order they were set, then the text forms the clipboard can make.
    ASSERT_GE(formats.size(), 2u);
    EXPECT_EQ(formats[0], CF_UNICODETEXT);
    EXPECT_EQ(formats[1], html);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));

    EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(html))), markup);
    GlobalUnlock(GetClipboardData(html));
    // Text set as one form reads back in the other, in the ANSI code page.
    HANDLE ansi = GetClipboardData(CF_TEXT);
    ASSERT_NE(ansi, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(ansi)), "\xD6\xD0\xCE\xC4");
    GlobalUnlock(ansi);
    EXPECT_TRUE(CloseClipboard());

    wchar_t name[32];
    // The result counts characters without the terminator, 11 here. The spelling is that of the
    // first registration, not the later lower-case one.
    EXPECT_EQ(GetClipboardFormatNameW(html, name, 32), 11);
    EXPECT_STREQ(name, L"HTML Format");
}

TEST_F(Clipboard, OwnsItsDataAndFreesItOnReplaceAndEmpty) {
    ASSERT_TRUE(OpenClipboard(NULL));
    EmptyClipboard();
    const char first[] = "one";
    const char second[] = "two";
    HGLOBAL a = BlockWith(first, sizeof(first));
    HGLOBAL b = BlockWith(second, sizeof(second));
    // A successful call passes ownership to the clipboard, so the test frees neither block itself.
    SetClipboardData(CF_TEXT, a);
    SetClipboardData(CF_TEXT, b);
    EXPECT_EQ(GlobalSize(a), 0u);  // replaced data is freed
    EXPECT_EQ(GetClipboardData(CF_TEXT), b);
    EmptyClipboard();
    EXPECT_EQ(GlobalSize(b), 0u);
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_EQ(CountClipboardFormats(), 0);
    CloseClipboard();
}

TEST_F(Clipboard, CallsNeedTheClipboardOpen) {
    const char bytes[] = "x";
    HGLOBAL block = BlockWith(bytes, sizeof(bytes));
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(CloseClipboard());
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    GlobalFree(block);  // refused data stays the caller's

    DWORD before = GetClipboardSequenceNumber();
    ASSERT_TRUE(OpenClipboard(NULL));
    EmptyClipboard();
    EXPECT_GT(GetClipboardSequenceNumber(), before);
    CloseClipboard();
}

TEST(DragQueryFile, ReadsCountAndNamesOfADropList) {
    // The literal's own null follows the written one, giving the double null that ends a drop
    // list; sizeof covers both.
    const wchar_t names[] = L"/tmp/a.txt\0/tmp/b c.png\0";
    size_t size = sizeof(DROPFILES) + sizeof(names);
    HGLOBAL block = GlobalAlloc(GHND, size);
    auto* header = static_cast<DROPFILES*>(GlobalLock(block));
    // pFiles is the byte offset from the header to the names, which start right behind it.
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names, sizeof(names));
    GlobalUnlock(block);

    HDROP drop = reinterpret_cast<HDROP>(block);
    EXPECT_EQ(DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0), 2u);
    EXPECT_EQ(DragQueryFileW(drop, 1, nullptr, 0), 12u);
    wchar_t buffer[8];
    // Eight places hold seven characters and a terminator, so the 12-character name loses its last
    // five.
    EXPECT_EQ(DragQueryFileW(drop, 1, buffer, 8), 7u);  // cut to the buffer
    EXPECT_STREQ(buffer, L"/tmp/b ");
    EXPECT_EQ(DragQueryFileW(drop, 2, buffer, 8), 0u);
    DragFinish(drop);
}
