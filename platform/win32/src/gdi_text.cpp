// GDI fonts and text on pango: logical fonts, text colours, TextOutW, ExtTextOutW, DrawTextW, measuring.
#include "gdi_internal.h"
#include "win32/utf8.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

namespace win32 {
namespace gdi {
namespace detail {
namespace {

// Every face is asked of fontconfig as named, with the installed CJK face behind it: faces that are not
// installed ("宋体", "Tahoma") then resolve to it, and Chinese text always finds its glyphs.
constexpr const char* kFallbackFamily = "Noto Sans CJK SC";
// Tags the context's language, which pango uses when it picks fonts and glyph forms for Han
// characters shared between Chinese, Japanese and Korean.
constexpr const char* kTextLanguage = "zh-cn";
constexpr int kDpi = 96;
constexpr int kDefaultCharHeightPx = 12;  // lfHeight 0: 9 points at 96 dpi
constexpr int kReferenceEmPx = 100;       // size at which a cell height is converted to an em size
// Both signs of lfHeight are capped here before they are used, so an extreme request still gives a
// bounded em or cell size.
constexpr int kMaxFontPx = 2048;

// One measuring context per thread: pango contexts are not shared between threads.
struct ThreadPango {
    // The thread holds this one reference and drops it at exit. Layouts take their own reference
    // to the context, so a layout released later in the thread's shutdown still has a live
    // context.
    PangoContext* context = win32::gdi::NewTextContext();
    ~ThreadPango() { g_object_unref(context); }
};

// Created on a thread's first text call. The pointer is borrowed: callers must not unref it or
// hand it to another thread.
PangoContext* Context() {
    thread_local ThreadPango pango;
    return pango.context;
}

// Rounds zero and positive pango units up to whole pixels, so a fraction of a pixel is not cut
// off: with PANGO_SCALE at 1024, 1024 units give 1 and 1025 give 2.
int PangoToPixelsCeil(int units) {
    return (units + PANGO_SCALE - 1) / PANGO_SCALE;
}

}  // namespace

// Wide text (code points) as UTF-8, with the byte offset of every character (and one past the end).
struct Utf8Text {
    std::string bytes;
    // Character i occupies bytes offsets[i] up to offsets[i + 1]. For "a宋" the offsets are 0, 1,
    // 4.
    std::vector<int> offsets;
};

// Each input character adds one offset, including a replaced zero, so character indices stay
// usable on both sides. A count of 0 reads nothing from text and gives empty bytes with the single
// offset 0.
Utf8Text ToUtf8(const wchar_t* text, size_t count) {
    Utf8Text out;
    out.bytes.reserve(count);
    out.offsets.reserve(count + 1);
    for (size_t i = 0; i < count; i++) {
        out.offsets.push_back(int(out.bytes.size()));
        // Zeros would end pango's text early; the rest of what pango rejects becomes U+FFFD there too.
        win32::AppendUtf8(out.bytes, text[i] == 0 ? 0xFFFDu : uint32_t(text[i]));
    }
    // This closing entry lets offsets[i + 1] be read for the last character too, which DrawTextW
    // needs for its underline ranges.
    out.offsets.push_back(int(out.bytes.size()));
    return out;
}

// The font owns its description, so pointers handed out by FontDescription end with it.
Font::~Font() {
    if (description)
        pango_font_description_free(description);
}

namespace {

// The bound is tested before the character, so a name that fills the whole array without a
// terminator is not read past its end.
std::string FamilyList(const WCHAR* face) {
    size_t n = 0;
    while (n < LF_FACESIZE && face[n])
        n++;
    return win32::gdi::FontFamilyList(std::wstring(face, n));
}

// The caller owns the result. Underline and strikeout are not part of a pango description, so
// MakeLayout adds them as attributes instead.
PangoFontDescription* Describe(const LOGFONTW& lf, int px) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, FamilyList(lf.lfFaceName).c_str());
    // An absolute size is in device units and is not scaled by the context's resolution: 12 pixels
    // are stored as 12 * 1024.
    pango_font_description_set_absolute_size(d, double(px) * PANGO_SCALE);
    // Zero or less means the default weight, and other values are held to 100 to 1000: 0 gives
    // 400, 50 gives 100, 1500 gives 1000.
    int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::min<LONG>(std::max<LONG>(lf.lfWeight, 100), 1000);
    pango_font_description_set_weight(d, PangoWeight(weight));
    pango_font_description_set_style(d, lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return d;
}

// The em size of a font: a negative height is the character (em) height, a positive one the cell height
// (ascent plus descent), converted through the face's own proportions.
int EmPixels(const LOGFONTW& lf) {
    if (lf.lfHeight == 0)
        return kDefaultCharHeightPx;
    // Widened to 64 bits before negating, because the lowest 32-bit value has no positive
    // counterpart. A height of -12 gives an em of 12.
    if (lf.lfHeight < 0)
        return std::min<int64_t>(-int64_t(lf.lfHeight), kMaxFontPx);
    int cell = std::min<LONG>(lf.lfHeight, kMaxFontPx);
    PangoFontDescription* ref = Describe(lf, kReferenceEmPx);
    // The face is measured at a known size first, since its ratio of cell to em is not known until
    // pango has resolved it.
    PangoFontMetrics* m = pango_context_get_metrics(Context(), ref, nullptr);
    int refCell = pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m);
    pango_font_metrics_unref(m);
    pango_font_description_free(ref);
    // A face that reports no height gives no ratio and would divide by zero below, so the cell
    // height serves as the em size.
    if (refCell <= 0)
        return cell;
    // refCell is in pango units, hence the PANGO_SCALE. If the 100 pixel reference has a cell of
    // 145 pixels, a requested cell of 29 gives 29 * 100 / 145 = 20. The lower bound of 1 keeps
    // tiny heights from rounding to nothing.
    return std::max(1, int(std::lround(double(cell) * kReferenceEmPx * PANGO_SCALE / refCell)));
}

// Builds a complete but unregistered font. The order matters: the name is terminated first, the em
// size is worked out from that copy, and the description and the key then follow from the size.
std::shared_ptr<Font> MakeFont(const LOGFONTW& lf) {
    auto font = std::make_shared<Font>();
    font->logfont = lf;
    font->logfont.lfFaceName[LF_FACESIZE - 1] = 0;
    font->pixelSize = EmPixels(font->logfont);
    font->description = Describe(font->logfont, font->pixelSize);
    char* described = pango_font_description_to_string(font->description);
    // The key stands for everything that changes how a line looks, so separate fonts with equal
    // descriptions and flags share cached layouts and metrics. A new attribute in MakeLayout that
    // depends on the font must be added here as well, or differing fonts would share layouts.
    font->layoutKey = described;
    g_free(described);
    font->layoutKey += font->logfont.lfUnderline ? "|u" : "|";
    font->layoutKey += font->logfont.lfStrikeOut ? "s" : "";
    // A zero closes the key. ToUtf8 replaces zeros in text, so the key followed by a line's bytes
    // cannot be mistaken for another font's key with other text.
    font->layoutKey += '\0';
    return font;
}

}  // namespace

// Every slot gets the same 12 pixel regular font with an empty face name, which resolves to the
// fallback family. The table is filled once for the process, on the first call from whichever
// thread comes first, and an index outside the range gives null.
HFONT StockFont(int index) {
    static HFONT fonts[DEFAULT_GUI_FONT - OEM_FIXED_FONT + 1] = {};
    static std::once_flag once;
    std::call_once(once, [] {
        for (int i = OEM_FIXED_FONT; i <= DEFAULT_GUI_FONT; i++) {
            LOGFONTW lf{};
            lf.lfHeight = -kDefaultCharHeightPx;
            lf.lfWeight = FW_NORMAL;
            lf.lfCharSet = DEFAULT_CHARSET;
            auto font = MakeFont(lf);
            // Marked before it is registered, so the handle does not exist without the mark.
            font->stock = true;
            fonts[i - OEM_FIXED_FONT] = static_cast<HFONT>(Register(font));
        }
    });
    return index >= OEM_FIXED_FONT && index <= DEFAULT_GUI_FONT ? fonts[index - OEM_FIXED_FONT] : nullptr;
}

// The shared pointer keeps the font alive for the caller's whole operation, even if its handle is
// deleted meanwhile. An unknown DC gives null, which callers treat as failure.
std::shared_ptr<Font> FontOf(HDC hdc) {
    auto dc = LookupAs<DC>(hdc, Kind::DC);
    if (!dc)
        return nullptr;
    auto font = dc->selectedFont ? LookupAs<Font>(dc->selectedFont, Kind::Font) : nullptr;
    // A font deleted while selected draws as the system font.
    return font ? font : LookupAs<Font>(StockFont(SYSTEM_FONT), Kind::Font);
}

namespace {

struct Underline {
    int start;  // byte offsets in the layout's text
    int end;
};

// The caller owns the returned layout. It belongs to the calling thread's context and must stay on
// that thread.
PangoLayout* MakeLayout(const Font& font, const std::string& utf8,
                        const std::vector<Underline>& underlines = {}) {
    PangoLayout* layout = pango_layout_new(Context());
    pango_layout_set_font_description(layout, font.description);
    pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
    // Attributes without an explicit range cover the whole text, which suits the font's own
    // underline and strikeout; the extra underlines are narrowed to their bytes.
    PangoAttrList* attrs = pango_attr_list_new();
    if (font.logfont.lfUnderline)
        pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.logfont.lfStrikeOut)
        pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    for (const Underline& u : underlines) {
        PangoAttribute* a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        a->start_index = guint(u.start);
        a->end_index = guint(u.end);
        // The list takes over the attribute, so it is not freed here.
        pango_attr_list_insert(attrs, a);
    }
    // The layout takes its own reference to the list, and the local one is dropped straight after.
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
    return layout;
}

// Single lines as measured and drawn, kept per thread (layouts belong to the thread's context): text is
// measured before it is drawn, a list paints the same rows again at every change, and every window
// makes its own fonts of the same few faces.
class LineLayouts {
public:
    ~LineLayouts() {
        for (Entry& e : entries_)
            g_object_unref(e.layout);
    }

