// PlaySoundW: recorded for tests, handed to the presenter's player when one is installed.
#include <mutex>
#include <string>
#include <vector>

#include "win32/sound.h"

#include "shell_paths.h"

namespace {

std::mutex g_mutex;
std::vector<win32::testing::PlayedSound> g_played;
SoundPlayerProc g_player = nullptr;

}  // namespace

BOOL PlaySoundW(LPCWSTR pszSound, HMODULE /*hmod*/, DWORD fdwSound) {
    if (!pszSound) {
        // Stopping always succeeds; there is nothing playing headless.
        std::lock_guard<std::mutex> lock(g_mutex);
        g_played.push_back({L"", fdwSound, true});
        return TRUE;
    }
    std::wstring sound = pszSound;
    // With no kind flag at all the name counts as a file, so SND_ASYNC alone still looks for one.
    // An alias, resource or memory request without SND_FILENAME is recorded but not played.
    bool fileRequest =
        (fdwSound & SND_FILENAME) || !(fdwSound & (SND_ALIAS | SND_ALIAS_ID | SND_RESOURCE | SND_MEMORY));
    std::wstring path = sound;
    for (wchar_t& ch : path) {
        if (ch == L'\\') {
            ch = L'/';
        }
    }
    bool played = fileRequest && shell_paths::IsRegularFile(shell_paths::ToUtf8Path(path));
    SoundPlayerProc player = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // The record keeps the caller's spelling, while the player gets the copy with forward
        // slashes.
        g_played.push_back({sound, fdwSound, played});
        player = g_player;
    }
    // The player runs after the lock is released: g_mutex is not recursive, so a player that calls
    // PlaySoundW or SoundSetPlayer would otherwise deadlock.
    if (played && player) {
        player(path.c_str(), fdwSound);
    }
    return played ? TRUE : FALSE;
}

void SoundSetPlayer(SoundPlayerProc player) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_player = player;
}

namespace win32 {
namespace testing {

std::vector<PlayedSound> PlayedSounds() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Returns a copy, so the caller can walk it while other threads go on recording.
    return g_played;
}

void ClearPlayedSounds() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_played.clear();
}

}  // namespace testing
}  // namespace win32
