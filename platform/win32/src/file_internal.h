// Path and error helpers shared by the file sources, and the standard handles.
#pragma once

#include "win32/types.h"

#include <string>

struct stat;
struct timespec;

namespace win32 {
namespace file {

// What the program creates holds the user's data (messages, pictures, settings): the user's alone,
// whatever the umask.
constexpr unsigned kNewFileMode = 0600;
constexpr unsigned kNewFolderMode = 0700;

// A wide or ANSI path argument as a native path ('\' becomes '/'); false for NULL or untranslatable text.
bool NativePath(LPCWSTR path, std::string& out);
bool NativePathA(LPCSTR path, std::string& out);
// The Windows error for an errno of a path operation; ENOENT tells a missing file from a missing folder.
DWORD ErrorFromErrno(int error, const std::string& path);
// The file handle for descriptor 0, 1 or 2; it stays valid for the life of the process.
HANDLE StandardHandle(int fd);
// The descriptor behind a file handle, -1 when the handle names no file.
int DescriptorOf(HANDLE handle);
// The status of a path (of what a link points to, when it can) and its Windows attributes; false with errno
// set when the path names nothing.
bool StatPath(const std::string& path, struct stat& info, DWORD& attributes);
FILETIME FileTimeOf(const struct timespec& time);
// Copies text of n characters (no terminator) the Windows way for functions that report the size they
// need: the length when it fits with its terminator, else the size needed with the terminator.
DWORD CopyOut(const std::wstring& text, LPWSTR buffer, DWORD size);
DWORD CopyOutA(const std::string& text, LPSTR buffer, DWORD size);

}  // namespace file
}  // namespace win32