    // The layout of one line of the font; the cache's own reference, not to be changed.
    PangoLayout* Get(const Font& font, const std::string& utf8) {
        std::string key = font.layoutKey + utf8;
        auto found = index_.find(key);
        if (found != index_.end()) {
            // Moving the node to the front marks it as most recently used. Splicing keeps list
            // iterators valid, so the index needs no update.
            entries_.splice(entries_.begin(), entries_, found->second);
            return found->second->layout;
        }
        // The last entry is the one unused for longest. Its index entry goes first because the key
        // is read from the list node. The eviction can release a layout returned earlier, so a
        // borrowed pointer should not be held across another Get.
        if (entries_.size() >= kCapacity) {
            index_.erase(entries_.back().key);
            g_object_unref(entries_.back().layout);
            entries_.pop_back();
        }
        // The entry takes a copy of the key, and the original is moved into the index only
        // afterwards.
        entries_.push_front(Entry{key, MakeLayout(font, utf8)});
        index_.emplace(std::move(key), entries_.begin());
        return entries_.front().layout;
    }

private:
    static constexpr size_t kCapacity = 256;  // a few screens of rows and labels
    struct Entry {
        std::string key;
        PangoLayout* layout;
    };
    // Ordered from most to least recently used, with one index entry for each node. A list is
    // needed because the index stores iterators that must survive insertions and removals
    // elsewhere.
    std::list<Entry> entries_;
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

// A line's layout: kept for a short line, made afresh for a long one (a whole document measured once).
class LineLayout {
public:
    LineLayout(const Font& font, const std::string& utf8) {
        thread_local LineLayouts layouts;
        // The limit counts UTF-8 bytes, not characters: at three bytes each, 85 Chinese characters
        // are kept and 86 are not.
        if (utf8.size() <= kMaxKeptBytes) {
            layout_ = layouts.Get(font, utf8);
        } else {
            layout_ = MakeLayout(font, utf8);
            owned_ = true;
        }
    }
    ~LineLayout() {
        if (owned_)
            g_object_unref(layout_);
    }
    // A copy would repeat the owned flag and release the same layout twice.
    LineLayout(const LineLayout&) = delete;
    LineLayout& operator=(const LineLayout&) = delete;
    operator PangoLayout*() const { return layout_; }

private:
    static constexpr size_t kMaxKeptBytes = 256;
    PangoLayout* layout_ = nullptr;
    bool owned_ = false;
};

// Every window makes its own fonts of the same few faces: their metrics are asked of pango once.
FaceMetrics MetricsOf(const Font& font) {
    static std::mutex lock;
    static std::map<std::string, FaceMetrics> known;
    {
        // The lock covers the lookup and the insertion but not the pango call. Two threads may
        // therefore measure the same face at once; emplace keeps the first result and each thread
        // returns its own.
        std::lock_guard<std::mutex> guard(lock);
        auto it = known.find(font.layoutKey);
        if (it != known.end())
            return it->second;
    }
    PangoFontMetrics* m = pango_context_get_metrics(Context(), font.description, nullptr);
    FaceMetrics metrics;
    // Ascent and descent are rounded up so that a line has room for its glyphs, while the average
    // width is rounded to the nearest pixel.
    metrics.ascent = PangoToPixelsCeil(pango_font_metrics_get_ascent(m));
    metrics.descent = PangoToPixelsCeil(pango_font_metrics_get_descent(m));
    metrics.averageWidth = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m));
    pango_font_metrics_unref(m);
    std::lock_guard<std::mutex> guard(lock);
    known.emplace(font.layoutKey, metrics);
    return metrics;
}

