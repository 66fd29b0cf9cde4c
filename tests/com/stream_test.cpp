// Memory streams over global blocks, as the picture loader and the clipboard use them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "com.h"
#include "win32/clipboard.h"

namespace {

// Tests streams and byte arrays that keep their data in a global memory block: growing, seeking,
// cloning, copying, and who frees the block. This helper reads from the current position to the
// end, so callers move the position first when they want the whole content. It reads in pieces of
// 7 bytes, which makes longer texts take several calls. It stops at a failed read or at one that
// gives nothing.
std::string ReadAll(IStream* stream) {
    std::string out;
    char buffer[7];
    ULONG got = 0;
    while (SUCCEEDED(stream->Read(buffer, sizeof(buffer), &got)) && got > 0) {
        out.append(buffer, got);
    }
    return out;
}

// Moves the position and checks where it landed. A failed ASSERT leaves only this helper, so the
// calling test goes on.
void SeekTo(IStream* stream, LONGLONG where, DWORD origin, ULONGLONG expected) {
    LARGE_INTEGER move;
    move.QuadPart = where;
    ULARGE_INTEGER now;
    ASSERT_EQ(stream->Seek(move, origin, &now), S_OK);
    EXPECT_EQ(now.QuadPart, expected);
}

TEST(HGlobalStream, WritesGrowTheBlockAndReadBackFromTheStart) {
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    const std::string text = "picture bytes that are longer than one read chunk";
    ULONG written = 0;
    ASSERT_EQ(stream->Write(text.data(), static_cast<ULONG>(text.size()), &written), S_OK);
    EXPECT_EQ(written, text.size());
    // Writing left the position at the end, where a read would give nothing.
    SeekTo(stream, 0, STREAM_SEEK_SET, 0);
    // The text is 49 bytes: seven full reads of 7, then an eighth that returns 0 and ends the
    // loop.
    EXPECT_EQ(ReadAll(stream), text);

    STATSTG stat;
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, text.size());
    EXPECT_EQ(stat.type, static_cast<DWORD>(STGTY_STREAM));

    HGLOBAL block = nullptr;
    ASSERT_EQ(GetHGlobalFromStream(stream, &block), S_OK);
    // The block may be larger than the data; the exact length comes from Stat above.
    ASSERT_GE(GlobalSize(block), text.size());
    auto* data = static_cast<const char*>(GlobalLock(block));
    EXPECT_EQ(std::string(data, text.size()), text);
    GlobalUnlock(block);
    EXPECT_EQ(stream->Release(), 0u);
}

TEST(HGlobalStream, ReadsACallersBlockAndLeavesItWhenAsked) {
    const char bytes[] = "GIF89a";
    // Six bytes leave out the array's terminating zero, so the stream holds just the picture's
    // letters.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 6);
    std::memcpy(GlobalLock(block), bytes, 6);
    GlobalUnlock(block);
    IStream* stream = nullptr;
    // FALSE leaves the block with the caller, who frees it after both streams are gone.
    ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, &stream), S_OK);
    EXPECT_EQ(ReadAll(stream), "GIF89a");

    // Seeking past the end is allowed; reading there gives nothing; a negative position is refused.
    SeekTo(stream, 10, STREAM_SEEK_END, 16);
    EXPECT_EQ(ReadAll(stream), "");
    LARGE_INTEGER back;
    // The position is 16 here, so moving back 100 would land at -84.
    back.QuadPart = -100;
    EXPECT_EQ(stream->Seek(back, STREAM_SEEK_CUR, nullptr), STG_E_INVALIDFUNCTION);

    // A clone shares the data but keeps its own position.
    SeekTo(stream, 3, STREAM_SEEK_SET, 3);
    IStream* clone = nullptr;
    ASSERT_EQ(stream->Clone(&clone), S_OK);
    EXPECT_EQ(ReadAll(clone), "89a");
    // Reading the clone to its end did not move this stream, which still starts at 3.
    EXPECT_EQ(ReadAll(stream), "89a");
    stream->Release();
    clone->Release();
    EXPECT_EQ(GlobalSize(block), 6u);  // still alive: the caller owns it
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(HGlobalStream, SetSizeAndCopyTo) {
    IStream* source = nullptr;
    IStream* target = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &source), S_OK);
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &target), S_OK);
    source->Write("abcdef", 6, nullptr);
    ULARGE_INTEGER size;
    size.QuadPart = 4;
    // Cuts the six written bytes to "abcd".
    ASSERT_EQ(source->SetSize(size), S_OK);
    SeekTo(source, 0, STREAM_SEEK_SET, 0);
    ULARGE_INTEGER all, read, written;
    // Asks for more than there is; the copy ends at the source's end after 4 bytes and still
    // succeeds.
    all.QuadPart = 100;
    ASSERT_EQ(source->CopyTo(target, all, &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, 4u);
    EXPECT_EQ(written.QuadPart, 4u);
    // The copy moved the target's position to 4, so it is set back before reading.
    SeekTo(target, 0, STREAM_SEEK_SET, 0);
    EXPECT_EQ(ReadAll(target), "abcd");
    source->Release();
    target->Release();
}

TEST(HGlobalStream, NullArgumentsAreRefused) {
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, nullptr), E_INVALIDARG);
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    EXPECT_EQ(stream->Read(nullptr, 4, nullptr), STG_E_INVALIDPOINTER);
    EXPECT_EQ(stream->Write(nullptr, 4, nullptr), STG_E_INVALIDPOINTER);
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(stream->QueryInterface(IID_IDataObject, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    ISequentialStream* sequential = nullptr;
    ASSERT_EQ(stream->QueryInterface(IID_ISequentialStream, reinterpret_cast<void**>(&sequential)), S_OK);
    // The answered interface carries a reference of its own, which must be dropped for the last
    // Release to return 0.
    sequential->Release();
    EXPECT_EQ(stream->Release(), 0u);
}

TEST(HGlobalLockBytes, ReadsAndWritesAtOffsets) {
    ILockBytes* bytes = nullptr;
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes), S_OK);
    ULARGE_INTEGER at;
    at.QuadPart = 4;
    ULONG n = 0;
    // Writing at offset 4 of an empty array leaves a gap of four zero bytes, so the length becomes
    // 4 + 2 = 6.
    ASSERT_EQ(bytes->WriteAt(at, "xy", 2, &n), S_OK);
    char buffer[8] = {};
    at.QuadPart = 0;
    // Asking for 8 bytes when 6 exist is no error; the count tells how many came.
    ASSERT_EQ(bytes->ReadAt(at, buffer, 8, &n), S_OK);
    EXPECT_EQ(n, 6u);
    // Compared as raw bytes, because a text comparison would stop at the first zero.
    EXPECT_EQ(std::memcmp(buffer, "\0\0\0\0xy", 6), 0);
    bytes->Release();
}

}  // namespace
