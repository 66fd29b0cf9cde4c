// GDI+ fonts, font families, string formats, DrawString and MeasureString on pango.
#include "graphics_internal.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cwchar>
#include <string>

using namespace gdiplus::detail;
using Gdiplus::REAL;
using Gdiplus::Status;

// Only the name is kept; a face is looked up when MakeFont builds a font from it.
struct GpFontFamily {
    std::wstring name;
};

// Owns its pango description. CloneFlat goes through the copy constructor, which duplicates the
// description so that original and clone can be deleted in either order.
struct GpFont {
    GpFont() = default;
    GpFont(const GpFont& other)
        : family(other.family),
          size(other.size),
          unit(other.unit),
          style(other.style),
          pixels(other.pixels),
          description(pango_font_description_copy(other.description)) {}
    // A member-wise assignment would leave two fonts freeing one description and leak the other.
    GpFont& operator=(const GpFont&) = delete;
    ~GpFont() {
        if (description)
            pango_font_description_free(description);
    }
    std::wstring family;
    REAL size = 0;  // in its unit
    INT unit = Gdiplus::UnitPoint;
    INT style = Gdiplus::FontStyleRegular;
    double pixels = 0;  // the em size drawn, at 96 dpi
    PangoFontDescription* description = nullptr;
};

// These initial values also stand in for a null format: LayoutFor and Place each build a default
// object then.
struct GpStringFormat {
    INT flags = 0;
    Gdiplus::StringAlignment align = Gdiplus::StringAlignmentNear;
    Gdiplus::StringAlignment lineAlign = Gdiplus::StringAlignmentNear;
    Gdiplus::StringTrimming trimming = Gdiplus::StringTrimmingCharacter;
};

