// GDI objects, device contexts, bitmaps, brushes, blits and fills on 32-bit pixel buffers.
#include "gdi_internal.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace win32 {
namespace gdi {
namespace detail {
namespace {

// One process-wide table maps handles to the objects they name. The table holds one reference to
// each object, and DCs or running calls may hold more, so erasing an entry ends the handle but not
// necessarily the object.
struct Table {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::shared_ptr<Object>> objects;
    uintptr_t next = 0x7a0000;
};

Table& T() {
    static Table* table = new Table;  // outlives every static destructor that might still free objects
    return *table;
}

constexpr int kScreenDpi = 96;
constexpr int kBytesPerPixel = 4;

}  // namespace

// Gives the object a fresh handle. Numbers only go up and are not reused after an erase, so a
// stale handle finds nothing instead of a newer object. They start far above 31, which keeps them
// apart from the small values BrushColor reads as system colours. A null object gives a null
// handle, so callers can pass on a failed creation unchecked.
HGDIOBJ Register(std::shared_ptr<Object> object) {
    if (!object)
        return nullptr;
    std::lock_guard<std::mutex> guard(T().lock);
    uintptr_t h = T().next;
    T().next += 4;
    T().objects[h] = std::move(object);
    return reinterpret_cast<HGDIOBJ>(h);
}

// The returned reference keeps the object alive after the lock is released, even if another thread
// deletes the handle meanwhile. The lock guards the table, not the contents of the objects.
std::shared_ptr<Object> Lookup(HGDIOBJ handle) {
    std::lock_guard<std::mutex> guard(T().lock);
    auto it = T().objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == T().objects.end() ? nullptr : it->second;
}

bool Unregister(HGDIOBJ handle) {
    std::lock_guard<std::mutex> guard(T().lock);
    // If this was the last reference, the object is destroyed while the lock is held. The mutex is
    // not recursive, so an object's destructor must not call back into this table.
    return T().objects.erase(reinterpret_cast<uintptr_t>(handle)) > 0;
}

std::shared_ptr<Bitmap> NewBitmap(int width, int height, bool bottomUp) {
    // The limit is 2^28 pixels, which is 1 GiB at four bytes each. The product is formed in
    // size_t, since two large int values would overflow. A width or height of 0 is allowed and
    // gives a bitmap without bits.
    if (width < 0 || height < 0 || size_t(width) * size_t(height) > (size_t(1) << 28))
        return nullptr;
    auto bmp = std::make_shared<Bitmap>();
    bmp->width = width;
    bmp->height = height;
    bmp->stride = width * kBytesPerPixel;
    bmp->bottomUp = bottomUp;
    // New pixels start as zero, which is black.
    bmp->bits.assign(size_t(bmp->stride) * size_t(height), 0);
    return bmp;
}

// The surface is kept in a slot of the window and made on first use. When the client size no
// longer matches, a new zeroed one replaces it, so the old picture is gone after a resize until
// the window is painted again. A thread still holding the old surface keeps it alive but draws
// into pixels no longer shown.
std::shared_ptr<Bitmap> WindowSurface(HWND hwnd) {
    if (!IsWindow(hwnd))
        return nullptr;
    RECT rc{};
    GetClientRect(hwnd, &rc);
    int cx = std::max<int>(0, rc.right - rc.left), cy = std::max<int>(0, rc.bottom - rc.top);
    auto slot = win32::model::GetWindowSlot(hwnd, win32::model::WindowSlot::Surface);
    auto surface = std::static_pointer_cast<Bitmap>(slot);
    if (!surface || surface->width != cx || surface->height != cy) {
        surface = NewBitmap(cx, cy, false);
        if (!surface)
            return nullptr;
        win32::model::SetWindowSlot(hwnd, win32::model::WindowSlot::Surface, surface);
    }
    return surface;
}

// Window DCs look their surface up on each call instead of keeping it, so a DC held across a
// resize draws into the current one. The screen DC has neither window nor bitmap, so it yields
// null and drawing on it fails.
std::shared_ptr<Bitmap> TargetOf(HDC hdc) {
    auto dc = LookupAs<DC>(hdc, Kind::DC);
    if (!dc)
        return nullptr;
    if (dc->window)
        return WindowSurface(dc->window);
    return dc->bitmap;
}

}  // namespace detail

using namespace detail;

bool GetBitmapPixels(HBITMAP hbm, PixelView* view) {
    auto bmp = LookupAs<Bitmap>(hbm, Kind::Bitmap);
    if (!bmp || !view)
        return false;
    *view = bmp->View();
    return true;
}

bool GetDCPixels(HDC hdc, PixelView* view) {
    auto bmp = TargetOf(hdc);
    if (!bmp || !view)
        return false;
    *view = bmp->View();
    return true;
}

bool GetWindowSurface(HWND hwnd, PixelView* view) {
    auto bmp = WindowSurface(hwnd);
    if (!bmp || !view)
        return false;
    *view = bmp->View();
    return true;
}

// Counts what is registered apart from the stock objects: DCs and the clip regions they own are
// included. A count that keeps growing points to handles that are not given back.
size_t LiveObjectCount() {
    std::lock_guard<std::mutex> guard(T().lock);
    size_t n = 0;
    for (auto& entry : T().objects) {
        if (!entry.second->stock)
            n++;
    }
    return n;
}

}  // namespace gdi
}  // namespace win32

