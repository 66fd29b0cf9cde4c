/*
 * Formats trace messages and hands them to whichever outputs are switched on: debugger, console or
 * file. LogPrintf and LogLevelPrintf both go through Print, which drops the message if HasReceiver
 * finds no output, writes a date line when the second has changed, and passes the text to Write.
 * The output switches and the descriptor are atomic because HasReceiver reads them without the
 * lock; Write and CloseFile take the lock, so a descriptor is not closed in the middle of a write.
 */
#include "netengine/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace netcommon {

namespace {

constexpr const char* kGlobalLogFileName = "Quorim.log";
constexpr int kMaxPathChars = 260;

// The 24-character date text: "Www Mmm dd hh:mm:ss yyyy", English abbreviations whatever the locale.
void FormatDateLine(int64_t seconds, char* out, size_t size) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    time_t t = static_cast<time_t>(seconds);
    struct tm local;
    localtime_r(&t, &local);
    // The day always takes three places and the times two, so day 5 at 9 o'clock gives "  5 09:"
    // and the text stays 24 characters long for a four-digit year.
    std::snprintf(out, size, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\r\n", kDays[local.tm_wday % 7],
                  kMonths[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  local.tm_year + 1900);
}

}  // namespace

Log::Log(int flags, int level, const char* fileName, bool append)
    : fileOn(false), debuggerOn(false), consoleOn(false), level(0), file(-1), lastTime(0) {
    InitializeCriticalSection(&lock);
    SetLevel(level);
    SetFlags(flags);
    // A file name alone opens nothing: without kFile in the flags it is ignored.
    if ((flags & kFile) != 0 && fileName != nullptr) {
        char folder[kMaxPathChars];
        if (GetModuleFolder(folder, sizeof folder)) {
            std::string path = std::string(folder) + fileName;
            // A longer path leaves fileOn true with file at -1, which Write and HasReceiver treat
            // as no file output.
            if (path.size() < kMaxPathChars) {
                OpenFile(path.c_str(), append);
            }
        }
    }
}

Log::~Log() {
    CloseFile();
    DeleteCriticalSection(&lock);
}

void Log::SetLevel(int newLevel) {
    level = newLevel;
}

void Log::SetFlags(int flags) {
    debuggerOn = (flags & kDebugger) != 0;
    if ((flags & kFile) != 0) {
        // Only allows file output; OpenFile must still supply a descriptor.
        fileOn = true;
    } else {
        CloseFile();
        fileOn = false;
    }
    if ((flags & kConsole) != 0) {
        if (!consoleOn) {
            AllocConsole();
        }
        consoleOn = true;
    } else {
        consoleOn = false;
    }
}

void Log::OpenFile(const char* path, bool append) {
    if (path == nullptr) {
        return;
    }
    CloseFile();
    fileOn = true;
    // A fresh log keeps one earlier generation: "Quorim.log" becomes "Quorim.log.bak", replacing
    // the older backup. On a first run both calls fail, which does no harm.
    if (!append) {
        std::string backup = std::string(path) + ".bak";
        unlink(backup.c_str());
        rename(path, backup.c_str());
    }
    int fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0600);
    if (fd < 0) {
        // The debugger output is switched on so that the error message below has somewhere to go.
        debuggerOn = true;
        fileOn = false;
        LogLevelPrintf(this, 0, "Error opening log file %s\n", path);
        return;
    }
    EnterCriticalSection(&lock);
    file = fd;
    LeaveCriticalSection(&lock);
}

void Log::CloseFile() {
    EnterCriticalSection(&lock);
    if (file >= 0) {
        close(file);
        file = -1;
    }
    LeaveCriticalSection(&lock);
}

void Log::Write(const char* text) {
    if (text == nullptr) {
        return;
    }
    size_t size = std::strlen(text);
    EnterCriticalSection(&lock);
    if (debuggerOn) {
        OutputDebugStringA(text);
    }
    if (consoleOn) {
        DWORD written = 0;
        WriteConsoleA(GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(size), &written, nullptr);
    }
    if (fileOn && file >= 0) {
        const char* rest = text;
        size_t left = size;
        while (left > 0) {
            ssize_t written = write(file, rest, left);
            // An error or a zero count gives up the rest of this text, so a full disk cannot keep
            // the loop running with the lock held.
            if (written <= 0) {
                break;
            }
            rest += written;
            left -= static_cast<size_t>(written);
        }
    }
    LeaveCriticalSection(&lock);
}

bool Log::HasReceiver() const {
    return consoleOn || (fileOn && file >= 0) || (debuggerOn && win32::IsDebugOutputListened());
}

void Log::Print(const char* format, va_list args) {
    // Every frame sent and received is traced: with nobody to read the text, neither the clock nor
    // the formatting is worth a thing.
    if (!HasReceiver()) {
        return;
    }
    int64_t now = win32::clock::Now();
    EnterCriticalSection(&lock);
    // lastTime starts at 0, so the first message gets a date line too.
    if (now != lastTime) {
        lastTime = now;
        char dateLine[64];
        FormatDateLine(now, dateLine, sizeof dateLine);
        // Write enters the same lock again, which a critical section allows to the thread that
        // owns it.
        Write(dateLine);
    }
    LeaveCriticalSection(&lock);

    // Formatted on this thread's stack outside the lock, so text from another thread can come
    // between the date line and the message.
    char message[kMaxMessageChars + 1];
    std::vsnprintf(message, sizeof message, format, args);
    Write(message);
}

void LogPrintf(Log* log, const char* format, ...) {
    if (log == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    log->Print(format, args);
    va_end(args);
}

void LogLevelPrintf(Log* log, int level, const char* format, ...) {
    // Lower levels matter more: at log level 1, messages of level 0 and 1 pass and level 2 is
    // dropped.
    if (log == nullptr || level > log->GetLevel()) {
        return;
    }
    va_list args;
    va_start(args, format);
    log->Print(format, args);
    va_end(args);
}

bool GetModuleFolder(char* buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        return false;
    }
    char path[4096];
    // readlink adds no terminating zero, so one byte is kept free for it.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        return false;
    }
    path[n] = '\0';
    char* slash = std::strrchr(path, '/');
    if (slash == nullptr) {
        return false;
    }
    // Cuts just after the last slash: "/opt/app/run" becomes "/opt/app/", whose 9 characters need
    // a buffer of at least 10.
    slash[1] = '\0';
    if (static_cast<int>(std::strlen(path)) >= size) {
        return false;
    }
    std::strcpy(buffer, path);
    return true;
}

Log* GetNetLog() {
    // Built on first use so that it exists before any of the library's code logs, and lives until
    // the library is unloaded.
    static Log log(Log::kDebugger, 1, kGlobalLogFileName, false);
    return &log;
}

}  // namespace netcommon
