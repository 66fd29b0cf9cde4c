// Debugger and console output: OutputDebugString, AllocConsole, WriteConsoleA.
//
// Debugger output goes to stderr when the environment variable KORVANE_DEBUG is set, else nowhere. The
// console is the process's stderr. Tests can catch either through the hooks at the end.
#pragma once

#include "win32/types.h"

#include <functional>
#include <string>

#define STD_INPUT_HANDLE ((DWORD)-10)
#define STD_OUTPUT_HANDLE ((DWORD)-11)
#define STD_ERROR_HANDLE ((DWORD)-12)

WIN32_API void OutputDebugStringA(LPCSTR lpOutputString);
// Wide text reaches the sink as UTF-8.
WIN32_API void OutputDebugStringW(LPCWSTR lpOutputString);
WIN32_API BOOL IsDebuggerPresent(void);
WIN32_API void DebugBreak(void);

WIN32_API BOOL AllocConsole(void);
WIN32_API BOOL FreeConsole(void);
// The standard handles are file handles for file descriptors 0, 1 and 2; closing them does nothing.
WIN32_API HANDLE GetStdHandle(DWORD nStdHandle);
// Writes to stderr whichever standard handle is given. WriteConsoleW counts characters and writes UTF-8.
WIN32_API BOOL WriteConsoleA(HANDLE hConsoleOutput, const VOID* lpBuffer, DWORD nNumberOfCharsToWrite,
                             LPDWORD lpNumberOfCharsWritten, LPVOID lpReserved);
WIN32_API BOOL WriteConsoleW(HANDLE hConsoleOutput, const VOID* lpBuffer, DWORD nNumberOfCharsToWrite,
                             LPDWORD lpNumberOfCharsWritten, LPVOID lpReserved);

#define OutputDebugString OutputDebugStringW
#define WriteConsole WriteConsoleW

namespace win32 {
using TextSink = std::function<void(const std::string&)>;
// While set, every OutputDebugString text goes to the sink instead (one call per text); an empty function
// restores the normal output.
__attribute__((visibility("default"))) void SetDebugSinkForTesting(TextSink sink);
// The same for console writes.
__attribute__((visibility("default"))) void SetConsoleSinkForTesting(TextSink sink);
// True when debugger output would reach anyone: a test sink, or stderr because KORVANE_DEBUG was set
// when the program started. Cheap enough to ask before every trace line.
__attribute__((visibility("default"))) bool IsDebugOutputListened();
}  // namespace win32
