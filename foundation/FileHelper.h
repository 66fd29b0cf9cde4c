// File tests and sizes, the size text of the file-transfer lists, path parts, the program and current
// folders, numbered free file names, and showing a folder in the file manager.
#pragma once

#include <cstdint>
#include <string>

#include <windows.h>

// Opens the file manager on the folder (it ends with a separator) with the file selected where the file
// manager can do that.
void ShowInExplorer(HWND owner, const std::wstring& folder, const std::wstring& fileName);

// The last component of the path, name and extension, each part at most 255 characters (else empty).
void SplitFileName(const std::wstring& path, std::wstring& out);
// base = the text before the first '.', extension = the text after it; a name without '.' is all base.
void SplitBaseAndExtension(const std::wstring& name, std::wstring& base, std::wstring& extension);

// True when the file can be opened for reading; a folder counts as absent.
bool FileExists(const std::wstring& path);
// 0 when the file cannot be opened or its size read.
uint64_t FileSize(const wchar_t* path);
// "(%dB)", "(%.2fKB)", "(%.2fMB)" or "(%.2fGB)", with a '.' whatever the locale.
std::wstring FormatFileSize(uint64_t size);

// The program folder with '/' separators and a trailing '/'. Worked out once, on the first call.
std::wstring GetModuleDir();
// The current folder with a trailing '\' when it ends in no separator.
std::wstring GetCurrentDir();
// The text after the last '/' or '\'; the whole path when it has none.
std::wstring LastComponent(const std::wstring& path);
// The path with '\' turned into '/', cut after its last '/'.
std::wstring GetFileFolder(const wchar_t* path);
// The last component cut before its last '.'.
std::wstring GetFileTitle(const wchar_t* path);
// The text after the last '.'; the whole name when it has none.
std::wstring GetFileExtension(const wchar_t* name);
// folder + title + n (+ "." + extension) for the first n from 2 to 9999 that names nothing (a name that
// cannot be looked up counts as taken); empty when all do. The folder is used as given (with its trailing
// separator) when it names a folder, else the current one.
std::wstring MakeUniqueFileName(const wchar_t* folder, const wchar_t* fileName);
