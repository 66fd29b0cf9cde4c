// Conversions between the text forms of the program: UTF-16 in windows, UTF-8 in protocol fields and the
// record store, and the ANSI code page (GBK, or Big5 with traditional characters) for the clipboard, the
// pinyin tables and some file texts. None keeps state; all report failure only through their result.
#pragma once

#include <string>

// False for a NULL text or a failed conversion; the output is then left as it was.
bool Utf8ToWide(const char* text, std::wstring& out);
bool WideToUtf8(const wchar_t* text, std::string& out);
// The wide text of stored UTF-8, and the UTF-8 of a wide text; empty when it does not convert.
std::wstring Utf8ToWideString(const std::string& text);
std::string WideToUtf8String(const std::wstring& text);

// Characters written, terminator included; 0 for a NULL text, a failed conversion, or a text that with its
// terminator needs `capacity` characters or more (it is dropped whole, never cut, and the buffer is left
// untouched). The receive handlers pass a buffer of kFieldBufferChars.
constexpr int kFieldBufferChars = 2048;
int Utf8ToWideBuffer(const char* text, wchar_t* buffer, int capacity);

// Allocated with new[]; the caller frees it with delete[]. NULL for a NULL text or a failed conversion.
wchar_t* Utf8ToWideAlloc(const char* text);

// From the file-system code page. The output is cleared first; 1 also when the conversion fails (the
// output then stays empty), 0 only when no working memory can be had.
int AnsiToUtf8String(const char* text, std::string& out);
bool AnsiToWide(const char* text, std::wstring& out);

// With a NULL buffer, the bytes needed including the terminator; otherwise the bytes written, or 0 when
// `size` is smaller than needed. 0 for a NULL text or a failed conversion. Unmapped characters become the
// code page's default character.
int WideToGbk(const wchar_t* text, char* buffer, unsigned size);
int WideToBig5(const wchar_t* text, char* buffer, unsigned size);
// GBK text with its simplified characters mapped to traditional ones, in Big5.
int GbkToTraditionalBig5(const char* gbk, char* buffer, int size);
// In the machine's ANSI code page; on a Big5 machine simplified characters come out traditional.
int WideToAnsi(const wchar_t* text, char* buffer, int size);
// Empty on failure.
std::string WideToAnsiString(const wchar_t* text);

// The UTF-16 code units of a file's bytes from `start`, in either byte order, as wide text. An unpaired
// surrogate becomes U+FFFD; an odd last byte is no unit and is left out.
std::wstring Utf16BytesToWide(const std::string& bytes, size_t start, bool bigEndian);
