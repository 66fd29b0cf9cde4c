// Shell calls: ShellExecuteW and dropped-file lists.
// Every ShellExecuteW call is recorded for tests. Handed on are: http://, https:// and mailto:
// addresses (plus prefixes the program allows explicitly; a mailto: address without its header fields);
// files and folders inside the user's own folders or beside the program, except executables and files
// of a program kind by name (programs, scripts, installers, desktop entries: .exe, .jar, .sh, .AppImage
// and the like, in any case), which the caller shows in their folder instead; and programs beside the
// program. Anything else is refused with SE_ERR_ACCESSDENIED. The shell is only really started
// (xdg-open, lp or the program, by argument vector) when KORVANE_SHELL=real is set in the environment
// or ShellSetRealMode(TRUE) was called, as the program does unless KORVANE_SHELL=record.
#pragma once

#include <string>
#include <vector>

#include "win32/types.h"

#ifndef WIN32_CXX_API
#define WIN32_CXX_API __attribute__((visibility("default")))
#endif

#include "win32/window.h"  // the ShowWindow commands that ShellExecuteW takes

// ShellExecute results: above 32 is success.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31
#ifndef ERROR_NO_ASSOCIATION
#define ERROR_NO_ASSOCIATION 1155L
#endif

WIN32_API HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters,
                                  LPCWSTR lpDirectory, INT nShowCmd);

// Lets the program hand one more address prefix to the shell (for example the configured prefix of
// an outside chat client); the prefix must name a scheme ("name:").
WIN32_API BOOL ShellAllowUrlPrefix(LPCWSTR prefix);
WIN32_API void ShellSetRealMode(BOOL real);
// Starts the program file the user chose himself (a shortcut of his own), with no arguments and no
// shell: by its path when it may be executed, or a script through the interpreter its "#!" line names.
// Recorded as a call with the verb "run"; really started only in the shell's real mode. FALSE with
// ERROR_FILE_NOT_FOUND when there is no such file, ERROR_ACCESS_DENIED for what is no regular file,
// ERROR_NO_ASSOCIATION when it cannot be started.
WIN32_API BOOL ShellStartProgram(LPCWSTR path);
// Whether the file is one the shell never opens for a caller: a program kind by name (a file that does
// not exist is judged by its name alone), an execute bit, or a compiled program's header.
WIN32_API BOOL ShellIsProgramFile(LPCWSTR path);

// CF_HDROP data: a DROPFILES header, then NUL-terminated names and a final NUL. With fWide the names
// are wchar_t text, else text in the ANSI code page.
typedef struct _DROPFILES {
    DWORD pFiles;  // offset of the name list from the start of the block
    POINT pt;
    BOOL fNC;
    BOOL fWide;
} DROPFILES, *LPDROPFILES;

// 0xFFFFFFFF as index gives the number of files; a NULL buffer gives a name's length.
WIN32_API UINT DragQueryFileW(HDROP hDrop, UINT iFile, LPWSTR lpszFile, UINT cch);
WIN32_API void DragFinish(HDROP hDrop);
// Files dropped on the window from the desktop arrive as WM_DROPFILES (the window's WS_EX_ACCEPTFILES).
WIN32_API void DragAcceptFiles(HWND hWnd, BOOL fAccept);

namespace win32 {
namespace testing {

struct ShellCall {
    HWND hwnd;
    std::wstring verb;
    std::wstring file;
    std::wstring parameters;
    std::wstring directory;
    int show;
    bool allowed;          // false when the safety rules refused the target
    std::string handedOn;  // the address, file, folder or program handed on (UTF-8); empty when refused
};

WIN32_CXX_API std::vector<ShellCall> ShellCalls();
WIN32_CXX_API void ClearShellCalls();

}  // namespace testing
}  // namespace win32

// Earlier name of the same test API.
namespace win32test = win32::testing;
