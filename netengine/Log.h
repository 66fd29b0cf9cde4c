// The engine's trace log: formatted 8-bit lines to the debugger output, the console and/or a file, each
// write whole under one lock, with a date line before the first message of every new second.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <cstdint>

namespace netcommon {

class Log {
public:
    enum Output { kDebugger = 1, kFile = 2, kConsole = 4 };
    // Longest formatted message; longer output is cut.
    static constexpr int kMaxMessageChars = 1022;

    Log(int flags, int level, const char* fileName, bool append);
    virtual ~Log();

    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void SetLevel(int newLevel);
    void SetFlags(int flags);
    void OpenFile(const char* path, bool append);
    void CloseFile();
    void Write(const char* text);
    void Print(const char* format, va_list args);

    int GetLevel() const { return level; }

    // Whether a text written now would reach any output; read without the lock.
    bool HasReceiver() const;

private:
    std::atomic<bool> fileOn;
    std::atomic<bool> debuggerOn;
    std::atomic<bool> consoleOn;
    int level;
    std::atomic<int> file;  // descriptor, -1 while none is open
    CRITICAL_SECTION lock;
    int64_t lastTime;
};

void LogPrintf(Log* log, const char* format, ...) __attribute__((format(printf, 2, 3)));
void LogLevelPrintf(Log* log, int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The running executable's folder with its trailing separator; false when it cannot be read.
bool GetModuleFolder(char* buffer, int size);

// The library's one log: debugger output only, level 1, no file.
Log* GetNetLog();

}  // namespace netcommon
