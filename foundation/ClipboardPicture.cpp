#include "foundation/ClipboardPicture.h"

#include "foundation/FileHelper.h"
#include "foundation/PictureCodecs.h"
#include "foundation/TimeText.h"

namespace {
constexpr int kMaxSameSecond = 99;
}  // namespace

std::wstring ClipboardPicture::SaveBitmapAsPng(HWND owner, const std::wstring& folder) {
    if (!::OpenClipboard(owner)) {
        return std::wstring();
    }
    HBITMAP bitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
    std::wstring path;
    if (bitmap != nullptr) {
        std::wstring base = folder;
        if (!base.empty() && base.back() != L'/' && base.back() != L'\\') {
            base += L'/';
        }
        // Two captures within a second must not share a file: the first may still wait to be sent.
        const std::wstring stamp = base + LocalTimeStamp();
        path = stamp + L".png";
        for (int n = 1; FileExists(path) && n <= kMaxSameSecond; ++n) {
            path = stamp + L"(" + std::to_wstring(n) + L").png";
        }
        // Read while the clipboard is open: the bitmap stays the clipboard's.
        Gdiplus::Bitmap picture(bitmap, nullptr);
        CLSID png;
        if (picture.GetLastStatus() != Gdiplus::Ok || !picture_codecs::FindEncoderClsid(L".png", &png) ||
            picture.Save(path.c_str(), &png, nullptr) != Gdiplus::Ok) {
            path.clear();
        }
    }
    ::CloseClipboard();
    return path;
}
