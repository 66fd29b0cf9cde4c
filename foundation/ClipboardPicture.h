// A finished screen capture leaves its picture on the clipboard as CF_BITMAP; the chat windows and the
// main window keep it as a PNG named by the local time in the user's picture folder.
#pragma once

#include <windows.h>

#include <string>

class ClipboardPicture {
public:
    // The written file, or empty when the clipboard is busy, holds no bitmap or the file cannot be
    // written.
    static std::wstring SaveBitmapAsPng(HWND owner, const std::wstring& folder);
};