using namespace win32::gdi;
using namespace win32::gdi::detail;

namespace win32 {
namespace gdi {
namespace detail {

namespace {

// A DC without window and without the memory flag is the screen DC. Only memory DCs get a bitmap,
// and it has no handle until SelectObject needs to hand one out.
std::shared_ptr<DC> NewDC(HWND window, bool memory) {
    auto dc = std::make_shared<DC>();
    dc->window = window;
    dc->memory = memory;
    if (memory)
        dc->bitmap = NewBitmap(1, 1, false);  // the default one-pixel bitmap, as on Windows
    return dc;
}

}  // namespace

// COLORREF keeps red in the lowest byte, the pixel keeps blue there, so the two outer bytes trade
// places: RGB(1, 2, 3) is 0x00030201 and becomes the pixel 0x00010203.
uint32_t ToPixel(COLORREF c) {
    // GDI writes colours with a zero alpha byte.
    return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | uint32_t(GetBValue(c));
}

COLORREF FromPixel(uint32_t p) {
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// The clip region of a DC, or null when it draws everywhere.
std::shared_ptr<Region> ClipOf(HDC hdc) {
    auto dc = LookupAs<DC>(hdc, Kind::DC);
    return dc && dc->clip ? LookupAs<Region>(dc->clip, Kind::Region) : nullptr;
}

// Common loop of the fills and InvertRect. The rectangle is first cut to the surface, so callers
// may pass coordinates far outside; an inverted or fully outside one simply runs no rounds. With a
// width of 100, left -5 and right 200 become 0 and 100.
template <class Op>
void ForEachPixel(const PixelView& v, RECT rc, const Region* clip, Op op) {
    rc.left = std::max<LONG>(rc.left, 0);
    rc.top = std::max<LONG>(rc.top, 0);
    rc.right = std::min<LONG>(rc.right, v.width);
    rc.bottom = std::min<LONG>(rc.bottom, v.height);
    for (int y = rc.top; y < rc.bottom; y++) {
        // One lookup per line is enough, since the pixels of a line lie side by side in memory. If
        // nothing is left of the width, the inner loop doesn't run and the pointer isn't used.
        uint32_t* row = v.At(rc.left, y);
        for (int x = rc.left; x < rc.right; x++, row++) {
            if (!clip || clip->Contains(x, y))
                op(row);
        }
    }
}

void FillPixels(const PixelView& v, RECT rc, uint32_t pixel, const Region* clip) {
    ForEachPixel(v, rc, clip, [pixel](uint32_t* p) { *p = pixel; });
}

// Creates the white, black and null pens together on first use; call_once makes that hold when
// several threads ask at the same moment. The array order follows the index order from WHITE_PEN
// to NULL_PEN. The stock flag makes DeleteObject leave them alone.
HPEN StockPen(int index) {
    static HPEN pens[3] = {};
    static std::once_flag once;
    std::call_once(once, [] {
        for (int i = 0; i < 3; i++) {
            auto pen = std::make_shared<Pen>();
            pen->stock = true;
            pen->color = i == 0 ? RGB(255, 255, 255) : RGB(0, 0, 0);
            pen->style = i == 2 ? PS_NULL : PS_SOLID;
            pens[i] = static_cast<HPEN>(Register(pen));
        }
    });
    return index >= WHITE_PEN && index <= NULL_PEN ? pens[index - WHITE_PEN] : nullptr;
}

HBRUSH StockBrush(int index) {
    static const COLORREF colors[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                      RGB(64, 64, 64), RGB(0, 0, 0)};
    static HBRUSH brushes[6] = {};
    static std::once_flag once;
    std::call_once(once, [] {
        for (int i = 0; i <= NULL_BRUSH; i++) {
            auto b = std::make_shared<Brush>();
            b->stock = true;
            // The hollow brush comes last and has no entry in colors, which holds five values for
            // six brushes, so this test must come before the array is read.
            if (i == NULL_BRUSH) {
                b->hollow = true;
            } else {
                b->color = colors[i];
            }
            brushes[i] = static_cast<HBRUSH>(Register(b));
        }
    });
    // GetStockObject sends whatever is neither pen nor font here, so this range test is what
    // rejects an unknown index.
    return index >= 0 && index <= NULL_BRUSH ? brushes[index] : nullptr;
}

// Brush handles may be system colour indices plus one, as window classes give them.
bool BrushColor(HBRUSH hbr, COLORREF* color) {
    // Values from 1 to 31 are no table handles but colour indices plus one: 6 stands for system
    // colour 5. The shift by one keeps colour 0 apart from a null brush.
    uintptr_t value = reinterpret_cast<uintptr_t>(hbr);
    if (value > 0 && value <= 31) {
        *color = GetSysColor(int(value) - 1);
        return true;
    }
    auto brush = LookupAs<Brush>(hbr, Kind::Brush);
    // A hollow brush counts as having no colour, so FillRect and FrameRect return 0 and draw
    // nothing with it.
    if (!brush || brush->hollow)
        return false;
    *color = brush->color;
    return true;
}

}  // namespace detail
}  // namespace gdi
}  // namespace win32

WIN32_API HDC CreateCompatibleDC(HDC hdc) {
    // A null hdc is valid and stands for the screen. Another hdc is only checked, not copied from,
    // since bitmaps here share one 32-bit format.
    if (hdc && !LookupAs<DC>(hdc, Kind::DC)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return static_cast<HDC>(Register(NewDC(nullptr, true)));
}

WIN32_API BOOL DeleteDC(HDC hdc) {
    auto dc = LookupAs<DC>(hdc, Kind::DC);
    if (!dc)
        return FALSE;
    // The DC owns both handles, the one for its default bitmap and its private clip region, so
    // they must leave the table with it. Selected bitmaps, brushes, pens and fonts belong to the
    // caller and stay.
    if (dc->defaultHandle)
        Unregister(dc->defaultHandle);
    if (dc->clip)
        Unregister(dc->clip);
    return Unregister(hdc) ? TRUE : FALSE;
}

WIN32_API HDC GetDC(HWND hWnd) {
    if (hWnd && !IsWindow(hWnd))
        return nullptr;
    // The screen DC has no pixels of its own; it only serves as a pattern for compatible DCs.
    return static_cast<HDC>(Register(NewDC(hWnd, false)));
}

WIN32_API HDC GetWindowDC(HWND hWnd) {
    // A window DC is the same as a client DC here: its origin is the client area, not the frame.
    return GetDC(hWnd);
}

WIN32_API int ReleaseDC(HWND, HDC hDC) {
    auto dc = LookupAs<DC>(hDC, Kind::DC);
    // Memory DCs are refused and have to go through DeleteDC. This also means no default bitmap
    // handle needs freeing here, because only memory DCs ever get one.
    if (!dc || dc->memory)
        return 0;
    if (dc->clip)
        Unregister(dc->clip);
    return Unregister(hDC) ? 1 : 0;
}

WIN32_API HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
    if (!lpPaint || !IsWindow(hWnd))
        return nullptr;
    std::memset(lpPaint, 0, sizeof(*lpPaint));
    RECT update{};
    bool erase = false;
    // Taking the update area also clears it from the window's state for this paint. With nothing
    // pending, the whole client area is painted.
    if (!win32::model::TakeUpdate(hWnd, &update, &erase))
        GetClientRect(hWnd, &update);
    // The erase message goes out before the paint DC exists, so the background is complete when
    // the caller starts to draw on it.
    if (erase)
        SendMessageW(hWnd, WM_ERASEBKGND, 0, 0);
    lpPaint->hdc = GetDC(hWnd);
    lpPaint->rcPaint = update;
    // As on Windows, the paint DC draws only inside what was invalid.
    IntersectClipRect(lpPaint->hdc, update.left, update.top, update.right, update.bottom);
    // The background was dealt with above, so the caller is told that no erasing is left to do.
    lpPaint->fErase = FALSE;
    return lpPaint->hdc;
}

WIN32_API BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
    if (!lpPaint)
        return FALSE;
    // Frees the DC that BeginPaint created, along with its clip region. A caller that skips
    // EndPaint leaves both in the table.
    ReleaseDC(hWnd, lpPaint->hdc);
    return TRUE;
}