namespace {

constexpr const wchar_t* kGenericSansSerif = L"Microsoft Sans Serif";
constexpr double kDpi = 96.0;

// Pixels per unit at 96 dpi; 0 for a unit a font cannot be measured in.
double PixelsPerUnit(INT unit) {
    switch (unit) {
        case Gdiplus::UnitWorld:
        case Gdiplus::UnitPixel:
            return 1.0;
        case Gdiplus::UnitPoint:
            return kDpi / 72.0;
        case Gdiplus::UnitInch:
            return kDpi;
        // 300 document units make an inch, so a size of 75 gives 24 pixels.
        case Gdiplus::UnitDocument:
            return kDpi / 300.0;
        case Gdiplus::UnitMillimeter:
            return kDpi / 25.4;
        // MakeFont refuses the unit when it sees this 0.
        default:
            return 0;
    }
}

// A GDI font made of the same face and size gives the pango description, so both measure alike.
Status MakeFont(const std::wstring& family, REAL size, INT style, INT unit, GpFont** font) {
    double perUnit = PixelsPerUnit(unit);
    // The limit is on pixels, not on the size as given: 1536 points are 2048 pixels and pass, 1537
    // points do not. The finite test comes first because a NaN would slip through the comparisons
    // after it.
    if (!font || !std::isfinite(size) || size <= 0 || perUnit == 0 || size * perUnit > 2048)
        return Gdiplus::InvalidParameter;
    LOGFONTW lf{};
    // A negative height asks GDI for the em height rather than the cell height. The floor of 1
    // matters for tiny sizes: 0.25 pixels rounds to 0, which GDI would read as its default height.
    lf.lfHeight = -std::max(1, int(std::lround(size * perUnit)));
    lf.lfWeight = (style & Gdiplus::FontStyleBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (style & Gdiplus::FontStyleItalic) ? 1 : 0;
    lf.lfUnderline = (style & Gdiplus::FontStyleUnderline) ? 1 : 0;
    lf.lfStrikeOut = (style & Gdiplus::FontStyleStrikeout) ? 1 : 0;
    // The structure starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the name
    // stays terminated. A longer name is cut here, while the font's own family field keeps it
    // whole.
    wcsncpy(lf.lfFaceName, family.c_str(), LF_FACESIZE - 1);
    HFONT gdi = CreateFontIndirectW(&lf);
    const PangoFontDescription* d = win32::gdi::FontDescription(gdi);
    if (!d) {
        DeleteObject(gdi);
        return Gdiplus::GenericError;
    }
    auto* f = new GpFont;
    f->family = family;
    f->size = size;
    f->unit = unit;
    f->style = style;
    f->pixels = size * perUnit;
    // Copied while the GDI font is still alive; the new font then holds a description of its own,
    // and the GDI font can go.
    f->description = pango_font_description_copy(d);
    // Fractional sizes (9 points are 12 pixels, 10.5 points 14) keep their exact size.
    pango_font_description_set_absolute_size(f->description, f->pixels * PANGO_SCALE);
    DeleteObject(gdi);
    *font = f;
    return Gdiplus::Ok;
}

// Converts the GDI description into MakeFont's terms. The unit is always pixels, so
// GdipGetFontSize on such a font answers in pixels.
Status FromLogfont(const LOGFONTW& lf, GpFont** font) {
    // A face name that fills the whole array has no terminator, hence the bounded length.
    std::wstring face(lf.lfFaceName, wcsnlen(lf.lfFaceName, LF_FACESIZE));
    // Weight collapses to two steps: FW_BOLD (700) and above is bold, and a semibold 600 comes out
    // regular.
    INT style = (lf.lfWeight >= FW_BOLD ? Gdiplus::FontStyleBold : 0) |
                (lf.lfItalic ? Gdiplus::FontStyleItalic : 0) |
                (lf.lfUnderline ? Gdiplus::FontStyleUnderline : 0) |
                (lf.lfStrikeOut ? Gdiplus::FontStyleStrikeout : 0);
    // The sign is dropped, so heights of -16 and 16 both give 16 pixels; a height of 0 gives 12.
    REAL px = lf.lfHeight == 0 ? 12.0f : REAL(std::abs(lf.lfHeight));
    return MakeFont(face, px, style, Gdiplus::UnitPixel, font);
}

// A layout of the text for the rectangle and format: wrapping at the rectangle's width unless the
// format says not to, the alignments, trimming with an ellipsis.
PangoLayout* LayoutFor(const WCHAR* text, INT length, const GpFont& font, const Gdiplus::RectF& rect,
                       const GpStringFormat* format) {
    // A negative length means the text is null-terminated.
    size_t count = length < 0 ? std::wcslen(text) : size_t(length);
    // The layout passes to the caller, who releases it with g_object_unref.
    PangoLayout* layout = win32::gdi::NewTextLayout(font.description, text, count);
    PangoAttrList* attrs = pango_attr_list_new();
    // A pango font description carries no underline or strikeout, so the style bits that draw
    // lines have to travel as text attributes.
    if (font.style & Gdiplus::FontStyleUnderline)
        pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.style & Gdiplus::FontStyleStrikeout)
        pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout, attrs);
    // The layout holds its own reference to the list, so this one can be dropped.
    pango_attr_list_unref(attrs);
    // Declared at function scope because f may refer to it until the end.
    GpStringFormat defaults;
    const GpStringFormat& f = format ? *format : defaults;
    bool noWrap = f.flags & Gdiplus::StringFormatFlagsNoWrap;
    bool ellipsis = f.trimming == Gdiplus::StringTrimmingEllipsisCharacter ||
                    f.trimming == Gdiplus::StringTrimmingEllipsisWord ||
                    f.trimming == Gdiplus::StringTrimmingEllipsisPath;
    // Without a width there is nothing to wrap or trim at; unwrapped, untrimmed text is placed whole.
    if (rect.Width > 0 && (!noWrap || ellipsis)) {
        // Pango counts in units of 1/PANGO_SCALE pixel. Setting a width also tells Place that
        // pango now does the horizontal alignment; without it the layout's width stays -1.
        pango_layout_set_width(layout, int(rect.Width * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_alignment(layout, f.align == Gdiplus::StringAlignmentCenter ? PANGO_ALIGN_CENTER
                                           : f.align == Gdiplus::StringAlignmentFar  ? PANGO_ALIGN_RIGHT
                                                                                     : PANGO_ALIGN_LEFT);
        if (ellipsis) {
            // Pango has no ellipsis at word boundaries, so the word and character kinds both cut
            // at the end of the line, and only the path kind cuts in the middle.
            pango_layout_set_ellipsize(layout, f.trimming == Gdiplus::StringTrimmingEllipsisPath
                                                   ? PANGO_ELLIPSIZE_MIDDLE
                                                   : PANGO_ELLIPSIZE_END);
            // One line per paragraph without wrapping; otherwise the lines that fit the height.
            if (noWrap)
                pango_layout_set_height(layout, -1);
            else if (rect.Height > 0)
                pango_layout_set_height(layout, int(rect.Height * PANGO_SCALE));
        }
    }
    return layout;
}

// Where the layout's origin goes: the rectangle's corner, moved for the alignments when the rectangle
// has no width or height of its own to align in.
void Place(PangoLayout* layout, const Gdiplus::RectF& rect, const GpStringFormat* format, double* x,
           double* y, PangoRectangle* logical) {
    // The logical extents cover the full line height and advance rather than the inked pixels, so
    // alignment does not shift with the letters used.
    pango_layout_get_extents(layout, nullptr, logical);
    double w = double(logical->width) / PANGO_SCALE, h = double(logical->height) / PANGO_SCALE;
    *x = rect.X;
    *y = rect.Y;
    GpStringFormat defaults;
    const GpStringFormat& f = format ? *format : defaults;
    // A negative width means LayoutFor set none, so horizontal alignment is done here. For text 40
    // wide at X 100 with no rectangle width, centre gives x = 80 and far gives 60; with a width of
    // 200, centre gives 180.
    if (pango_layout_get_width(layout) < 0) {
        // Aligned on the point itself without a width, or within the width for unwrapped text.
        double room = rect.Width > 0 ? rect.Width : 0;
        if (f.align == Gdiplus::StringAlignmentCenter)
            *x += (room - w) / 2;
        else if (f.align == Gdiplus::StringAlignmentFar)
            *x += room - w;
    }
    // Pango aligns only along the line, so vertical alignment is done here in every case. The room
    // left may be negative: text 130 high centred in a height of 100 starts 15 above the rectangle
    // and overhangs both edges equally.
    double room = rect.Height > 0 ? rect.Height : 0;
    if (f.lineAlign == Gdiplus::StringAlignmentCenter)
        *y += (room - h) / 2;
    else if (f.lineAlign == Gdiplus::StringAlignmentFar)
        *y += room - h;
}

// -1 stands for null-terminated text and 0 for an empty string; other negative lengths are
// refused.
bool ValidText(const WCHAR* text, INT length) {
    return text && length >= -1;
}

// Along the line and across it, the same three alignments are valid.
GpStatus SetAlignment(GpStringFormat* format, Gdiplus::StringAlignment GpStringFormat::*field,
                      Gdiplus::StringAlignment align) {
    // Near, centre and far are consecutive values, so the two comparisons cover the whole
    // enumeration.
    if (!format || align < Gdiplus::StringAlignmentNear || align > Gdiplus::StringAlignmentFar)
        return Gdiplus::InvalidParameter;
    format->*field = align;
    return Gdiplus::Ok;
}

}  // namespace

// The collection argument is ignored. An empty name is the only one reported as not found.
WIN32_API GpStatus GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection*,
                                                GpFontFamily** fontFamily) {
    if (!name || !fontFamily)
        return Gdiplus::InvalidParameter;
    *fontFamily = nullptr;
    if (!*name)
        return Gdiplus::FontFamilyNotFound;
    // Every name resolves through fontconfig, with the CJK face behind it, as GDI faces do.
    *fontFamily = new GpFontFamily{name};
    return Gdiplus::Ok;
}

