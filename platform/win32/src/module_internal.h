// What the file functions need to know about loaded libraries.
#pragma once

#include "win32/types.h"

#include <string>

namespace win32 {

// The file of a module handle (NULL: the program), as a '/' path in UTF-8; false for an unknown handle.
bool ModuleFilePath(HMODULE module, std::string& path);
// The program's own file and folder (with a trailing '/').
std::string ProgramFilePath();
std::string ProgramFolder();

}  // namespace win32
