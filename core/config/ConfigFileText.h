// Whole-file reads and replacing writes for the small XML files of the program's "Config" folder.
#pragma once

#include <string>

// False when the file cannot be read; text then stays empty.
bool ReadConfigFileText(const std::wstring& path, std::string& text);
// Writes a new file beside the target and renames it over the target, so a second instance of the
// program reading or writing the same file at the same time never sees a half-written one.
bool ReplaceConfigFileText(const std::wstring& path, const std::string& text);
