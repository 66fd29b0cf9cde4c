// The start-up every picture test needs, a temporary folder, and a memory DC to draw on.
#pragma once

#include "../win32/gdi_canvas.h"
#include "picture_fixtures.h"

#include <gdiplus.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

// GDI+ runs from SetUp to TearDown of each test. Pictures and graphics must be locals of the test
// body, so that they are destroyed before the shutdown.
class GdiplusTest : public ::testing::Test {
protected:
    void SetUp() override {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
        dir_ = picture_fixtures::TempFolder();
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        Gdiplus::GdiplusShutdown(token_);
        std::error_code ignored;
        // The error_code form keeps a failed removal from throwing out of the teardown.
        std::filesystem::remove_all(dir_, ignored);
    }
    std::wstring Path(const std::string& name) const { return picture_fixtures::Wide(dir_ + name); }
    std::string NarrowPath(const std::string& name) const { return dir_ + name; }

    ULONG_PTR token_ = 0;
    std::string dir_;
};

// The encoder identifiers by their list entry's extension pattern.
inline CLSID EncoderFor(const wchar_t* pattern) {
    UINT count = 0, size = 0;
    // The size is in bytes and covers the strings stored behind the entries, so it is more than
    // count times the entry size.
    Gdiplus::GetImageEncodersSize(&count, &size);
    std::vector<BYTE> block(size);
    auto* list = reinterpret_cast<Gdiplus::ImageCodecInfo*>(block.data());
    Gdiplus::GetImageEncoders(count, size, list);
    for (UINT i = 0; i < count; i++)
        if (wcsstr(list[i].FilenameExtension, pattern))
            return list[i].Clsid;
    return CLSID{};
}

// A COLORREF holds red in its lowest byte: shift 0 reads red, 8 green and 16 blue.
inline int Channel(COLORREF c, int shift) {
    return int((c >> shift) & 0xFF);
}
