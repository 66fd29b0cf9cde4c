// Path and text helpers shared by the shell, sound and clipboard stand-ins.
#pragma once

#include <string>

namespace shell_paths {

// Wide text to UTF-8 with '\' turned into '/', the form every file call here takes.
std::string ToUtf8Path(const std::wstring& path);
// Whole texts in a code page (CP_ACP, CP_OEMCP, CP_UTF8 ...); empty when nothing converts.
std::wstring FromCodePage(unsigned codePage, const std::string& text);
std::string ToCodePage(unsigned codePage, const std::wstring& text);

bool IsRegularFile(const std::string& path);
bool IsDirectory(const std::string& path);

// The folder of the running program, ending in '/'.
std::string ProgramFolder();

}  // namespace shell_paths