void SetColor(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

void FillBox(cairo_t* cr, COLORREF color, double x, double y, double w, double h) {
    // Cairo would fill a rectangle of negative width or height on the other side of its origin, so
    // inverted boxes are dropped along with empty ones.
    if (w <= 0 || h <= 0)
        return;
    cairo_save(cr);
    SetColor(cr, color);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A null pointer is accepted with a count of 0, and negative counts are refused, so a length of -1
// is not read here as "up to the terminator".
bool ValidText(const wchar_t* text, int count) {
    return count == 0 || (text && count > 0);
}

}  // namespace
}  // namespace detail

// The pointer is borrowed from the font object and is valid while that object lives. It must not
// be freed, nor kept after the font is deleted.
const PangoFontDescription* FontDescription(HFONT font) {
    auto f = detail::LookupAs<detail::Font>(font, detail::Kind::Font);
    return f ? f->description : nullptr;
}

// The caller owns the layout and must use it on this thread. A null font leaves the context's
// default, and missing text leaves the layout empty.
PangoLayout* NewTextLayout(const PangoFontDescription* font, const wchar_t* text, size_t count) {
    PangoLayout* layout = pango_layout_new(detail::Context());
    if (font)
        pango_layout_set_font_description(layout, font);
    if (text && count) {
        detail::Utf8Text utf8 = detail::ToUtf8(text, count);
        pango_layout_set_text(layout, utf8.bytes.data(), int(utf8.bytes.size()));
    }
    return layout;
}