// Puts an object into the DC and returns the previous one of the same kind, which callers select
// back when done. If nothing was selected, the default of that kind is returned, so that null can
// stand for failure.
WIN32_API HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
    auto dc = LookupAs<DC>(hdc, Kind::DC);
    auto object = Lookup(h);
    if (!dc || !object)
        return nullptr;
    switch (object->kind) {
        case Kind::Bitmap: {
            // Only a memory DC can change its bitmap; a window DC draws on the window's surface.
            if (!dc->memory)
                return nullptr;
            HGDIOBJ old = dc->selectedHandle;
            if (!old) {
                // The default bitmap gets a handle the first time it is handed out; DeleteDC frees it.
                if (!dc->defaultHandle)
                    dc->defaultHandle = static_cast<HBITMAP>(Register(dc->bitmap));
                old = dc->defaultHandle;
            }
            // The DC keeps a reference to the bitmap itself besides its handle, whereas brushes,
            // pens and fonts are kept as handles only and looked up when used. The old handle had
            // to be settled first, because registering the default bitmap reads dc->bitmap.
            dc->bitmap = std::static_pointer_cast<Bitmap>(object);
            dc->selectedHandle = static_cast<HBITMAP>(h);
            return old;
        }
        case Kind::Brush: {
            // The stock object returned here is what a DC without a selection uses, so selecting
            // it back later restores the same drawing.
            HGDIOBJ old = dc->selectedBrush ? dc->selectedBrush : StockBrush(WHITE_BRUSH);
            dc->selectedBrush = static_cast<HBRUSH>(h);
            return old;
        }
        case Kind::Pen: {
            HGDIOBJ old = dc->selectedPen ? dc->selectedPen : StockPen(BLACK_PEN);
            dc->selectedPen = static_cast<HPEN>(h);
            return old;
        }
        case Kind::Font: {
            HGDIOBJ old = dc->selectedFont ? dc->selectedFont : StockFont(SYSTEM_FONT);
            dc->selectedFont = static_cast<HFONT>(h);
            return old;
        }
        case Kind::Region:
            // Selecting a region sets the clip to a copy of it, as SelectClipRgn does.
            return reinterpret_cast<HGDIOBJ>(
                static_cast<uintptr_t>(SelectClipRgn(hdc, static_cast<HRGN>(h))));
        default:
            return nullptr;
    }
}

