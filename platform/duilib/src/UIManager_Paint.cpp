// The paint manager's painting: the picture cache and the double-buffered paint of the control tree.
#include "UIInternal.h"
#include "UIPictureCache.h"
#include "UIRenderInternal.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace DuiLib {

// Paints the window's control tree into an off-screen bitmap and looks after the pictures and
// fonts that painting asks for. GetImageEx resolves a name to a path, then finds the picture by
// path and colour key, and goes to the process-wide picture cache only on a miss. GetFont does the
// same for GDI fonts, by face, size and style. PaintBuffered redraws only the invalid part,
// relying on the buffer to keep the rest from earlier paints, then copies that part to the
// window's surface. The caches and the buffer are made on first use and held by the paint manager
// through shared pointers.
struct TImageCache {
    // Key: resolved path and colour key. A failed load is kept as null so it is tried and reported once.
    // The pixels are the process's one decoded copy (CPictureCache).
    std::map<std::pair<std::wstring, DWORD>, std::shared_ptr<TImageInfo>> images;
    // The resolved path of each name asked for, under the resource folder they were resolved in:
    // paints ask for the same names again and again, and resolving looks at the disk.
    std::map<std::wstring, std::wstring> paths;
    std::wstring pathsFolder;
};

// Owns the font handles. GetFont gives them out as borrowed handles, so a caller must not delete
// one or use it after this cache is gone.
struct TFontCache {
    std::map<std::wstring, HFONT> fonts;  // by face, size and style
    ~TFontCache() {
        for (auto& entry : fonts)
            ::DeleteObject(entry.second);
    }
};

