// The GDI object table shared by the device-context, bitmap, region and layered-window sources.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace win32 {
namespace gdi {
namespace detail {

enum class Kind { Bitmap, Brush, Pen, Region, DC, Font };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Kind kind;
    bool stock = false;  // stock objects survive DeleteObject
};

struct Bitmap : Object {
    Bitmap() : Object(Kind::Bitmap) {}
    int width = 0;
    int height = 0;
    int stride = 0;
    bool bottomUp = false;
    std::vector<BYTE> bits;
    PixelView View() {
        PixelView v;
        v.bits = bits.empty() ? nullptr : bits.data();
        v.width = width;
        v.height = height;
        v.stride = stride;
        v.bottomUp = bottomUp;
        return v;
    }
};

struct Brush : Object {
    Brush() : Object(Kind::Brush) {}
    COLORREF color = 0;
    bool hollow = false;
};

struct Pen : Object {
    Pen() : Object(Kind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

// Spans per row: row -> sorted, disjoint, non-touching [left, right) intervals. A plain rectangle (the
// clip of nearly every paint, cut again for every control drawn) is kept as its box alone and its rows
// made only where an operation needs them; a region of rows that is a rectangle becomes one.
struct Region : Object {
    using Spans = std::vector<std::pair<int, int>>;
    using Rows = std::map<int, Spans>;
    Region() : Object(Kind::Region) {}
    void SetRect(int l, int t, int r, int b);
    void SetRows(Rows rows);
    bool IsRect() const { return isRect_; }
    // The spans of each row; a rectangle's are made on the spot.
    Rows GetRows() const;
    // The rows of a region that is no rectangle.
    const Rows& ShapeRows() const { return rows_; }
    bool Contains(int x, int y) const;
    bool Empty() const { return !isRect_ && rows_.empty(); }
    RECT Box() const;
    int Complexity() const;  // NULLREGION, SIMPLEREGION or COMPLEXREGION
    bool SameAs(const Region& other) const;
    void Offset(int dx, int dy);
    void CopyShape(const Region& other) {
        isRect_ = other.isRect_;
        rect_ = other.rect_;
        rows_ = other.rows_;
    }

private:
    bool isRect_ = false;
    RECT rect_{};
    Rows rows_;
};

struct DC : Object {
    DC() : Object(Kind::DC) {}
    HWND window = nullptr;  // a window DC draws into the window's surface
    bool memory = false;
    std::shared_ptr<Bitmap> bitmap;  // what is selected (memory DCs)
    HBITMAP selectedHandle = nullptr;
    HBITMAP defaultHandle = nullptr;  // the one-pixel bitmap, once it has been handed out
    HBRUSH selectedBrush = nullptr;
    HPEN selectedPen = nullptr;
    POINT current{0, 0};           // where LineTo starts
    HRGN clip = nullptr;           // the DC's own copy of its clip region; NULL draws everywhere
    HFONT selectedFont = nullptr;  // NULL: the system font
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int stretchMode = BLACKONWHITE;
};

struct FaceMetrics {
    int ascent = 0, descent = 0, averageWidth = 0;
};

// A logical font; its pango description is made once, when the font is created.
struct Font : Object {
    Font() : Object(Kind::Font) {}
    ~Font() override;
    LOGFONTW logfont{};
    PangoFontDescription* description = nullptr;
    int pixelSize = 0;      // the em size in pixels pango draws with
    std::string layoutKey;  // what a line's layout depends on: the description and the decorations
    // The face's metrics in pixels, asked once: they never change for the font.
    std::once_flag metricsOnce;
    FaceMetrics metrics;
};

// GDI colours as pixels (with the zero alpha byte GDI writes) and back.
uint32_t ToPixel(COLORREF c);
COLORREF FromPixel(uint32_t p);
// The clip region of a DC, or null when it draws everywhere.
std::shared_ptr<Region> ClipOf(HDC hdc);
void FillPixels(const PixelView& v, RECT rc, uint32_t pixel, const Region* clip = nullptr);
HPEN StockPen(int index);
HBRUSH StockBrush(int index);
// The colour of a solid brush (or system colour index plus one); false for a hollow or unknown brush.
bool BrushColor(HBRUSH hbr, COLORREF* color);

// The font a DC draws with (its selected font, or the system font).
std::shared_ptr<Font> FontOf(HDC hdc);
HFONT StockFont(int index);

// The table. Handles are never reused while the process runs.
HGDIOBJ Register(std::shared_ptr<Object> object);
std::shared_ptr<Object> Lookup(HGDIOBJ handle);
bool Unregister(HGDIOBJ handle);

template <class T>
std::shared_ptr<T> LookupAs(HGDIOBJ handle, Kind kind) {
    auto object = Lookup(handle);
    if (!object || object->kind != kind)
        return nullptr;
    return std::static_pointer_cast<T>(object);
}

// A DC's drawing state, read and swapped: the old value, or `failure` for a handle that is not a DC.
template <class T>
T SwapDCState(HDC hdc, T DC::*field, T value, T failure) {
    auto dc = LookupAs<DC>(hdc, Kind::DC);
    if (!dc)
        return failure;
    T old = (*dc).*field;
    (*dc).*field = value;
    return old;
}

template <class T>
T DCState(HDC hdc, T DC::*field, T failure) {
    auto dc = LookupAs<DC>(hdc, Kind::DC);
    return dc ? (*dc).*field : failure;
}

std::shared_ptr<Bitmap> NewBitmap(int width, int height, bool bottomUp);
// The pixels a DC draws into: its selected bitmap, or its window's surface.
std::shared_ptr<Bitmap> TargetOf(HDC hdc);
std::shared_ptr<Bitmap> WindowSurface(HWND hwnd);
// Region of a window (a copy owned by the window), or null.
std::shared_ptr<Region> WindowRegion(HWND hwnd);

}  // namespace detail
}  // namespace gdi
}  // namespace win32
