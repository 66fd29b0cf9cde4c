// Debugger and console output, with hooks through which tests read what was written.
#include "codepage_internal.h"
#include "file_internal.h"
#include "win32/debug.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

constexpr const char* kDebugEnvironmentVariable = "KORVANE_DEBUG";

struct Sinks {
    std::mutex mutex;
    win32::TextSink debug;
    win32::TextSink console;
    std::atomic<bool> debugSinkSet{false};
};

Sinks& TheSinks() {
    static Sinks* sinks = new Sinks;
    return *sinks;
}

void WriteAllToStderr(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += static_cast<size_t>(n);
    }
}

// The sink is called outside the lock, so that it may itself write to the debugger.
void Emit(win32::TextSink Sinks::*which, const std::string& text, bool toStderr) {
    win32::TextSink sink;
    {
        Sinks& sinks = TheSinks();
        std::lock_guard<std::mutex> lock(sinks.mutex);
        sink = sinks.*which;
    }
    if (sink) {
        sink(text);
    } else if (toStderr) {
        WriteAllToStderr(text);
    }
}

void Debug(const std::string& text) {
    Emit(&Sinks::debug, text, std::getenv(kDebugEnvironmentVariable) != nullptr);
}

void Console(const std::string& text) {
    Emit(&Sinks::console, text, true);
}

bool IsStandardHandle(HANDLE handle) {
    for (int fd = 0; fd <= 2; ++fd) {
        if (handle == win32::file::StandardHandle(fd)) {
            return true;
        }
    }
    return false;
}

}  // namespace

namespace win32 {

void SetDebugSinkForTesting(TextSink sink) {
    Sinks& sinks = TheSinks();
    std::lock_guard<std::mutex> lock(sinks.mutex);
    sinks.debugSinkSet = static_cast<bool>(sink);
    sinks.debug = std::move(sink);
}

bool IsDebugOutputListened() {
    // Read once: the variable is set by whoever starts the program, and the query must stay cheap.
    static const bool toStderr = std::getenv(kDebugEnvironmentVariable) != nullptr;
    return toStderr || TheSinks().debugSinkSet.load(std::memory_order_relaxed);
}

void SetConsoleSinkForTesting(TextSink sink) {
    Sinks& sinks = TheSinks();
    std::lock_guard<std::mutex> lock(sinks.mutex);
    sinks.console = std::move(sink);
}

}  // namespace win32

WIN32_API void OutputDebugStringA(LPCSTR lpOutputString) {
    if (lpOutputString != nullptr) {
        Debug(lpOutputString);
    }
}

WIN32_API void OutputDebugStringW(LPCWSTR lpOutputString) {
    if (lpOutputString != nullptr) {
        Debug(win32::text::WideToUtf8(lpOutputString, std::wcslen(lpOutputString)));
    }
}

WIN32_API BOOL IsDebuggerPresent(void) {
    return FALSE;
}

// With no debugger attached a break point would end the program; it is only reported.
WIN32_API void DebugBreak(void) {
    Debug("DebugBreak\n");
}

// The process always has stderr for a console, so allocating one only succeeds.
WIN32_API BOOL AllocConsole(void) {
    return TRUE;
}

WIN32_API BOOL FreeConsole(void) {
    return TRUE;
}

WIN32_API HANDLE GetStdHandle(DWORD nStdHandle) {
    switch (nStdHandle) {
        case STD_INPUT_HANDLE:
            return win32::file::StandardHandle(0);
        case STD_OUTPUT_HANDLE:
            return win32::file::StandardHandle(1);
        case STD_ERROR_HANDLE:
            return win32::file::StandardHandle(2);
        default:
            SetLastError(ERROR_INVALID_HANDLE);
            return INVALID_HANDLE_VALUE;
    }
}

// Both console writes: the checks, then the text as the sink or stderr takes it.
static BOOL WriteConsoleText(HANDLE handle, const void* buffer, DWORD count, LPDWORD written,
                             std::string (*text)(const void*, DWORD)) {
    if (written != nullptr) {
        *written = 0;
    }
    if (!IsStandardHandle(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (buffer == nullptr && count > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Console(text(buffer, count));
    if (written != nullptr) {
        *written = count;
    }
    return TRUE;
}

WIN32_API BOOL WriteConsoleA(HANDLE hConsoleOutput, const VOID* lpBuffer, DWORD nNumberOfCharsToWrite,
                             LPDWORD lpNumberOfCharsWritten, LPVOID) {
    return WriteConsoleText(
        hConsoleOutput, lpBuffer, nNumberOfCharsToWrite, lpNumberOfCharsWritten,
        [](const void* buffer, DWORD count) { return std::string(static_cast<const char*>(buffer), count); });
}

WIN32_API BOOL WriteConsoleW(HANDLE hConsoleOutput, const VOID* lpBuffer, DWORD nNumberOfCharsToWrite,
                             LPDWORD lpNumberOfCharsWritten, LPVOID) {
    return WriteConsoleText(hConsoleOutput, lpBuffer, nNumberOfCharsToWrite, lpNumberOfCharsWritten,
                            [](const void* buffer, DWORD count) {
                                return win32::text::WideToUtf8(static_cast<const wchar_t*>(buffer), count);
                            });
}