WIN32_API HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    auto dc = LookupAs<DC>(hdc, Kind::DC);
    if (!dc)
        return nullptr;
    // A memory DC that still has its default bitmap gives null here, because that bitmap gets a
    // handle only in SelectObject.
    if (type == OBJ_BITMAP)
        return dc->selectedHandle;
    if (type == OBJ_BRUSH)
        return dc->selectedBrush ? dc->selectedBrush : StockBrush(WHITE_BRUSH);
    if (type == OBJ_PEN)
        return dc->selectedPen ? dc->selectedPen : StockPen(BLACK_PEN);
    if (type == OBJ_FONT)
        return dc->selectedFont ? dc->selectedFont : StockFont(SYSTEM_FONT);
    return nullptr;
}

WIN32_API BOOL DeleteObject(HGDIOBJ ho) {
    auto object = Lookup(ho);
    // DCs are refused since they own further handles, which DeleteDC and ReleaseDC free and a
    // plain erase would leave behind.
    if (!object || object->kind == Kind::DC)
        return FALSE;
    // Deleting a stock object succeeds without effect, so callers needn't know where a handle came
    // from.
    if (object->stock)
        return TRUE;
    // A bitmap still selected into a DC stays alive through the DC's reference.
    return Unregister(ho) ? TRUE : FALSE;
}

WIN32_API DWORD GetObjectType(HGDIOBJ h) {
    auto object = Lookup(h);
    if (!object)
        return 0;
    switch (object->kind) {
        case Kind::Bitmap:
            return OBJ_BITMAP;
        case Kind::Brush:
            return OBJ_BRUSH;
        case Kind::Pen:
            return OBJ_PEN;
        case Kind::Region:
            return OBJ_REGION;
        case Kind::DC:
            return std::static_pointer_cast<DC>(object)->memory ? OBJ_MEMDC : OBJ_DC;
        case Kind::Font:
            return OBJ_FONT;
    }
    return 0;
}

// With a null buffer it returns the size needed. A buffer too small for the structure gets nothing
// written and the result is 0. Only fonts and bitmaps can be asked about.
WIN32_API int GetObjectW(HGDIOBJ h, int c, LPVOID pv) {
    if (auto font = LookupAs<Font>(h, Kind::Font)) {
        if (!pv)
            return int(sizeof(LOGFONTW));
        if (c < int(sizeof(LOGFONTW)))
            return 0;
        std::memcpy(pv, &font->logfont, sizeof(LOGFONTW));
        return int(sizeof(LOGFONTW));
    }
    auto bmp = LookupAs<Bitmap>(h, Kind::Bitmap);
    if (!bmp)
        return 0;
    if (!pv)
        return int(sizeof(BITMAP));
    if (c < int(sizeof(BITMAP)))
        return 0;
    BITMAP info{};
    info.bmWidth = bmp->width;
    info.bmHeight = bmp->height;
    info.bmWidthBytes = bmp->stride;
    info.bmPlanes = 1;
    info.bmBitsPixel = 32;
    // The pointer leads into the bitmap's own memory: nothing is copied, and it is good only as
    // long as the bitmap lives.
    info.bmBits = bmp->bits.empty() ? nullptr : bmp->bits.data();
    std::memcpy(pv, &info, sizeof(info));
    return int(sizeof(BITMAP));
}

WIN32_API HGDIOBJ GetStockObject(int i) {
    // The index ranges of pens and fonts are tested first; what remains goes to StockBrush, which
    // returns null for a number it doesn't know.
    if (i >= WHITE_PEN && i <= NULL_PEN)
        return StockPen(i);
    if (i >= OEM_FIXED_FONT && i <= DEFAULT_GUI_FONT)
        return StockFont(i);
    return StockBrush(i);
}

WIN32_API int GetDeviceCaps(HDC hdc, int index) {
    if (!LookupAs<DC>(hdc, Kind::DC))
        return 0;
    switch (index) {
        // Both directions report 96, so scaling code that divides by 96 comes out at 100 percent.
        case LOGPIXELSX:
        case LOGPIXELSY:
            return kScreenDpi;
        case HORZRES:
            return GetSystemMetrics(SM_CXSCREEN);
        case VERTRES:
            return GetSystemMetrics(SM_CYSCREEN);
        case BITSPIXEL:
            return 32;
        case PLANES:
            return 1;
        default:
            return 0;
    }
}

WIN32_API HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
    if (!LookupAs<DC>(hdc, Kind::DC) || cx < 0 || cy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A size over the limit makes NewBitmap return null, which Register turns into a null handle.
    return static_cast<HBITMAP>(Register(NewBitmap(cx, cy, false)));
}

