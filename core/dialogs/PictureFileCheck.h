// Choosing a picture file, and whether a chosen file may be cut into a head picture or a company logo: a
// picture the program can read, at least 40 x 40 pixels, and no larger a file than a picture needs to be.
// Every window that takes a picture file asks here, so all refuse the same files with the same words.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

class PictureFileCheck {
public:
    static constexpr int kMinSidePx = 40;
    // A picture larger than this is refused before it is decoded: it would only be cut down anyway.
    static constexpr uint64_t kMaxFileBytes = 10ull * 1024 * 1024;
    static constexpr const wchar_t* kTooSmallText = L"图片大小最少要大于40*40";
    static constexpr const wchar_t* kNotAPictureText = L"无法读取这个图片文件";
    static constexpr const wchar_t* kTooLargeText = L"图片文件太大，请选择10M以内的图片";

    // Null when the file may be used (its size in pixels then in width and height); otherwise the
    // text that tells the user why not.
    static const wchar_t* Refusal(const std::wstring& path, int* width, int* height);
    // The open-file dialog for pictures ("图像文件(*.bmp;*.jpg;*.jpeg;*.gif;*.png)") over the owner;
    // false when it was cancelled.
    static bool Choose(HWND owner, std::wstring* path);
};