// Returns a new reference for the caller to release. Contexts made here share one set of
// resolution, language and rendering options, so text measured with one matches text drawn with
// another.
PangoContext* NewTextContext() {
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    pango_cairo_context_set_resolution(context, detail::kDpi);
    pango_context_set_language(context, pango_language_from_string(detail::kTextLanguage));
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    // Metric hinting rounds advances to whole device pixels, which keeps measured widths in step
    // with the drawn glyphs.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    return context;
}

// Pango reads the result as a list in order of preference: "Tahoma" becomes "Tahoma,Noto Sans CJK
// SC", and an empty name gives the fallback alone.
std::string FontFamilyList(const std::wstring& face) {
    std::string name = detail::ToUtf8(face.data(), face.size()).bytes;
    // A comma would split the name into a list of its own.
    std::replace(name.begin(), name.end(), ',', ' ');
    return name.empty() ? std::string(detail::kFallbackFamily) : name + "," + detail::kFallbackFamily;
}

// Finds the face really used by laying the text out and asking the font of the first run. With
// mixed scripts the answer therefore describes the start of the text, not all of it. An unknown
// font, empty text or a line without runs gives an empty string.
std::string ResolvedFamily(HFONT font, const std::wstring& text) {
    auto f = detail::LookupAs<detail::Font>(font, detail::Kind::Font);
    if (!f || text.empty())
        return {};
    PangoLayout* layout = detail::MakeLayout(*f, detail::ToUtf8(text.data(), text.size()).bytes);
    std::string family;
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    if (line && line->runs) {
        auto* run = static_cast<PangoGlyphItem*>(line->runs->data);
        if (run && run->item && run->item->analysis.font) {
            PangoFontDescription* d = pango_font_describe(run->item->analysis.font);
            // The name belongs to the description, so it is copied before the description is
            // freed.
            if (const char* name = pango_font_description_get_family(d))
                family = name;
            pango_font_description_free(d);
        }
    }
    g_object_unref(layout);
    return family;
}

}  // namespace gdi
}  // namespace win32

using namespace win32::gdi;
using namespace win32::gdi::detail;

namespace {
constexpr UINT kGdiError = 0xFFFFFFFF;
}  // namespace

WIN32_API HFONT CreateFontIndirectW(const LOGFONTW* lplf) {
    if (!lplf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return static_cast<HFONT>(Register(MakeFont(*lplf)));
}

WIN32_API HFONT CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                            DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                            DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily,
                            LPCWSTR pszFaceName) {
    // Starting from zeros keeps the face name terminated, since the copy below leaves the last
    // element untouched. A null name leaves it empty, which selects the fallback family.
    LOGFONTW lf{};
    lf.lfHeight = cHeight;
    lf.lfWidth = cWidth;
    lf.lfEscapement = cEscapement;
    lf.lfOrientation = cOrientation;
    lf.lfWeight = cWeight;
    lf.lfItalic = BYTE(bItalic ? 1 : 0);
    lf.lfUnderline = BYTE(bUnderline ? 1 : 0);
    lf.lfStrikeOut = BYTE(bStrikeOut ? 1 : 0);
    lf.lfCharSet = BYTE(iCharSet);
    lf.lfOutPrecision = BYTE(iOutPrecision);
    lf.lfClipPrecision = BYTE(iClipPrecision);
    lf.lfQuality = BYTE(iQuality);
    lf.lfPitchAndFamily = BYTE(iPitchAndFamily);
    if (pszFaceName) {
        for (int i = 0; i < LF_FACESIZE - 1 && pszFaceName[i]; i++)
            lf.lfFaceName[i] = pszFaceName[i];
    }
    return CreateFontIndirectW(&lf);
}

