/*
 * Checks that the basic Windows types have their Windows widths, that the packing macros place and
 * sign values correctly, and that the last error belongs to one thread.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

TEST(Win32Types, WidthsFollowWindows) {
    // A 64-bit Linux long has 8 bytes, so LONG and DWORD cannot simply be long.
    static_assert(sizeof(LONG) == 4 && sizeof(DWORD) == 4 && sizeof(UINT) == 4 && sizeof(WORD) == 2);
    static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*));
    static_assert(sizeof(LRESULT) == sizeof(void*));
    EXPECT_EQ(MAKELONG(0x1234, 0xABCD), (LONG)0xABCD1234);
    EXPECT_EQ(LOWORD(0xABCD1234u), 0x1234);
    EXPECT_EQ(HIWORD(0xABCD1234u), 0xABCD);
    // -5 is stored as the 16-bit value 0xFFFB and must be sign-extended, not read as 65531.
    EXPECT_EQ(GET_X_LPARAM(MAKELPARAM(-5, 7)), -5);
    EXPECT_EQ(GET_Y_LPARAM(MAKELPARAM(-5, 7)), 7);
    // Red sits in the lowest byte: 1 + (2 << 8) + (3 << 16) = 0x030201.
    EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
    EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
}

TEST(Win32Types, LastErrorIsPerThread) {
    SetLastError(ERROR_INVALID_HANDLE);
    // Starts non-zero so that the 0 must come from the new thread.
    DWORD other = 1;
    std::thread([&] { other = GetLastError(); }).join();
    EXPECT_EQ(other, ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}