WIN32_API HBITMAP CreateBitmap(int nWidth, int nHeight, UINT, UINT nBitCount, const void* lpBits) {
    if (nBitCount != 32 && nBitCount != 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto bmp = NewBitmap(nWidth, nHeight, false);
    if (!bmp)
        return nullptr;
    // The caller's lines must be packed without gaps, four bytes per pixel, top line first; width
    // times height times 4 bytes are read.
    if (lpBits && nBitCount == 32)
        std::memcpy(bmp->bits.data(), lpBits, bmp->bits.size());
    return static_cast<HBITMAP>(Register(bmp));
}

WIN32_API HBITMAP CreateDIBSection(HDC, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection,
                                   DWORD) {
    // Cleared before any check, so that a failed call doesn't leave the caller with an old
    // pointer.
    if (ppvBits)
        *ppvBits = nullptr;
    if (!pbmi || usage != DIB_RGB_COLORS || hSection) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& h = pbmi->bmiHeader;
    // Only the 32-bit uncompressed layout is drawn on here.
    if (h.biBitCount != 32 || (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) ||
        h.biWidth <= 0 || h.biHeight == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A positive height means the bottom line comes first in memory, a negative one the top line.
    // So -480 gives a height of 480 with bottomUp false.
    bool bottomUp = h.biHeight > 0;
    int height = bottomUp ? h.biHeight : -h.biHeight;
    auto bmp = NewBitmap(h.biWidth, height, bottomUp);
    if (!bmp) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The caller writes pixels straight through this pointer and the bitmap sees them at once. The
    // bitmap owns the memory, so the pointer ends with it; code here must not resize bits after
    // this.
    if (ppvBits)
        *ppvBits = bmp->bits.data();
    return static_cast<HBITMAP>(Register(bmp));
}

WIN32_API int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi,
                        UINT) {
    auto bmp = LookupAs<Bitmap>(hbm, Kind::Bitmap);
    if (!LookupAs<DC>(hdc, Kind::DC) || !bmp || !lpbmi)
        return 0;
    BITMAPINFOHEADER& h = lpbmi->bmiHeader;
    // Without a buffer, the call only describes the bitmap, so that the caller can allocate
    // biSizeImage bytes and call again. The positive height asks for bottom-up lines in that
    // second call.
    if (!lpvBits) {
        h.biWidth = bmp->width;
        h.biHeight = bmp->height;
        h.biPlanes = 1;
        h.biBitCount = 32;
        h.biCompression = BI_RGB;
        h.biSizeImage = DWORD(bmp->stride * bmp->height);
        return bmp->height;
    }
    // Pixels are not converted or scaled, so the depth must be 32 and the width that of the
    // bitmap.
    if (h.biBitCount != 32 || h.biWidth != bmp->width)
        return 0;
    bool wantBottomUp = h.biHeight > 0;
    PixelView v = bmp->View();
    UINT lines = 0;
    auto* out = static_cast<BYTE*>(lpvBits);
    // Stops at the bitmap's last line when more are asked for. With a height of 10 and start 2,
    // the first line copied is y = 7 bottom-up or y = 2 top-down, and it goes to the start of the
    // buffer.
    for (UINT i = start; i < start + cLines && int(i) < bmp->height; i++, lines++) {
        // Line i of the requested layout, counted in memory order.
        int y = wantBottomUp ? bmp->height - 1 - int(i) : int(i);
        std::memcpy(out + size_t(lines) * size_t(bmp->stride), v.At(0, y), size_t(bmp->stride));
    }
    return int(lines);
}

WIN32_API BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
    auto dst = TargetOf(hdc);
    if (!dst)
        return FALSE;
    PixelView d = dst->View();
    auto clip = ClipOf(hdc);
    // These two need no source, so they are done before hdcSrc is looked at, and it may be null.
    if (rop == BLACKNESS || rop == WHITENESS) {
        FillPixels(d, RECT{x, y, x + cx, y + cy}, rop == BLACKNESS ? 0u : 0x00FFFFFFu, clip.get());
        return TRUE;
    }
    auto src = TargetOf(hdcSrc);
    if (!src)
        return FALSE;
    PixelView s = src->View();
    // Read the whole source rectangle before writing, so that a blit within one surface that moves
    // the picture down or right does not read lines it has already overwritten.
    if (cx <= 0 || cy <= 0)
        return TRUE;
    std::vector<uint32_t> copy(size_t(cx) * size_t(cy), 0);
    // Marks which pixels really came from the source. A zero in copy could be a black pixel or one
    // outside the source; only the first kind may be written, so the target keeps its content
    // where the source has none.
    std::vector<bool> have(copy.size(), false);
    for (int j = 0; j < cy; j++) {
        for (int i = 0; i < cx; i++) {
            if (uint32_t* p = s.At(x1 + i, y1 + j)) {
                copy[size_t(j) * size_t(cx) + size_t(i)] = *p;
                have[size_t(j) * size_t(cx) + size_t(i)] = true;
            }
        }
    }
    for (int j = 0; j < cy; j++) {
        for (int i = 0; i < cx; i++) {
            size_t k = size_t(j) * size_t(cx) + size_t(i);
            uint32_t* q = d.At(x + i, y + j);
            // The target's edge, the source's edge and the clip region are tested for each pixel,
            // so a blit partly outside any of them still draws the rest.
            if (!q || !have[k] || (clip && !clip->Contains(x + i, y + j)))
                continue;
            switch (rop) {
                case SRCPAINT:
                    *q |= copy[k];
                    break;
                case SRCAND:
                    *q &= copy[k];
                    break;
                case SRCINVERT:
                    *q ^= copy[k];
                    break;
                // Operations other than the three above are carried out as a plain copy, SRCCOPY
                // among them.
                default:
                    *q = copy[k];
                    break;
            }
        }
    }
    return TRUE;
}

