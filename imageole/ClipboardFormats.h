// The byte formats the rich-edit callback copies and pastes: "HTML Format" blocks, the HTML fragment
// turned into chat mark-up, packed DIBs and the dropped-file list. Pure functions over bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace clipformats {

constexpr size_t kHtmlHeaderBytes = 148;
constexpr size_t kHtmlTrailerBytes = 36;

// Every character HTML-escaped as the copy writes it (each space as "&nbsp;").
std::wstring EscapeHtml(const std::wstring& text);
// The whole "HTML Format" text around a UTF-8 fragment, with its four offsets filled in.
std::string BuildHtmlFormat(const std::string& fragmentUtf8);
// The fragment of an "HTML Format" block, checked against the block: both offsets present, decimal,
// inside the block and in order. False for anything else (nothing outside the block is read).
bool ExtractHtmlFragment(const char* block, size_t size, std::string& fragmentUtf8);
// A fragment as chat mark-up: text with "/" doubled, line and paragraph breaks, table cells, picture
// tokens for images (local "file://" prefixes stripped), script and style text dropped, six entities
// decoded. acceptLocal decides whether a local picture path may become a token.
std::wstring HtmlFragmentToMarkup(const std::wstring& fragment,
                                  bool (*acceptLocal)(const std::wstring& path));
bool ContainsImageTag(const std::wstring& fragment);

// A top-down 32-bit BGRA picture.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> bgra;
};
// A packed DIB (header, colour table, rows) read into pixels: 1, 4, 8, 24 and 32 bits, the 40-byte
// header or the 12-byte core header, bottom-up or top-down. False when the block is too short for what
// the header says or the header is not understood.
bool UnpackDib(const uint8_t* block, size_t size, Pixels& out);
// A 32-bit bottom-up packed DIB of the pixels.
std::vector<uint8_t> PackDib(const Pixels& pixels);
// A DROPFILES block naming one file (wide), with the list's two terminating zero characters.
std::vector<uint8_t> DropFilesBlock(const std::wstring& path);

std::string WideToUtf8(const std::wstring& text);
std::wstring Utf8ToWide(const std::string& text);

}  // namespace clipformats