WIN32_API COLORREF SetTextColor(HDC hdc, COLORREF color) {
    // The top byte is cleared, so a stored colour cannot equal CLR_INVALID, the value that reports
    // failure.
    return SwapDCState<COLORREF>(hdc, &DC::textColor, color & 0x00FFFFFF, CLR_INVALID);
}

WIN32_API COLORREF GetTextColor(HDC hdc) {
    return DCState<COLORREF>(hdc, &DC::textColor, CLR_INVALID);
}

WIN32_API COLORREF SetBkColor(HDC hdc, COLORREF color) {
    return SwapDCState<COLORREF>(hdc, &DC::bkColor, color & 0x00FFFFFF, CLR_INVALID);
}

WIN32_API COLORREF GetBkColor(HDC hdc) {
    return DCState<COLORREF>(hdc, &DC::bkColor, CLR_INVALID);
}

WIN32_API int SetBkMode(HDC hdc, int mode) {
    // Both accepted modes are non-zero, which leaves 0 free to report failure.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return SwapDCState(hdc, &DC::bkMode, mode, 0);
}

WIN32_API int GetBkMode(HDC hdc) {
    return DCState(hdc, &DC::bkMode, 0);
}

WIN32_API UINT SetTextAlign(HDC hdc, UINT align) {
    // The flags are stored as given and read by DrawLineAt; DrawTextW places text by its format
    // argument instead.
    return SwapDCState<UINT>(hdc, &DC::textAlign, align, kGdiError);
}

WIN32_API UINT GetTextAlign(HDC hdc) {
    return DCState<UINT>(hdc, &DC::textAlign, kGdiError);
}

namespace {

// Draws one line of text with its reference point at (x, y) as the DC's text alignment reads it.
BOOL DrawLineAt(HDC hdc, int x, int y, UINT options, const RECT* rect, const wchar_t* text, UINT count) {
    auto dc = LookupAs<DC>(hdc, Kind::DC);
    auto font = FontOf(hdc);
    if (!dc || !font || (count && !text))
        return FALSE;
    // Uses the same cached layout as the measuring functions, so a line measured beforehand is
    // drawn at the measured size without being shaped again.
    LineLayout layout(*font, ToUtf8(text, count).bytes);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    int baseline = PANGO_PIXELS(pango_layout_get_baseline(layout));
    UINT align = dc->textAlign;
    // With TA_UPDATECP the DC's current position replaces the arguments passed in.
    if (align & TA_UPDATECP) {
        x = dc->current.x;
        y = dc->current.y;
    }
    int left = x, top = y;
    // TA_CENTER contains the TA_RIGHT bit, so it must be compared in full and tested first, or
    // centred text would be placed as right-aligned. TA_BASELINE contains TA_BOTTOM in the same
    // way. Centring a width of 51 at x = 100 gives left = 75.
    if ((align & TA_CENTER) == TA_CENTER)
        left = x - w / 2;
    else if (align & TA_RIGHT)
        left = x - w;
    if ((align & TA_BASELINE) == TA_BASELINE)
        top = y - baseline;
    else if (align & TA_BOTTOM)
        top = y - h;
    // From x = 10 with a width of 30, left-aligned text leaves the position at 40 and
    // right-aligned text at -20, so the next call continues from the edge just reached.
    if (align & TA_UPDATECP)
        dc->current.x = (align & TA_RIGHT) && (align & TA_CENTER) != TA_CENTER ? left : left + w;
    COLORREF textColor = dc->textColor, bkColor = dc->bkColor;
    bool opaqueText = dc->bkMode == OPAQUE;
    // The order is background rectangle, clip, text background, glyphs. The rectangle is filled
    // before the check for empty text, because callers use ETO_OPAQUE with no text simply to fill
    // an area.
    WithCairo(hdc, [&](cairo_t* cr) {
        if (rect && (options & ETO_OPAQUE))
            FillBox(cr, bkColor, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
        if (rect && (options & ETO_CLIPPED)) {
            // An inverted rectangle is reduced to an empty one, which clips everything away.
            cairo_rectangle(cr, rect->left, rect->top, std::max(0, int(rect->right - rect->left)),
                            std::max(0, int(rect->bottom - rect->top)));
            cairo_clip(cr);
        }
        if (count == 0)
            return;
        // The box behind the text is skipped when the opaque rectangle has already been painted in
        // the same colour.
        if (opaqueText && !(rect && (options & ETO_OPAQUE)))
            FillBox(cr, bkColor, left, top, w, h);
        SetColor(cr, textColor);
        cairo_move_to(cr, left, top);
        pango_cairo_show_layout(cr, layout);
    });
    return TRUE;
}

}  // namespace

WIN32_API BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
    if (!ValidText(lpString, c))
        return FALSE;
    return DrawLineAt(hdc, x, y, 0, nullptr, lpString, UINT(c));
}