// One memory DC with a 32-bit bitmap selected into it, reused from paint to paint while the client
// size stays the same.
struct TPaintBuffer {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    int width = 0;
    int height = 0;
    ~TPaintBuffer() { Free(); }
    void Free() {
        // The bitmap must leave the DC before it is deleted, since GDI will not delete a bitmap
        // that is still selected. Hence the order: restore the previous object, delete the DC,
        // then delete the bitmap.
        if (dc) {
            ::SelectObject(dc, previous);
            ::DeleteDC(dc);
        }
        if (bitmap)
            ::DeleteObject(bitmap);
        // A null dc is what tells Ensure to build again, so the old width and height may stay.
        dc = nullptr;
        bitmap = nullptr;
    }
    bool Ensure(HDC hdcWindow, int cx, int cy) {
        // Keeping the buffer also keeps its pixels. PaintBuffered depends on that, because it
        // clears and redraws the invalid part alone.
        if (dc && width == cx && height == cy)
            return true;
        Free();
        BITMAPINFO bmi{};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = cx;
        bmi.bmiHeader.biHeight = -cy;  // top-down, like the window surface
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap = ::CreateDIBSection(hdcWindow, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc = ::CreateCompatibleDC(hdcWindow);
        // Either call can fail by itself; Free copes with one of the two being null.
        if (!bitmap || !dc) {
            Free();
            return false;
        }
        previous = ::SelectObject(dc, bitmap);
        width = cx;
        height = cy;
        return true;
    }
};

namespace {

bool FileExists(const std::wstring& path) {
    FILE* f = std::fopen(detail::WideToUtf8(path).c_str(), "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

}  // namespace

// An absolute name is taken as it is. Otherwise the resource folder wins over the program's skin
// folder. When neither has the file, the resource path is still returned, so the load error names
// the place where the picture was expected.
std::wstring detail::ResolvePicture(const std::wstring& name, const std::wstring& resourceFolder) {
    std::wstring file = detail::NormalisePath(name);
    if (!file.empty() && file[0] == L'/')
        return file;
    std::wstring inResources = detail::NormalisePath(resourceFolder) + file;
    if (FileExists(inResources))
        return inResources;
    std::wstring inSkin = detail::ProgramFolder() + L"skin/" + file;
    if (FileExists(inSkin))
        return inSkin;
    return inResources;
}

// The returned pointer is borrowed from the cache entry; do not keep it past RemoveImage or
// RemoveAllImages. Null means an empty name or a picture that could not be loaded.
const TImageInfo* CPaintManagerUI::GetImageEx(LPCTSTR bitmap, DWORD mask) {
    if (!bitmap || !*bitmap)
        return nullptr;
    if (!m_imageCache)
        m_imageCache = std::make_shared<TImageCache>();
    const wchar_t* folder = GetResourcePath().GetData();
    // A new resource folder can turn the same name into another file, so the resolved names are
    // dropped. The images stay, because their key is the full path.
    if (m_imageCache->pathsFolder != folder) {
        m_imageCache->paths.clear();
        m_imageCache->pathsFolder = folder;
    }
    auto named = m_imageCache->paths.find(bitmap);
    if (named == m_imageCache->paths.end())
        named = m_imageCache->paths.emplace(bitmap, detail::ResolvePicture(bitmap, folder)).first;
    const std::wstring& path = named->second;
    auto key = std::make_pair(path, mask);
    auto it = m_imageCache->images.find(key);
    // A hit may be a null entry from an earlier failure, which is returned without another try.
    if (it != m_imageCache->images.end())
        return it->second.get();
    std::shared_ptr<TImageInfo> image = detail::CPictureCache::Instance().Get(path, mask);
    if (!image)
        detail::ReportOnce(L"cannot load the picture " + path);
    m_imageCache->images[key] = image;
    return image.get();
}

void CPaintManagerUI::RemoveImage(LPCTSTR bitmap) {
    if (!m_imageCache || !bitmap)
        return;
    // Resolved anew, not taken from the remembered paths; clearing those makes the next paint look
    // at the disk again.
    const std::wstring path = detail::ResolvePicture(bitmap, GetResourcePath().GetData());
    m_imageCache->paths.clear();
    // One path can be stored under several colour keys, so the loop goes through the whole map
    // instead of stopping at the first match.
    for (auto it = m_imageCache->images.begin(); it != m_imageCache->images.end();) {
        if (it->first.first == path)
            it = m_imageCache->images.erase(it);
        else
            ++it;
    }
}

void CPaintManagerUI::RemoveAllImages() {
    if (m_imageCache) {
        m_imageCache->images.clear();
        m_imageCache->paths.clear();
    }
}

// Uses the style the font was registered with; the overload below lets the caller choose another
// style for the same face and size.
HFONT CPaintManagerUI::GetFont(int index) {
    const TFontInfo* info = GetFontInfo(index);
    return info ? GetFont(index, info->bBold, info->bItalic, info->bUnderline) : nullptr;
}

HFONT CPaintManagerUI::GetFont(int index, bool bBold, bool bItalic, bool bUnderline) {
    const TFontInfo* info = GetFontInfo(index);
    if (!info)
        return nullptr;
    if (!m_fontCache)
        m_fontCache = std::make_shared<TFontCache>();
    // Skins give the character height in pixels.
    const int size = std::clamp(info->iSize, 1, 500);
    // For example, face Arial at size 12 in bold italic gives "Arial|12bi". Each style has its own
    // letter, so no two styles of a face and size share a handle.
    std::wstring key = info->sFontName.str() + L"|" + std::to_wstring(size) + (bBold ? L"b" : L"") +
                       (bItalic ? L"i" : L"") + (bUnderline ? L"u" : L"");
    auto it = m_fontCache->fonts.find(key);
    if (it != m_fontCache->fonts.end())
        return it->second;
    // A negative height asks GDI for the character height; a positive one would mean the cell
    // height, which includes internal leading.
    HFONT font = ::CreateFontW(-size, 0, 0, 0, bBold ? FW_BOLD : FW_NORMAL, bItalic, bUnderline, FALSE,
                               DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               DEFAULT_PITCH, info->sFontName.GetData());
    m_fontCache->fonts[key] = font;
    return font;
}

void CPaintManagerUI::PaintBuffered(HDC hdcWindow, const RECT& rcPaint, CControlUI* pRoot,
                                    const std::vector<CControlUI*>& post) {
    HWND hwnd = GetPaintWindow();
    RECT client{};
    ::GetClientRect(hwnd, &client);
    const int cx = client.right - client.left, cy = client.bottom - client.top;
    RECT rc{};
    // From here on rc is the part of the request inside the client area, so it also stays inside a
    // buffer of cx by cy pixels.
    if (cx <= 0 || cy <= 0 || !::IntersectRect(&rc, &rcPaint, &client))
        return;
    if (!m_paintBuffer)
        m_paintBuffer = std::make_shared<TPaintBuffer>();
    TPaintBuffer& buffer = *m_paintBuffer;
    if (!buffer.Ensure(hdcWindow, cx, cy))
        return;
    win32::gdi::PixelView view;
    if (!win32::gdi::GetDCPixels(buffer.dc, &view))
        return;
    // The invalid part starts transparent; a layered window keeps the alpha its skin gives it.
    for (int y = rc.top; y < rc.bottom; y++)
        std::memset(view.At(rc.left, y), 0, size_t(rc.right - rc.left) * 4);
    {
        CRenderClip clip(buffer.dc, rc);
        pRoot->DoPaint(buffer.dc, rc);
        // The loop runs over a copy, so a control that changes the caller's list during its
        // post-paint cannot invalidate the iteration.
        std::vector<CControlUI*> late = post;
        for (CControlUI* c : late)
            c->DoPostPaint(buffer.dc, rc);
        if (IsShowUpdateRect())
            CRenderEngine::DrawRect(buffer.dc, rc, 1, 0xFFFF0000);
    }
    // The style is read at each paint, so a window that becomes layered or stops being so is
    // handled at its next paint.
    const bool layered = (::GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
    if (!layered) {
        // An ordinary window shows no alpha: what the skin left uncovered is black.
        for (int y = rc.top; y < rc.bottom; y++) {
            // Only the top byte changes: 0x00102030 becomes 0xFF102030.
            uint32_t* p = view.At(rc.left, y);
            for (int x = rc.left; x < rc.right; x++, p++)
                *p |= 0xFF000000u;
        }
    }
    // The finished part goes to the window's surface in one copy per row.
    win32::gdi::PixelView surface;
    if (win32::gdi::GetDCPixels(hdcWindow, &surface)) {
        // The surface may be smaller than the client area. With rc.right at 800 and a surface 640
        // wide, each row is copied up to 640.
        const int right = std::min<int>(rc.right, surface.width),
                  bottom = std::min<int>(rc.bottom, surface.height);
        // The test of left against right matters: a negative width cast to size_t would become a
        // huge copy length.
        for (int y = rc.top; y < bottom && rc.left < right; y++)
            std::memcpy(surface.At(rc.left, y), view.At(rc.left, y), size_t(right - rc.left) * 4);
    }
    // The whole buffer is handed over here, not just rc, so the parts painted earlier must still
    // be in it. GetTransparent gives one alpha for the whole window, applied on top of the alpha
    // of each pixel.
    if (layered) {
        SIZE size{cx, cy};
        POINT origin{0, 0};
        BLENDFUNCTION blend{AC_SRC_OVER, 0, BYTE(GetTransparent()), AC_SRC_ALPHA};
        ::UpdateLayeredWindow(hwnd, nullptr, nullptr, &size, buffer.dc, &origin, 0, &blend, ULW_ALPHA);
    }
}

}  // namespace DuiLib
