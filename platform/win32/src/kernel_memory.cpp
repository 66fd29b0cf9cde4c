// IsBadReadPtr and IsBadWritePtr, judged from the process's memory map instead of by touching the memory.
#include "win32/kernel.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <string>

namespace {

// Returns an empty text if the map cannot be opened, and then every non-empty range is judged bad.
std::string ReadMemoryMap() {
    std::string text;
    int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return text;
    }
    char chunk[8192];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        // A read interrupted by a signal is repeated; any other error ends the text where it
        // stands.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        text.append(chunk, static_cast<size_t>(n));
    }
    close(fd);
    return text;
}

// Whether [start, start + size) lies in consecutive mappings that all carry the permission ('r' or 'w').
bool RangeHasPermission(uintptr_t start, uintptr_t size, char permission) {
    // Comes before the null test, so an empty range is accepted at any address.
    if (size == 0) {
        return true;
    }
    // The sum is smaller than the start only if the range wraps past the top of the address space.
    if (start == 0 || start + size < start) {
        return false;
    }
    const uintptr_t end = start + size;
    uintptr_t covered = start;
    const std::string map = ReadMemoryMap();
    size_t line = 0;
    while (line < map.size()) {
        size_t next = map.find('\n', line);
        if (next == std::string::npos) {
            next = map.size();
        }
        uintptr_t low = 0;
        uintptr_t high = 0;
        char perms[5] = {};
        // The kernel lists mappings by rising address, so one pass is enough. For 0x1800 to
        // 0x3800, a mapping 0x1000-0x2000 moves covered to 0x2000 and 0x2000-0x4000 completes it.
        // At a gap no later line contains covered, and the result is false.
        if (std::sscanf(map.c_str() + line, "%" SCNxPTR "-%" SCNxPTR " %4s", &low, &high, perms) == 3 &&
            low <= covered && covered < high) {
            const bool allowed = permission == 'r' ? perms[0] == 'r' : perms[1] == 'w';
            if (!allowed) {
                return false;
            }
            covered = high;
            if (covered >= end) {
                return true;
            }
        }
        line = next + 1;
    }
    return false;
}

}  // namespace

WIN32_API BOOL IsBadReadPtr(const void* lp, UINT_PTR ucb) {
    return RangeHasPermission(reinterpret_cast<uintptr_t>(lp), ucb, 'r') ? FALSE : TRUE;
}

WIN32_API BOOL IsBadWritePtr(LPVOID lp, UINT_PTR ucb) {
    return RangeHasPermission(reinterpret_cast<uintptr_t>(lp), ucb, 'w') ? FALSE : TRUE;
}
