// Sound playback: PlaySoundW. Every call is recorded for tests; a presenter may install a player
// that really plays the file (headless nothing is played).
#pragma once

#include <string>
#include <vector>

#include "win32/types.h"

#ifndef WIN32_CXX_API
#define WIN32_CXX_API __attribute__((visibility("default")))
#endif

#define SND_SYNC 0x0000u
#define SND_ASYNC 0x0001u
#define SND_NODEFAULT 0x0002u
#define SND_MEMORY 0x0004u
#define SND_LOOP 0x0008u
#define SND_NOSTOP 0x0010u
#define SND_NOWAIT 0x00002000u
#define SND_ALIAS 0x00010000u
#define SND_ALIAS_ID 0x00110000u
#define SND_FILENAME 0x00020000u
#define SND_RESOURCE 0x00040004u
#define SND_PURGE 0x0040u
#define SND_APPLICATION 0x0080u

// Files only (SND_FILENAME, or a name without SND_ALIAS); FALSE when the file is missing.
// A NULL sound stops what plays.
WIN32_API BOOL PlaySoundW(LPCWSTR pszSound, HMODULE hmod, DWORD fdwSound);

// The presenter's player: called with the resolved file path ('/' separators) and the flags.
typedef void (*SoundPlayerProc)(const wchar_t* path, DWORD flags);
WIN32_API void SoundSetPlayer(SoundPlayerProc player);

namespace win32 {
namespace testing {

struct PlayedSound {
    std::wstring sound;  // as the caller gave it
    DWORD flags;
    bool played;  // false when the file was missing or the request unsupported
};

WIN32_CXX_API std::vector<PlayedSound> PlayedSounds();
WIN32_CXX_API void ClearPlayedSounds();

}  // namespace testing
}  // namespace win32

// Earlier name of the same test API.
namespace win32test = win32::testing;
