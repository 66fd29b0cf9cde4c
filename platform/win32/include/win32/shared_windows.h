// Top-level windows that our other processes of the same user can reach: FindWindowW there finds a
// shared window by class or name, and WM_COPYDATA sent to it is carried across and handled here. The
// windows are named in a per-user folder (mode 0700) under $XDG_RUNTIME_DIR, each process listens on
// one socket there, and a message is accepted only from a peer of the same user.
#pragma once

#include "win32/types.h"

#include <vector>

#ifndef WIN32_CXX_API
#define WIN32_CXX_API __attribute__((visibility("default")))
#endif

namespace win32 {

// The largest WM_COPYDATA payload carried to another process.
constexpr DWORD kSharedCopyDataMaxBytes = 64 * 1024;

// False when the window is not a top-level window of this process or the per-user folder cannot be
// used safely. A destroyed window stops being shared by itself.
WIN32_CXX_API bool ShareWindow(HWND hwnd);
WIN32_CXX_API void UnshareWindow(HWND hwnd);

// The shared windows of the user's other processes whose class (case-insensitive) and name match;
// NULL matches any, a process id of 0 any process. The handles stand for the remote windows here:
// SendMessageW carries WM_COPYDATA to them, GetWindowTextW and GetWindowThreadProcessId answer.
WIN32_CXX_API std::vector<HWND> FindSharedWindows(LPCWSTR className, LPCWSTR windowName, DWORD processId);

}  // namespace win32