WIN32_API BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c,
                           const INT*) {
    if (c > 0 && !lpString)
        return FALSE;
    // Lengths are passed to pango as int, so a larger unsigned count would turn negative.
    if (c > INT32_MAX)
        return FALSE;
    return DrawLineAt(hdc, x, y, options, lprect, lpString, c);
}

namespace {

// The text DrawTextW lays out: prefixes taken out (their underlines kept), line ends made uniform.
struct PreparedText {
    std::wstring text;
    // Positions in the prepared text, not in the caller's: removed prefixes have already shifted
    // them.
    std::vector<size_t> underlined;  // character indices
};

// "&File" becomes "File" with character 0 underlined, and "A&&B" becomes "A&B" with none. A lone
// "&" at the end is dropped.
PreparedText Prepare(const wchar_t* text, size_t count, UINT format) {
    PreparedText out;
    out.text.reserve(count);
    bool prefixes = !(format & DT_NOPREFIX);
    bool single = format & DT_SINGLELINE;
    for (size_t i = 0; i < count; i++) {
        wchar_t c = text[i];
        if (prefixes && c == L'&') {
            if (i + 1 < count && text[i + 1] == L'&') {
                out.text += L'&';
                i++;
                continue;
            }
            // The mark is recorded before its character is appended. One is certain to follow: the
            // next input character exists and is not "&", and the branches for other characters
            // each append one. The index therefore stays within the text.
            if (i + 1 < count && !(format & DT_HIDEPREFIX))
                out.underlined.push_back(out.text.size());
            continue;
        }
        // "\r\n" and a lone "\r" both become one "\n", so in single-line mode a line end turns
        // into one space rather than two.
        if (c == L'\r') {
            if (i + 1 < count && text[i + 1] == L'\n')
                i++;
            c = L'\n';
        }
        if (c == L'\n' && single)
            c = L' ';
        out.text += c;
    }
    return out;
}

}  // namespace

