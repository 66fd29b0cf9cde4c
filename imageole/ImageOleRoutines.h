// Small routines of the server shared by the image object and the clipboard callback.
#pragma once

#include <string>

#include "com.h"

namespace vendrel {

// The host program's folder with '/' separators and a trailing '/'; computed once.
const std::wstring& ProgramFolder();
// The system temporary folder with a trailing separator.
std::wstring TemporaryFolder();
// After every '\' is turned into '/': the text after the last '/', the text up to and including it.
std::wstring FileNameOf(const wchar_t* path);
std::wstring FolderOf(const wchar_t* path);
// The text after the last '.', the whole text without one.
std::wstring ExtensionOf(const wchar_t* path);
// A name from an address made safe to name a file: the address without query or fragment reduced by
// `SafeFileNameComponent`; "picture" when nothing is left.
std::wstring SafeFileName(const std::wstring& address);
// Every occurrence of `from` replaced by `to`, searching on after each replacement.
std::wstring ReplaceAll(std::wstring text, const std::wstring& from, const std::wstring& to);
// A movable zero-filled global block of length + 4 bytes holding the bytes (length -1: a C string).
HGLOBAL CopyToGlobal(const char* bytes, int length);
bool FileExists(const std::wstring& path);
// The MD5 digest of the bytes as 32 lower-case hexadecimal characters.
std::string Md5HexLower(const char* bytes, size_t length);
// Conversions into new zero-terminated buffers (free with delete[]); null for a null input or a failed
// conversion.
char* WideToUtf8Buffer(const wchar_t* text);
wchar_t* Utf8ToWideBuffer(const char* text);
wchar_t* AnsiToWideBuffer(const char* text);

}  // namespace vendrel
