// CoCreateGuid from the system's random source.
#include <sys/random.h>

#include <cerrno>

#include "win32/guid.h"

// Fills a GUID with 16 random bytes, building the integer fields high byte first; the caller's
// structure is written only after every byte has arrived, so a failure leaves it untouched.
HRESULT CoCreateGuid(GUID* pguid) {
    if (!pguid) {
        return E_POINTER;
    }
    unsigned char bytes[sizeof(GUID)];
    size_t filled = 0;
    while (filled < sizeof(bytes)) {
        ssize_t got = getrandom(bytes + filled, sizeof(bytes) - filled, 0);
        if (got < 0) {
            // A signal interrupted the call before it delivered anything, so the same remainder is
            // requested again.
            if (errno == EINTR) {
                continue;
            }
            return E_FAIL;
        }
        filled += static_cast<size_t>(got);
    }
    pguid->Data1 = static_cast<DWORD>(bytes[0]) << 24 | static_cast<DWORD>(bytes[1]) << 16 |
                   static_cast<DWORD>(bytes[2]) << 8 | bytes[3];
    pguid->Data2 = static_cast<WORD>(bytes[4] << 8 | bytes[5]);
    // Version 4 (random) and the standard variant, as the system's own generator marks them.
    pguid->Data3 = static_cast<WORD>(((bytes[6] & 0x0F) | 0x40) << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i) {
        pguid->Data4[i] = bytes[8 + i];
    }
    // Forces the top two bits to 10 and keeps the rest: 0xFF becomes 0xBF.
    pguid->Data4[0] = static_cast<BYTE>((pguid->Data4[0] & 0x3F) | 0x80);
    return S_OK;
}