WIN32_API int DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format) {
    auto dc = LookupAs<DC>(hdc, Kind::DC);
    auto font = FontOf(hdc);
    if (!dc || !font || !lprc || (!lpchText && cchText != 0) || cchText < -1)
        return 0;
    // The terminator is searched for when the length is -1, and the check above has ruled out a
    // null pointer in that case.
    size_t count = cchText == -1 ? std::wcslen(lpchText) : size_t(cchText);
    PreparedText prepared = Prepare(lpchText, count, format);
    Utf8Text utf8 = ToUtf8(prepared.text.data(), prepared.text.size());
    std::vector<Underline> underlines;
    // Pango wants byte ranges. "宋&体" is prepared as "宋体" with character 1 underlined, which is
    // bytes 3 to 6.
    for (size_t i : prepared.underlined)
        underlines.push_back(Underline{utf8.offsets[i], utf8.offsets[i + 1]});
    // Made afresh instead of taken from the line cache, because the width, wrapping and alignment
    // set below would alter a layout shared with other callers.
    PangoLayout* layout = MakeLayout(*font, utf8.bytes, underlines);

    const RECT rc = *lprc;
    int boxW = std::max<int>(0, rc.right - rc.left), boxH = std::max<int>(0, rc.bottom - rc.top);
    bool single = format & DT_SINGLELINE;
    // DT_SINGLELINE takes precedence over DT_WORDBREAK.
    bool wrap = (format & DT_WORDBREAK) && !single;
    bool calc = format & DT_CALCRECT;
    // Measuring turns the ellipsis off, so DT_CALCRECT reports the size of the full text and not
    // of a shortened one.
    bool ellipsis = (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) && !calc;
    if (wrap || ellipsis)
        pango_layout_set_width(layout, boxW * PANGO_SCALE);
    // Breaking at words lets a word wider than the box stick out; the edit control mode breaks
    // inside such a word instead.
    if (wrap)
        pango_layout_set_wrap(layout, (format & DT_EDITCONTROL) ? PANGO_WRAP_WORD_CHAR : PANGO_WRAP_WORD);
    if (ellipsis) {
        pango_layout_set_ellipsize(
            layout, (format & DT_PATH_ELLIPSIS) ? PANGO_ELLIPSIZE_MIDDLE : PANGO_ELLIPSIZE_END);
        // Wrapped text keeps the lines that fit and ends the last of them with the ellipsis.
        if (wrap)
            pango_layout_set_height(layout, std::max(1, boxH) * PANGO_SCALE);
    }
    PangoAlignment alignment = (format & DT_CENTER)  ? PANGO_ALIGN_CENTER
                               : (format & DT_RIGHT) ? PANGO_ALIGN_RIGHT
                                                     : PANGO_ALIGN_LEFT;
    pango_layout_set_alignment(layout, alignment);

    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    int textW = logical.width, textH = logical.height;
    // Only the right and bottom edges are rewritten. The layout is released here because this path
    // leaves before the common release at the end.
    if (calc) {
        lprc->right = lprc->left + textW;
        lprc->bottom = lprc->top + textH;
        g_object_unref(layout);
        return textH;
    }

    // A layout with a width aligns its lines itself; without one the block is placed in the box.
    int x = rc.left, y = rc.top;
    // A 40 pixel block centred in a 100 pixel box starting at 10 goes to x = 40. Text wider than
    // the box gives a negative offset and sticks out on both sides.
    if (!(wrap || ellipsis)) {
        if (alignment == PANGO_ALIGN_CENTER)
            x = rc.left + (boxW - textW) / 2;
        else if (alignment == PANGO_ALIGN_RIGHT)
            x = rc.right - textW;
    }
    // Vertical placement applies to single lines alone. A box of 20 and text of 15 give an offset
    // of 2.
    if (single && (format & DT_VCENTER))
        y = rc.top + (boxH - textH) / 2;
    else if (single && (format & DT_BOTTOM))
        y = rc.bottom - textH;

    // As a multi-line edit control does, a last line that is only partly visible is not drawn.
    int visibleBottom = rc.bottom;
    if ((format & DT_EDITCONTROL) && !single && textH > boxH) {
        PangoLayoutIter* it = pango_layout_get_iter(layout);
        // Starts at the top edge, so nothing shows if even the first line does not fit. With lines
        // of 18 pixels in a box of 40 the bottoms are 18, 36 and 54, and the limit stays at 36. It
        // takes effect as the bottom of the clip rectangle below.
        visibleBottom = rc.top;
        do {
            PangoRectangle line;
            pango_layout_iter_get_line_extents(it, nullptr, &line);
            int bottom = y + PANGO_PIXELS(line.y + line.height);
            if (bottom > rc.bottom)
                break;
            visibleBottom = bottom;
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
    }

    COLORREF textColor = dc->textColor, bkColor = dc->bkColor;
    bool opaqueText = dc->bkMode == OPAQUE;
    WithCairo(hdc, [&](cairo_t* cr) {
        if (!(format & DT_NOCLIP)) {
            cairo_rectangle(cr, rc.left, rc.top, boxW, std::max(0, visibleBottom - int(rc.top)));
            cairo_clip(cr);
        }
        // The logical offset is added because a layout that aligns its own lines may start its
        // text away from x. Clipping is already in force, so the background is cut to the box as
        // well.
        if (opaqueText)
            FillBox(cr, bkColor, x + logical.x, y + logical.y, textW, textH);
        SetColor(cr, textColor);
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, layout);
    });
    g_object_unref(layout);
    // For centred or bottom-placed single lines the result is the distance from the box's top to
    // the text's bottom: an offset of 2 and a height of 15 return 17.
    return (single && (format & (DT_VCENTER | DT_BOTTOM))) ? y - rc.top + textH : textH;
}

WIN32_API BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl) {
    auto font = FontOf(hdc);
    if (!font || !psizl || !ValidText(lpString, c))
        return FALSE;
    LineLayout layout(*font, ToUtf8(lpString, size_t(c)).bytes);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    psizl->cx = w;
    psizl->cy = h;
    return TRUE;
}

WIN32_API BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR lpszString, int cchString, int nMaxExtent, LPINT lpnFit,
                                     LPINT lpnDx, LPSIZE lpSize) {
    auto font = FontOf(hdc);
    if (!font || !lpSize || !ValidText(lpszString, cchString))
        return FALSE;
    // Kept in a variable because the offsets are needed below to map pango's byte positions back
    // to characters.
    Utf8Text utf8 = ToUtf8(lpszString, size_t(cchString));
    LineLayout layout(*font, utf8.bytes);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    lpSize->cx = w;
    lpSize->cy = h;
    // The right edge of each cluster, given to every character in it; one pass over the clusters.
    std::vector<int> edge(size_t(cchString), 0);
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    // Moves forward across the clusters and is not reset, which keeps the search for each
    // cluster's first character to one pass over text in ascending order.
    size_t ch = 0;
    if (cchString > 0) {
        do {
            PangoRectangle logical;
            pango_layout_iter_get_cluster_extents(it, nullptr, &logical);
            int start = pango_layout_iter_get_index(it);
            int right = PANGO_PIXELS(logical.x + logical.width);
            while (ch < edge.size() && utf8.offsets[ch] < start)
                ch++;
            size_t first = ch;
            // A copy steps ahead to find where this cluster ends without moving the main iterator.
            // The last cluster has no successor and ends with the text.
            PangoLayoutIter* peek = pango_layout_iter_copy(it);
            int nextStart = pango_layout_iter_next_cluster(peek) ? pango_layout_iter_get_index(peek)
                                                                 : int(utf8.bytes.size());
            pango_layout_iter_free(peek);
            // A base letter and its combining mark share a cluster and so get the same right edge,
            // which means a fit count cannot fall between them.
            for (size_t k = first; k < edge.size() && utf8.offsets[k] < nextStart; k++)
                edge[k] = right;
        } while (pango_layout_iter_next_cluster(it));
    }
    pango_layout_iter_free(it);
    // Edges stay in order even where a cluster's extent is odd (zero-width marks).
    for (size_t k = 1; k < edge.size(); k++)
        edge[k] = std::max(edge[k], edge[k - 1]);
    if (lpnFit) {
        int fit = 0;
        // The first edge beyond the limit ends the count: edges of 7, 14 and 21 with a limit of 15
        // give 2.
        while (fit < cchString && edge[size_t(fit)] <= nMaxExtent)
            fit++;
        *lpnFit = fit;
    }
    // One value is written for each character of the string, including those beyond the fit, so
    // the caller's array must hold cchString entries.
    if (lpnDx) {
        for (size_t k = 0; k < edge.size(); k++)
            lpnDx[k] = edge[k];
    }
    return TRUE;
}

