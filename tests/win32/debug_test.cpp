/*
 * Checks where debugger and console output ends up: in a sink when one is set, otherwise on
 * stderr, and for debugger output only while KORVANE_DEBUG is set. Sinks, the variable and stderr
 * belong to the whole process, so each case clears what it sets. CaptureStderr swaps the
 * descriptor itself and so catches output that bypasses the C++ streams.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(Win32Debug, DebuggerOutputReachesTheTestSink) {
    std::vector<std::string> seen;
    win32::SetDebugSinkForTesting([&](const std::string& text) { seen.push_back(text); });
    OutputDebugStringA("------Send data begin!(data size:8)\r\n");
    OutputDebugStringW(L"\u65E5\u5FD7");  // 日志
    OutputDebugStringA(nullptr);
    // The sink refers to the local vector, so it must be removed before the test returns. The size
    // of 2 below also shows that the null text produced no entry.
    win32::SetDebugSinkForTesting(nullptr);
    OutputDebugStringA("not seen");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "------Send data begin!(data size:8)\r\n");
    EXPECT_EQ(seen[1], "\xE6\x97\xA5\xE5\xBF\x97");
    EXPECT_FALSE(IsDebuggerPresent());
}

// Runs the calls with stderr sent to a file, and gives what reached it.
template <class Calls>
std::string CaptureStderr(Calls calls) {
    // mkstemp writes the final name into this array, so it cannot be a string constant.
    char name[] = "/tmp/korvane-stderr-XXXXXX";
    const int file = mkstemp(name);
    // Keeps the real stderr open under another number, since dup2 closes the one it replaces.
    const int saved = dup(STDERR_FILENO);
    dup2(file, STDERR_FILENO);
    calls();
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string text(256, '\0');
    // Reads from offset 0 whatever the write position is. At most 256 bytes are returned, so
    // captured text must stay short.
    text.resize(pread(file, &text[0], text.size(), 0));
    close(file);
    unlink(name);
    return text;
}

TEST(Win32Debug, DebuggerOutputGoesToStderrOnlyWhenAskedFor) {
    unsetenv("KORVANE_DEBUG");
    EXPECT_EQ(CaptureStderr([] { OutputDebugStringA("quiet"); }), "");
    setenv("KORVANE_DEBUG", "1", 1);
    EXPECT_EQ(CaptureStderr([] { OutputDebugStringA("loud"); }), "loud");
    unsetenv("KORVANE_DEBUG");
}

TEST(Win32Debug, ConsoleWritesGoToStderr) {
    ASSERT_TRUE(AllocConsole());
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_EQ(CaptureStderr([&] { WriteConsoleA(out, "log line\r\n", 10, &written, nullptr); }),
              "log line\r\n");
    EXPECT_EQ(written, 10u);
    // The count is in characters, not bytes: two characters are written, though they make four
    // bytes in UTF-8.
    EXPECT_EQ(CaptureStderr([&] { WriteConsoleW(out, L"\u65E5x", 2, &written, nullptr); }), "\xE6\x97\xA5x");
    EXPECT_EQ(written, 2u);

    std::string caught;
    win32::SetConsoleSinkForTesting([&](const std::string& text) { caught += text; });
    EXPECT_TRUE(WriteConsoleA(GetStdHandle(STD_ERROR_HANDLE), "abc", 2, &written, nullptr));
    win32::SetConsoleSinkForTesting(nullptr);
    EXPECT_EQ(caught, "ab");

    // Closing a standard handle leaves it usable, and a non-console handle is refused.
    EXPECT_TRUE(CloseHandle(out));
    EXPECT_EQ(GetStdHandle(STD_OUTPUT_HANDLE), out);
    // An event is a valid handle of another kind, so the refusal must rest on the type and not
    // only on the value.
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_FALSE(WriteConsoleA(event, "x", 1, &written, nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    CloseHandle(event);
    EXPECT_EQ(GetStdHandle(12345), INVALID_HANDLE_VALUE);
    EXPECT_TRUE(FreeConsole());
}

}  // namespace
