// Shortcuts to the program. On this system a shortcut is a desktop entry file, and starting with the
// session is an entry in the user's autostart folder ($XDG_CONFIG_HOME/autostart, ~/.config by default).
#pragma once

#include <string>

// Writes a desktop entry that starts `target` at `linkPath` (a ".lnk" ending becomes ".desktop").
// False when the entry cannot be written.
bool CreateShortcut(const std::wstring& target, const std::wstring& linkPath);

// Adds or removes the autostart entry of the running program, named after the program file. True
// when the entry is present (enable) or absent (disable) afterwards.
bool SetAutoStartShortcut(bool enable);

// The autostart entry's path for the running program.
std::string AutoStartEntryPath();