WIN32_API HBRUSH CreateSolidBrush(COLORREF color) {
    auto brush = std::make_shared<Brush>();
    // The top byte is dropped, so flags some COLORREF values carry there don't end up in the
    // stored colour.
    brush->color = color & 0x00FFFFFF;
    return static_cast<HBRUSH>(Register(brush));
}

WIN32_API HBRUSH GetSysColorBrush(int nIndex) {
    // Returns a coded index instead of a registered object: nothing is allocated, and nothing
    // needs deleting. BrushColor decodes it for the fills, but SelectObject finds no object behind
    // it and returns null.
    return reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(nIndex + 1));
}

WIN32_API DWORD GetSysColor(int nIndex) {
    switch (nIndex) {
        case COLOR_WINDOW:
        case COLOR_MENU:
        case COLOR_HIGHLIGHTTEXT:
            return RGB(255, 255, 255);
        case COLOR_BTNFACE:
            return RGB(240, 240, 240);
        case COLOR_BTNSHADOW:
        case COLOR_GRAYTEXT:
            return RGB(160, 160, 160);
        case COLOR_HIGHLIGHT:
        case COLOR_ACTIVECAPTION:
            return RGB(0, 120, 215);
        case COLOR_BACKGROUND:
            return RGB(0, 0, 0);
        default:
            return RGB(0, 0, 0);
    }
}

WIN32_API int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
    auto target = TargetOf(hDC);
    COLORREF color = 0;
    if (!target || !lprc || !BrushColor(hbr, &color))
        return 0;
    // The result of ClipOf lives until the end of this statement, so the raw pointer is good for
    // the whole fill.
    FillPixels(target->View(), *lprc, ToPixel(color), ClipOf(hDC).get());
    return 1;
}

WIN32_API int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
    auto target = TargetOf(hDC);
    COLORREF color = 0;
    if (!target || !lprc || !BrushColor(hbr, &color))
        return 0;
    PixelView v = target->View();
    uint32_t p = ToPixel(color);
    const RECT& r = *lprc;
    auto clip = ClipOf(hDC);
    // Four fills one pixel wide, all inside the rectangle, since right and bottom lie just outside
    // it: for right = 10 the right edge is column 9. Corners are written twice with the same
    // colour, which does no harm.
    FillPixels(v, RECT{r.left, r.top, r.right, r.top + 1}, p, clip.get());
    FillPixels(v, RECT{r.left, r.bottom - 1, r.right, r.bottom}, p, clip.get());
    FillPixels(v, RECT{r.left, r.top, r.left + 1, r.bottom}, p, clip.get());
    FillPixels(v, RECT{r.right - 1, r.top, r.right, r.bottom}, p, clip.get());
    return 1;
}

WIN32_API BOOL InvertRect(HDC hDC, const RECT* lprc) {
    auto target = TargetOf(hDC);
    if (!target || !lprc)
        return FALSE;
    // Flips the three colour bytes and leaves the top byte alone. Doing it twice restores the
    // picture, which makes it fit for drag frames and carets.
    ForEachPixel(target->View(), *lprc, ClipOf(hDC).get(), [](uint32_t* p) { *p ^= 0x00FFFFFFu; });
    return TRUE;
}

WIN32_API HPEN CreatePen(int iStyle, int cWidth, COLORREF color) {
    if (iStyle < PS_SOLID || iStyle > PS_NULL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto pen = std::make_shared<Pen>();
    pen->style = iStyle;
    // A width of 0 asks for the thinnest line, which is one pixel, so smaller values are raised to
    // 1. LineTo relies on this for its square.
    pen->width = std::max(1, cWidth);
    pen->color = color & 0x00FFFFFF;
    return static_cast<HPEN>(Register(pen));
}

WIN32_API BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
    auto dc = LookupAs<DC>(hdc, Kind::DC);
    if (!dc)
        return FALSE;
    // The old position goes out before the new one is stored. LineTo starts from this position and
    // moves it on.
    if (lppt)
        *lppt = dc->current;
    dc->current = POINT{x, y};
    return TRUE;
}