// Makes a new object on each call, so the caller deletes it like a family created by name.
WIN32_API GpStatus GdipGetGenericFontFamilySansSerif(GpFontFamily** nativeFamily) {
    if (!nativeFamily)
        return Gdiplus::InvalidParameter;
    *nativeFamily = new GpFontFamily{kGenericSansSerif};
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipCloneFontFamily(GpFontFamily* fontFamily, GpFontFamily** clonedFontFamily) {
    return CloneFlat(fontFamily, clonedFontFamily);
}

WIN32_API GpStatus GdipDeleteFontFamily(GpFontFamily* fontFamily) {
    return DeleteFlat(fontFamily);
}

WIN32_API GpStatus GdipCreateFont(const GpFontFamily* fontFamily, REAL emSize, INT style, INT unit,
                                  GpFont** font) {
    if (!fontFamily || !font)
        return Gdiplus::InvalidParameter;
    *font = nullptr;
    if (unit == Gdiplus::UnitDisplay)
        return Gdiplus::InvalidParameter;
    // The font copies the family's name, so the family may be deleted while the font is in use.
    // Size and remaining unit checks are left to MakeFont.
    return MakeFont(fontFamily->name, emSize, style, unit, font);
}

// The device context is only checked for null; the height is taken as pixels, without regard to
// any mapping set on it.
WIN32_API GpStatus GdipCreateFontFromLogfontW(HDC hdc, const LOGFONTW* logfont, GpFont** font) {
    if (!hdc || !logfont || !font)
        return Gdiplus::InvalidParameter;
    *font = nullptr;
    return FromLogfont(*logfont, font);
}

WIN32_API GpStatus GdipCreateFontFromDC(HDC hdc, GpFont** font) {
    if (!hdc || !font)
        return Gdiplus::InvalidParameter;
    *font = nullptr;
    // GetObjectW returns the number of bytes it stored, so anything but the full structure means
    // no usable font was selected.
    LOGFONTW lf{};
    if (GetObjectW(GetCurrentObject(hdc, OBJ_FONT), sizeof(lf), &lf) != int(sizeof(lf)))
        return Gdiplus::NotTrueTypeFont;
    return FromLogfont(lf, font);
}

WIN32_API GpStatus GdipCloneFont(GpFont* font, GpFont** cloneFont) {
    return CloneFlat(font, cloneFont);
}

WIN32_API GpStatus GdipDeleteFont(GpFont* font) {
    return DeleteFlat(font);
}

// Gives back the size in the font's own unit: a 9-point font answers 9, not its 12 pixels.
WIN32_API GpStatus GdipGetFontSize(GpFont* font, REAL* size) {
    if (!font || !size)
        return Gdiplus::InvalidParameter;
    *size = font->size;
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipGetFontStyle(GpFont* font, INT* style) {
    if (!font || !style)
        return Gdiplus::InvalidParameter;
    *style = font->style;
    return Gdiplus::Ok;
}

// The language is ignored and the flags are stored unchecked. Of these flags LayoutFor reads only
// NoWrap, and GdipDrawString only NoClip.
WIN32_API GpStatus GdipCreateStringFormat(INT formatAttributes, LANGID, GpStringFormat** format) {
    if (!format)
        return Gdiplus::InvalidParameter;
    *format = new GpStringFormat;
    (*format)->flags = formatAttributes;
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipCloneStringFormat(const GpStringFormat* format, GpStringFormat** newFormat) {
    return CloneFlat(format, newFormat);
}

WIN32_API GpStatus GdipDeleteStringFormat(GpStringFormat* format) {
    return DeleteFlat(format);
}

WIN32_API GpStatus GdipSetStringFormatFlags(GpStringFormat* format, INT flags) {
    if (!format)
        return Gdiplus::InvalidParameter;
    format->flags = flags;
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipSetStringFormatAlign(GpStringFormat* format, Gdiplus::StringAlignment align) {
    return SetAlignment(format, &GpStringFormat::align, align);
}

WIN32_API GpStatus GdipSetStringFormatLineAlign(GpStringFormat* format, Gdiplus::StringAlignment align) {
    return SetAlignment(format, &GpStringFormat::lineAlign, align);
}

WIN32_API GpStatus GdipSetStringFormatTrimming(GpStringFormat* format, Gdiplus::StringTrimming trimming) {
    // The range test relies on None being the lowest value and EllipsisPath the highest. The three
    // kinds without an ellipsis are accepted, but LayoutFor treats them alike.
    if (!format || trimming < Gdiplus::StringTrimmingNone || trimming > Gdiplus::StringTrimmingEllipsisPath)
        return Gdiplus::InvalidParameter;
    format->trimming = trimming;
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipDrawString(GpGraphics* graphics, const WCHAR* string, INT length, const GpFont* font,
                                  const Gdiplus::RectF* layoutRect, const GpStringFormat* stringFormat,
                                  const GpBrush* brush) {
    if (!graphics || !ValidText(string, length) || !font || !layoutRect || !brush)
        return Gdiplus::InvalidParameter;
    const Gdiplus::RectF rect = *layoutRect;
    // One test covers all four values: a NaN or infinity in any of them makes the sum NaN or
    // infinite, including opposite infinities, which add up to NaN.
    if (!std::isfinite(rect.X + rect.Y + rect.Width + rect.Height))
        return Gdiplus::InvalidParameter;
    PangoLayout* layout = LayoutFor(string, length, *font, rect, stringFormat);
    double x = 0, y = 0;
    PangoRectangle logical;
    // Has to follow LayoutFor, since Place looks at whether the layout was given a width.
    Place(layout, rect, stringFormat, &x, &y, &logical);
    // A zero width or height means that side is unbounded, and clipping to such a rectangle would
    // hide all the text.
    bool clip = rect.Width > 0 && rect.Height > 0 &&
                !(stringFormat && (stringFormat->flags & Gdiplus::StringFormatFlagsNoClip));
    WithTarget(*graphics, [&](cairo_t* cr) {
        if (clip) {
            cairo_rectangle(cr, rect.X, rect.Y, rect.Width, rect.Height);
            cairo_clip(cr);
        }
        if (graphics->textHint == Gdiplus::TextRenderingHintSingleBitPerPixel ||
            graphics->textHint == Gdiplus::TextRenderingHintSingleBitPerPixelGridFit) {
            cairo_font_options_t* options = cairo_font_options_create();
            cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
            cairo_set_font_options(cr, options);
            cairo_font_options_destroy(options);
        }
        SetSourceArgb(cr, brush->color);
        // Pango takes the current point as the layout's top left corner, not as the baseline,
        // which is what Place computed.
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, layout);
    });
    g_object_unref(layout);
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipMeasureString(GpGraphics* graphics, const WCHAR* string, INT length,
                                     const GpFont* font, const Gdiplus::RectF* layoutRect,
                                     const GpStringFormat* stringFormat, Gdiplus::RectF* boundingBox,
                                     INT* codepointsFitted, INT* linesFilled) {
    if (!graphics || !ValidText(string, length) || !font || !layoutRect || !boundingBox)
        return Gdiplus::InvalidParameter;
    const Gdiplus::RectF rect = *layoutRect;
    if (!std::isfinite(rect.X + rect.Y + rect.Width + rect.Height))
        return Gdiplus::InvalidParameter;
    // Uses the same layout and placement steps as GdipDrawString, so the box agrees with what that
    // call draws for the same arguments. A change to one path belongs in the other too.
    PangoLayout* layout = LayoutFor(string, length, *font, rect, stringFormat);
    double x = 0, y = 0;
    PangoRectangle logical;
    Place(layout, rect, stringFormat, &x, &y, &logical);
    // The logical rectangle has an offset of its own when pango aligned the text: a 40-pixel line
    // centred in a width of 200 has logical.x at 80 pixels, which must be added to the origin.
    boundingBox->X = REAL(x + double(logical.x) / PANGO_SCALE);
    boundingBox->Y = REAL(y + double(logical.y) / PANGO_SCALE);
    boundingBox->Width = REAL(double(logical.width) / PANGO_SCALE);
    boundingBox->Height = REAL(double(logical.height) / PANGO_SCALE);
    // The last two results are optional, and null skips them.
    if (codepointsFitted)
        *codepointsFitted = INT(length < 0 ? std::wcslen(string) : size_t(length));
    if (linesFilled)
        *linesFilled = pango_layout_get_line_count(layout);
    g_object_unref(layout);
    return Gdiplus::Ok;
}