WIN32_API BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm) {
    auto font = FontOf(hdc);
    if (!font || !lptm)
        return FALSE;
    Font& f = *font;
    // A font can be selected into DCs on several threads, so its metrics are filled exactly once.
    // MetricsOf then shares the values between fonts with the same key.
    std::call_once(f.metricsOnce, [&f] { f.metrics = MetricsOf(f); });
    std::memset(lptm, 0, sizeof(*lptm));
    lptm->tmAscent = f.metrics.ascent;
    lptm->tmDescent = f.metrics.descent;
    lptm->tmHeight = lptm->tmAscent + lptm->tmDescent;
    // The part of the cell height beyond the em: an ascent of 14 and a descent of 4 with an em of
    // 12 give 6. It is held at 0 for faces whose cell is smaller than the em.
    lptm->tmInternalLeading = std::max(0, int(lptm->tmHeight) - font->pixelSize);
    lptm->tmAveCharWidth = f.metrics.averageWidth;
    // Ideographs are the widest characters of the faces drawn here: one em.
    lptm->tmMaxCharWidth = std::max<LONG>(font->pixelSize, lptm->tmAveCharWidth);
    // Reports the requested weight, with the default in place of zero or less, and not the weight
    // of the face pango found.
    lptm->tmWeight = font->logfont.lfWeight <= 0 ? FW_NORMAL : font->logfont.lfWeight;
    lptm->tmDigitizedAspectX = 96;
    lptm->tmDigitizedAspectY = 96;
    lptm->tmFirstChar = 0x20;
    lptm->tmLastChar = 0xFFFC;
    lptm->tmDefaultChar = 0x1F;
    lptm->tmBreakChar = 0x20;
    lptm->tmItalic = font->logfont.lfItalic;
    lptm->tmUnderlined = font->logfont.lfUnderline;
    lptm->tmStruckOut = font->logfont.lfStrikeOut;
    lptm->tmPitchAndFamily = font->logfont.lfPitchAndFamily;
    lptm->tmCharSet = font->logfont.lfCharSet;
    return TRUE;
}

// Returns the name the font was created with, even when another face draws the text;
// ResolvedFamily tells the latter.
WIN32_API int GetTextFaceW(HDC hdc, int c, LPWSTR lpName) {
    auto font = FontOf(hdc);
    if (!font)
        return 0;
    int length = 0;
    while (length < LF_FACESIZE && font->logfont.lfFaceName[length])
        length++;
    // Without a buffer the result includes the terminator, while the copying path below leaves it
    // out. "Tahoma" gives 7 here, and a buffer of 4 receives "Tah" and returns 3.
    if (!lpName)
        return length + 1;
    if (c <= 0)
        return 0;
    // One place is kept for the terminator, so a buffer of 1 receives an empty string and the
    // result is 0.
    int n = std::min(length, c - 1);
    std::memcpy(lpName, font->logfont.lfFaceName, size_t(n) * sizeof(WCHAR));
    lpName[n] = 0;
    return n;
}

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps its parsed configuration and font patterns for the life of the process and frees
// them only when asked to shut down, which nothing here does while pango may still draw; the leak
// checker is told so instead of failing every program that draws text.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    // The leak checker finds this function by its exact name, hence the C linkage and the
    // attributes that keep it visible. The pattern matches leaks whose call stack passes through
    // the fontconfig library, so other leaks are still reported.
    return "leak:libfontconfig.so\n";
}
#endif