WIN32_API BOOL LineTo(HDC hdc, int x, int y) {
    auto dc = LookupAs<DC>(hdc, Kind::DC);
    auto target = TargetOf(hdc);
    if (!dc || !target)
        return FALSE;
    auto pen = LookupAs<Pen>(dc->selectedPen ? dc->selectedPen : StockPen(BLACK_PEN), Kind::Pen);
    POINT from = dc->current;
    // The position moves even when nothing is drawn, as with a null pen or a line wholly outside;
    // otherwise the next line of a chain would start in the wrong place.
    dc->current = POINT{x, y};
    if (!pen || pen->style == PS_NULL)
        return TRUE;
    PixelView v = target->View();
    auto clip = ClipOf(hdc);
    uint32_t pixel = ToPixel(pen->color);
    // Wide pens are drawn as squares centred on the line's pixels.
    int lo = -(pen->width - 1) / 2, hi = pen->width / 2;
    auto plot = [&](int px, int py) {
        FillPixels(v, RECT{px + lo, py + lo, px + hi + 1, py + hi + 1}, pixel, clip.get());
    };
    // A line reaching far past the surface is cut to just beyond it first, so that its length
    // cannot make the walk below run for long. The cut ends lie outside the surface, where the
    // pen draws nothing.
    POINT to{x, y};
    RECT area{-pen->width - 1, -pen->width - 1, v.width + pen->width + 1, v.height + pen->width + 1};
    if (!PtInRect(&area, from) || !PtInRect(&area, to)) {
        // The line is treated as from + t * (to - from) with t from 0 to 1, and each edge narrows
        // that span. On a surface 100 wide with pen width 1, area runs from -2 to 102; a level
        // line from x = 10 to 1010 has q = 91 and p = 1000 at the right edge, so t1 = 0.091 and
        // the line ends at x = 101.
        double t0 = 0, t1 = 1, ddx = double(to.x) - from.x, ddy = double(to.y) - from.y;
        const double p[4] = {-ddx, ddx, -ddy, ddy};
        const double q[4] = {double(from.x) - area.left, double(area.right - 1) - from.x,
                             double(from.y) - area.top, double(area.bottom - 1) - from.y};
        for (int k = 0; k < 4; k++) {
            // p is zero when the line runs parallel to this edge. It then lies wholly outside if q
            // is negative; otherwise the edge doesn't limit it, and dividing by p must be avoided.
            if (p[k] == 0) {
                if (q[k] < 0)
                    return TRUE;
                continue;
            }
            double t = q[k] / p[k];
            // A negative p means the line enters across this edge, which can only push the start
            // later; a positive one means it leaves, which can only pull the end earlier.
            if (p[k] < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
        }
        // The line would leave before it enters, so it passes the area by without touching it.
        if (t0 > t1)
            return TRUE;
        POINT a{LONG(std::lround(from.x + t0 * ddx)), LONG(std::lround(from.y + t0 * ddy))};
        POINT b{LONG(std::lround(from.x + t1 * ddx)), LONG(std::lround(from.y + t1 * ddy))};
        from = a;
        to = b;
    }
    // Bresenham; the end point is left out so that joined lines do not draw their corner twice.
    int dx = std::abs(to.x - from.x), sx = from.x < to.x ? 1 : -1;
    int dy = -std::abs(to.y - from.y), sy = from.y < to.y ? 1 : -1;
    // err holds the balance between the two axes, with dy kept negative. From (0,0) to (3,1), dx =
    // 3, dy = -1 and err starts at 2; the pixels drawn are (0,0), (1,0) and (2,1). A line of no
    // length draws nothing.
    int err = dx + dy, cx = from.x, cy = from.y, step = 0;
    while (cx != to.x || cy != to.y) {
        // Dashes are six pixels on and three off, dots every second pixel. The count starts at the
        // first pixel walked, so each line begins its pattern anew. Other styles are drawn solid.
        bool dash = pen->style == PS_DASH ? (step % 9) < 6 : pen->style == PS_DOT ? (step % 2) == 0 : true;
        if (dash)
            plot(cx, cy);
        step++;
        // Both tests must use the same doubled value from before either step, because the first
        // one changes err. When both hold, the walk goes diagonally.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            cx += sx;
        }
        if (e2 <= dx) {
            err += dx;
            cy += sy;
        }
    }
    return TRUE;
}

// The DC keeps its own copy of the region, so the caller may change or delete hrgn afterwards. A
// null region removes the clip and frees that copy. DeleteDC and ReleaseDC count on dc->clip being
// owned by the DC alone.
WIN32_API int SelectClipRgn(HDC hdc, HRGN hrgn) {
    auto dc = LookupAs<DC>(hdc, Kind::DC);
    if (!dc)
        return RGN_ERROR;
    if (!hrgn) {
        if (dc->clip)
            Unregister(dc->clip);
        dc->clip = nullptr;
        return SIMPLEREGION;
    }
    // Tested before the DC's region is created, so a bad handle leaves the clipping as it was. An
    // empty clip region made too early would block all drawing.
    if (!LookupAs<Region>(hrgn, Kind::Region))
        return RGN_ERROR;
    if (!dc->clip)
        dc->clip = CreateRectRgn(0, 0, 0, 0);
    return CombineRgn(dc->clip, hrgn, nullptr, RGN_COPY);
}

WIN32_API int GetClipRgn(HDC hdc, HRGN hrgn) {
    auto dc = LookupAs<DC>(hdc, Kind::DC);
    // Returns -1 for an error, 0 when the DC has no clip and 1 when it was copied. With 0, hrgn
    // keeps what it held, so callers must look at the result before using it.
    if (!dc || !LookupAs<Region>(hrgn, Kind::Region))
        return -1;
    if (!dc->clip)
        return 0;
    return CombineRgn(hrgn, dc->clip, nullptr, RGN_COPY) == RGN_ERROR ? -1 : 1;
}

WIN32_API int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    auto dc = LookupAs<DC>(hdc, Kind::DC);
    if (!dc)
        return RGN_ERROR;
    // No clip means everything is visible, so the intersection is the rectangle itself. An empty
    // rectangle still becomes a clip region, one that lets nothing through.
    if (!dc->clip) {
        dc->clip = CreateRectRgn(left, top, right, bottom);
        return left >= right || top >= bottom ? NULLREGION : SIMPLEREGION;
    }
    // This region is only a helper for the combination and is deleted at once. The clip can shrink
    // here but not grow; SelectClipRgn is the way to widen it again.
    HRGN rect = CreateRectRgn(left, top, right, bottom);
    int result = CombineRgn(dc->clip, dc->clip, rect, RGN_AND);
    DeleteObject(rect);
    return result;
}

