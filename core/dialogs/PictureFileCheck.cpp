/*
 * Tests a picture file in order of rising cost: a regular file, its size in bytes, decoding, then
 * its size in pixels. Choose only returns a path and does not test it, so callers pass the path to
 * Refusal themselves.
 */
#include "core/dialogs/PictureFileCheck.h"

#include <sys/stat.h>

#include "foundation/CCommonFileDialog.h"
#include "foundation/CGifImage.h"
#include "foundation/TextConvert.h"

const wchar_t* PictureFileCheck::Refusal(const std::wstring& path, int* width, int* height) {
    std::string narrow;
    struct stat info {};
    if (path.empty() || !WideToUtf8(path.c_str(), narrow) || ::stat(narrow.c_str(), &info) != 0 ||
        !S_ISREG(info.st_mode))
        return kNotAPictureText;
    if (static_cast<uint64_t>(info.st_size) > kMaxFileBytes)
        return kTooLargeText;
    CGifImage picture;
    if (!picture.LoadFromFile(path.c_str()))
        return kNotAPictureText;
    const int w = static_cast<int>(picture.GetWidth());
    const int h = static_cast<int>(picture.GetHeight());
    // A side of exactly 40 passes.
    if (w < kMinSidePx || h < kMinSidePx)
        return kTooSmallText;
    // Either pointer may be null, and neither is written on a refusal.
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
    return nullptr;
}

bool PictureFileCheck::Choose(HWND owner, std::wstring* path) {
    // Label and pattern are separated by nulls, and the literal's own final null ends the list.
    static constexpr wchar_t kFilter[] =
        L"图像文件(*.bmp;*.jpg;*.jpeg;*.gif;*.png)\0*.bmp;*.jpg;*.jpeg;*.gif;*.png\0";
    CCommonFileDialog chooser;
    chooser.SetOwner(owner);
    chooser.SetFilter(kFilter);
    if (!chooser.ShowOpen())
        return false;
    *path = chooser.GetFilePath();
    return true;
}
