// Pictures of windows for tests and tools: paint a skinned window now and read or save its surface.
#pragma once

#include <UIlib.h>

#include <string>
#include <vector>

namespace DuiLib {
namespace testing {

// Lays the window out and paints its whole client area into its surface now. False without a
// paint manager or surface.
bool PaintNow(HWND hWnd);
// The surface's pixel at (x, y) in client coordinates (0xAARRGGBB, premultiplied), 0 outside.
uint32_t PixelAt(HWND hWnd, int x, int y);
// Writes 32-bit premultiplied pixels (top-down, width words a row) as a PNG file.
bool WritePng(const std::vector<uint32_t>& pixels, int width, int height, const std::wstring& path);
// Paints the window and writes its surface as PNG; parts outside the window's region are left
// transparent. False when the window has no surface or the file cannot be written.
bool SaveWindowPng(HWND hWnd, const std::wstring& path);
// The window's painted surface with its region applied (outside is transparent), top-down.
std::vector<uint32_t> WindowPicture(HWND hWnd, int* width, int* height);

}  // namespace testing
}  // namespace DuiLib