WIN32_API COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    auto target = TargetOf(hdc);
    if (!target)
        return COLORREF(-1);
    uint32_t* p = target->View().At(x, y);
    auto clip = ClipOf(hdc);
    // A point outside the surface or the clip region isn't drawn, and the result is the same -1 as
    // for a bad DC.
    if (!p || (clip && !clip->Contains(x, y)))
        return COLORREF(-1);
    *p = ToPixel(color);
    return color & 0x00FFFFFF;
}

WIN32_API COLORREF GetPixel(HDC hdc, int x, int y) {
    auto target = TargetOf(hdc);
    if (!target)
        return COLORREF(0xFFFFFFFF);
    uint32_t* p = target->View().At(x, y);
    // The clip region plays no part in reading. The failure value can't be mistaken for a colour,
    // since FromPixel leaves the top byte at zero.
    return p ? FromPixel(*p) : COLORREF(0xFFFFFFFF);
}

WIN32_API BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
    if (!lprc)
        return FALSE;
    *lprc = RECT{xLeft, yTop, xRight, yBottom};
    return TRUE;
}

WIN32_API BOOL SetRectEmpty(LPRECT lprc) {
    return SetRect(lprc, 0, 0, 0, 0);
}

WIN32_API BOOL CopyRect(LPRECT lprcDst, const RECT* lprcSrc) {
    if (!lprcDst || !lprcSrc)
        return FALSE;
    *lprcDst = *lprcSrc;
    return TRUE;
}

WIN32_API BOOL IsRectEmpty(const RECT* lprc) {
    // Null counts as empty, and so does a rectangle whose edges are equal or swapped.
    return !lprc || lprc->right <= lprc->left || lprc->bottom <= lprc->top;
}

WIN32_API BOOL PtInRect(const RECT* lprc, POINT pt) {
    // Left and top belong to the rectangle, right and bottom don't, so a point on the border of
    // two adjoining rectangles is in just one of them. LineTo uses the same rule when it takes
    // right - 1 as the last column.
    return lprc && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}

WIN32_API BOOL OffsetRect(LPRECT lprc, int dx, int dy) {
    if (!lprc)
        return FALSE;
    lprc->left += dx;
    lprc->right += dx;
    lprc->top += dy;
    lprc->bottom += dy;
    return TRUE;
}

WIN32_API BOOL InflateRect(LPRECT lprc, int dx, int dy) {
    if (!lprc)
        return FALSE;
    // Each side moves by the full amount, so the width grows by twice dx. Negative values shrink
    // the rectangle and may turn it inside out, which IsRectEmpty then reports as empty.
    lprc->left -= dx;
    lprc->right += dx;
    lprc->top -= dy;
    lprc->bottom += dy;
    return TRUE;
}

WIN32_API BOOL IntersectRect(LPRECT lprcDst, const RECT* a, const RECT* b) {
    if (!lprcDst || !a || !b)
        return FALSE;
    // Built in a local first, so lprcDst may be one of the inputs. Rectangles that only touch
    // don't overlap: columns 0 to 10 and 10 to 20 give left = right = 10, which is empty.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *lprcDst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *lprcDst = r;
    return TRUE;
}

WIN32_API BOOL UnionRect(LPRECT lprcDst, const RECT* a, const RECT* b) {
    if (!lprcDst || !a || !b)
        return FALSE;
    // An empty rectangle adds nothing, wherever it lies; without these cases its coordinates would
    // stretch the result. If both are empty, the target receives b and the result is FALSE.
    if (IsRectEmpty(a)) {
        *lprcDst = *b;
    } else if (IsRectEmpty(b)) {
        *lprcDst = *a;
    } else {
        *lprcDst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                        std::max(a->bottom, b->bottom)};
    }
    return !IsRectEmpty(lprcDst);
}

WIN32_API BOOL EqualRect(const RECT* a, const RECT* b) {
    // A null pointer makes the result false, even when both are null. Two empty rectangles with
    // different coordinates are not equal.
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

WIN32_API int MulDiv(int nNumber, int nNumerator, int nDenominator) {
    // Division by zero and a result too large for int both give -1, which is also a possible true
    // result, so callers can't tell them apart by the value.
    if (nDenominator == 0)
        return -1;
    // The product of two ints fits in 64 bits, so the intermediate value can't overflow even where
    // the result would.
    int64_t product = int64_t(nNumber) * nNumerator;
    // Rounded half away from zero, as the Windows call does.
    int64_t half = (nDenominator < 0 ? -int64_t(nDenominator) : int64_t(nDenominator)) / 2;
    // The sign is decided first and the division done on absolute values, so both signs round
    // alike: 7 * 1 / 2 is (7 + 1) / 2 = 4, and -7 * 1 / 2 is -4. For a font of 10 points at 96
    // dpi, 10 * 96 / 72 is (960 + 36) / 72 = 13.
    int64_t q = (product >= 0) == (nDenominator > 0)
                    ? (std::llabs(product) + half) / std::llabs(nDenominator)
                    : -((std::llabs(product) + half) / std::llabs(nDenominator));
    if (q > INT32_MAX || q < INT32_MIN)
        return -1;
    return int(q);
}
