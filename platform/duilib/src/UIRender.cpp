// The render engine on cairo and pango, drawing straight into a device context's pixels.
#include "duilib/UIRender.h"

#include "UIInternal.h"
#include "UIRenderInternal.h"

#include <cairo.h>
#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace DuiLib {
namespace {

// Adds a closed outline to the current path; rx and ry are radii, held to half the side, so rx 8
// on a width of 10 becomes 5. If either radius is zero or less, the outline is a plain rectangle,
// which lets callers use this for both shapes.
void RoundedPath(cairo_t* cr, double x, double y, double w, double h, double rx, double ry) {
    rx = std::min(rx, w / 2);
    ry = std::min(ry, h / 2);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    cairo_new_sub_path(cr);
    const double k = 0.5522847498;  // a quarter ellipse as one Bezier curve
    cairo_move_to(cr, x + rx, y);
    cairo_line_to(cr, x + w - rx, y);
    // The control points lie k of the radius from the curve's ends towards the corner: with a
    // radius of 10, about 5.52 pixels.
    cairo_curve_to(cr, x + w - rx + rx * k, y, x + w, y + ry - ry * k, x + w, y + ry);
    cairo_line_to(cr, x + w, y + h - ry);
    cairo_curve_to(cr, x + w, y + h - ry + ry * k, x + w - rx + rx * k, y + h, x + w - rx, y + h);
    cairo_line_to(cr, x + rx, y + h);
    cairo_curve_to(cr, x + rx - rx * k, y + h, x, y + h - ry + ry * k, x, y + h - ry);
    cairo_line_to(cr, x, y + ry);
    cairo_curve_to(cr, x, y + ry - ry * k, x + rx - rx * k, y, x + rx, y);
    cairo_close_path(cr);
}

void SetSource(cairo_t* cr, DWORD color) {
    cairo_set_source_rgba(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                          (color & 0xFF) / 255.0, (color >> 24) / 255.0);
}

// Right and bottom are exclusive, so equal edges enclose nothing, and an inverted rectangle counts
// as empty too.
bool Empty(const RECT& rc) {
    return rc.right <= rc.left || rc.bottom <= rc.top;
}

int W(const RECT& rc) {
    return rc.right - rc.left;
}
int H(const RECT& rc) {
    return rc.bottom - rc.top;
}

}  // namespace

namespace detail {

// The list is kept per thread, so it needs no lock, and two threads can each report the same text.
// It stops growing at 1000 texts; further new ones are still printed but not remembered.
void ReportOnce(const std::wstring& what) {
    static thread_local std::vector<std::wstring> reported;
    if (std::find(reported.begin(), reported.end(), what) != reported.end())
        return;
    if (reported.size() < 1000)
        reported.push_back(what);
    ::OutputDebugStringW((L"duilib: " + what + L"\n").c_str());
}

}  // namespace detail

using detail::Draw;

// ---- geometry --------------------------------------------------------------------------------------

std::vector<TImagePiece> NineGridPieces(const RECT& rcDest, const RECT& rcSource, RECT rcCorner, bool bHole,
                                        bool bTileX, bool bTileY) {
    // Pieces come out row by row, and those with no area are dropped. With no corners the outer
    // rows and columns are empty, so a plain picture yields just the centre piece.
    std::vector<TImagePiece> pieces;
    if (Empty(rcDest) || Empty(rcSource))
        return pieces;
    rcCorner.left = std::max<LONG>(0, rcCorner.left);
    rcCorner.top = std::max<LONG>(0, rcCorner.top);
    rcCorner.right = std::max<LONG>(0, rcCorner.right);
    rcCorner.bottom = std::max<LONG>(0, rcCorner.bottom);
    // Corners cannot be wider than the picture part they come from.
    auto fit = [](LONG& a, LONG& b, long limit) {
        // Shrinks a pair of corners in proportion: 30 and 10 with a limit of 20 become 15 and 5.
        // The second takes the remainder rather than its own rounded share, so the pair adds up to
        // the limit exactly.
        if (a + b > limit) {
            long total = a + b;
            a = LONG(a * limit / total);
            b = LONG(limit - a);
        }
    };
    RECT src = rcCorner;
    fit(src.left, src.right, W(rcSource));
    fit(src.top, src.bottom, H(rcSource));
    // Corners start at their source size and so are drawn unscaled, unless the destination is too
    // small: two 10-pixel corners on a width of 12 become 6 each.
    RECT dst = src;
    fit(dst.left, dst.right, W(rcDest));
    fit(dst.top, dst.bottom, H(rcDest));

    // Four edges bound three bands, and neighbours share an edge, so there are no gaps or
    // overlaps. A source of 0 to 30 with corners of 10 gives 0, 10, 20, 30; a destination of 0 to
    // 100 gives 0, 10, 90, 100.
    const LONG sx[4] = {rcSource.left, rcSource.left + src.left, rcSource.right - src.right, rcSource.right};
    const LONG sy[4] = {rcSource.top, rcSource.top + src.top, rcSource.bottom - src.bottom, rcSource.bottom};
    const LONG dx[4] = {rcDest.left, rcDest.left + dst.left, rcDest.right - dst.right, rcDest.right};
    const LONG dy[4] = {rcDest.top, rcDest.top + dst.top, rcDest.bottom - dst.bottom, rcDest.bottom};
    for (int row = 0; row < 3; row++) {
        for (int col = 0; col < 3; col++) {
            if (bHole && row == 1 && col == 1)
                continue;
            TImagePiece p;
            p.rcDest = RECT{dx[col], dy[row], dx[col + 1], dy[row + 1]};
            p.rcSource = RECT{sx[col], sy[row], sx[col + 1], sy[row + 1]};
            if (Empty(p.rcDest) || Empty(p.rcSource))
                continue;
            // Only the middle column repeats across and only the middle row repeats down, so
            // corners are never tiled.
            p.tileX = bTileX && col == 1;
            p.tileY = bTileY && row == 1;
            pieces.push_back(p);
        }
    }
    return pieces;
}

// Pushed wins over hot, and hot over focused; a state without its own picture falls through to the
// next. Disabled shuts out those three and falls back straight to normal. The result is one of the
// pointers passed in, or null when there is nothing to show.
LPCTSTR SelectStateImage(UINT uState, const TStateImages& images) {
    auto has = [](LPCTSTR s) { return s && *s; };
    if ((uState & UISTATE_DISABLED) && has(images.disabled))
        return images.disabled;
    if (!(uState & UISTATE_DISABLED)) {
        if ((uState & UISTATE_PUSHED) && has(images.pushed))
            return images.pushed;
        if ((uState & UISTATE_HOT) && has(images.hot))
            return images.hot;
        if ((uState & UISTATE_FOCUSED) && has(images.focused))
            return images.focused;
    }
    return has(images.normal) ? images.normal : nullptr;
}

// Zero stands for a colour that was not given. A control both pushed and hot with pushed 0
// therefore takes the hot colour, while a disabled one goes straight to normal.
DWORD SelectStateColor(UINT uState, DWORD normal, DWORD hot, DWORD pushed, DWORD focused, DWORD disabled) {
    if (uState & UISTATE_DISABLED)
        return disabled ? disabled : normal;
    if ((uState & UISTATE_PUSHED) && pushed)
        return pushed;
    if ((uState & UISTATE_HOT) && hot)
        return hot;
    if ((uState & UISTATE_FOCUSED) && focused)
        return focused;
    return normal;
}

RECT ImageDestRect(const RECT& rcItem, const TImageAttribute& attr) {
    if (!attr.hasDest)
        return rcItem;
    // The offsets count from the item's top left corner, the right and bottom ones included. For
    // an item at 10,10 to 110,60, a dest of 5,5,200,20 gives 15,15 to 110,30. An offset past the
    // item's far edge leaves an inverted rectangle, which DrawImage skips as empty.
    RECT rc{rcItem.left + attr.dest.left, rcItem.top + attr.dest.top, rcItem.left + attr.dest.right,
            rcItem.top + attr.dest.bottom};
    rc.right = std::min(rc.right, rcItem.right);
    rc.bottom = std::min(rc.bottom, rcItem.bottom);
    return rc;
}

// ---- pictures --------------------------------------------------------------------------------------

std::shared_ptr<TImageInfo> LoadImageFile(const std::wstring& path, DWORD mask) {
    Gdiplus::Bitmap bitmap(detail::NormalisePath(path).c_str());
    if (bitmap.GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    const int w = int(bitmap.GetWidth()), h = int(bitmap.GetHeight());
    // The product is taken in size_t because it can overflow an int. The limit is 67,108,864
    // pixels, which 8192 by 8192 just meets, or 256 MiB at four bytes each.
    if (w <= 0 || h <= 0 || size_t(w) * size_t(h) > (size_t(1) << 26))
        return nullptr;
    auto info = std::make_shared<TImageInfo>();
    info->nX = w;
    info->nY = h;
    info->dwMask = mask;
    info->pixels.assign(size_t(w) * size_t(h), 0);
    // Premultiplied, the form cairo draws from.
    Gdiplus::BitmapData data{};
    // With the user buffer flag the pixels are written straight into info->pixels, so size, stride
    // and Scan0 must be set before LockBits, and the vector must not be resized until UnlockBits.
    // Rows are packed without padding, as DrawImage expects with its stride of nX * 4.
    data.Width = UINT(w);
    data.Height = UINT(h);
    data.Stride = w * 4;
    data.PixelFormat = Gdiplus::PixelFormat32bppPARGB;
    data.Scan0 = info->pixels.data();
    Gdiplus::Rect all(0, 0, w, h);
    if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                        Gdiplus::PixelFormat32bppPARGB, &data) != Gdiplus::Ok)
        return nullptr;
    bitmap.UnlockBits(&data);
    // The key's top byte is ignored in the comparison, but a mask of zero means no key at all, so
    // keying out black takes a value such as 0xFF000000. Only opaque pixels are compared, because
    // premultiplying has changed the colour values of translucent ones.
    const uint32_t key = mask & 0x00FFFFFF;
    for (uint32_t& p : info->pixels) {
        if (mask && (p >> 24) == 0xFF && (p & 0x00FFFFFF) == key)
            p = 0;
        // Tested after keying, so a picture whose only transparent pixels are the keyed ones is
        // marked as having alpha too.
        if ((p >> 24) != 0xFF)
            info->bAlpha = true;
    }
    return info;
}

// Cuts the chosen part of the picture into pieces and paints each under its own clip and scale. An
// empty destination, an empty source part or a fade of 0 draws nothing.
void CRenderEngine::DrawImage(HDC hDC, const TImageInfo& image, const RECT& rcDest,
                              const TImageAttribute& attr) {
    if (image.nX <= 0 || image.nY <= 0 || Empty(rcDest))
        return;
    RECT rcSource{0, 0, image.nX, image.nY};
    if (attr.hasSource) {
        // Source edges are held inside the picture, so a part lying wholly outside collapses to no
        // width or height and yields no pieces.
        rcSource.left = std::clamp<LONG>(attr.source.left, 0, image.nX);
        rcSource.top = std::clamp<LONG>(attr.source.top, 0, image.nY);
        rcSource.right = std::clamp<LONG>(attr.source.right, 0, image.nX);
        rcSource.bottom = std::clamp<LONG>(attr.source.bottom, 0, image.nY);
    }
    auto pieces = NineGridPieces(rcDest, rcSource, attr.corner, attr.hole, attr.xtiled, attr.ytiled);
    if (pieces.empty() || attr.fade == 0)
        return;
    Draw(hDC, [&](cairo_t* cr) {
        // The surface borrows the pixels without copying them, so the image must stay alive until
        // the surface is destroyed below. The const_cast only satisfies cairo's signature; the
        // surface is used as a source here.
        cairo_surface_t* picture = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(image.pixels.data())), CAIRO_FORMAT_ARGB32,
            image.nX, image.nY, image.nX * 4);
        for (const TImagePiece& p : pieces) {
            // Each piece gets a surface of its own, so that repeating and edge padding work on
            // that part alone and do not pull in neighbouring pixels of the picture.
            cairo_surface_t* part = cairo_surface_create_for_rectangle(
                picture, p.rcSource.left, p.rcSource.top, W(p.rcSource), H(p.rcSource));
            cairo_save(cr);
            cairo_rectangle(cr, p.rcDest.left, p.rcDest.top, W(p.rcDest), H(p.rcDest));
            cairo_clip(cr);
            // The clip was set in unscaled coordinates, so it comes before the transform. The
            // source must come after it, since cairo fixes a pattern to the transform in force
            // when it is set.
            cairo_translate(cr, p.rcDest.left, p.rcDest.top);
            // A 10-pixel part on 80 pixels is scaled by 8; tiled, it keeps scale 1 and appears
            // eight times.
            const double scaleX = p.tileX ? 1.0 : double(W(p.rcDest)) / W(p.rcSource);
            const double scaleY = p.tileY ? 1.0 : double(H(p.rcDest)) / H(p.rcSource);
            cairo_scale(cr, scaleX, scaleY);
            cairo_set_source_surface(cr, part, 0, 0);
            cairo_pattern_t* pattern = cairo_get_source(cr);
            // Repeat acts on both axes, but an axis that is not tiled is scaled to fill the
            // destination exactly, so one copy covers it. Padding keeps filtered edges from fading
            // into transparency. The pattern belongs to cr and is not destroyed here.
            cairo_pattern_set_extend(pattern, (p.tileX || p.tileY) ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
            // Pixel-exact copies stay sharp; stretched parts are filtered.
            cairo_pattern_set_filter(
                pattern, (scaleX == 1.0 && scaleY == 1.0) ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
            if (attr.fade == 255)
                cairo_paint(cr);
            else
                cairo_paint_with_alpha(cr, attr.fade / 255.0);
            cairo_restore(cr);
            cairo_surface_destroy(part);
        }
        cairo_surface_destroy(picture);
    });
}

// The result tells whether the picture was obtained, not whether pixels changed: an empty
// destination or a fade of 0 still returns true.
bool CRenderEngine::DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, LPCTSTR pStrImage,
                                    LPCTSTR pStrModify) {
    if (!pManager || !pStrImage || !*pStrImage)
        return false;
    TImageAttribute attr;
    if (!ParseImageAttribute(pStrImage, &attr))
        return false;
    if (pStrModify && *pStrModify) {
        // The modifier's fields override the picture's own; its file, if any, is ignored.
        std::wstring modified = std::wstring(L"file='") + attr.file.GetData() + L"' " + pStrModify;
        TImageAttribute over;
        ParseImageAttribute(modified.c_str(), &over);
        if (over.hasDest) {
            attr.dest = over.dest;
            attr.hasDest = true;
        }
        if (over.hasSource) {
            attr.source = over.source;
            attr.hasSource = true;
        }
        // Corner, fade and mask have no flag saying they were given, so the modifier's text is
        // searched for them. Copying them regardless would replace the picture's own values with
        // defaults.
        if (wcsstr(pStrModify, L"corner="))
            attr.corner = over.corner;
        if (wcsstr(pStrModify, L"fade="))
            attr.fade = over.fade;
        if (wcsstr(pStrModify, L"mask="))
            attr.mask = over.mask;
    }
    const TImageInfo* image = pManager->GetImageEx(attr.file, attr.mask);
    if (!image)
        return false;
    RECT rcDest = ImageDestRect(rcItem, attr);
    DrawImage(hDC, *image, rcDest, attr);
    return true;
}

// ---- shapes ----------------------------------------------------------------------------------------

void CRenderEngine::DrawColor(HDC hDC, const RECT& rc, DWORD color) {
    if ((color >> 24) == 0 || Empty(rc))
        return;
    Draw(hDC, [&](cairo_t* cr) {
        SetSource(cr, color);
        cairo_rectangle(cr, rc.left, rc.top, W(rc), H(rc));
        cairo_fill(cr);
    });
}

// The first colour is at the top or left, the second at the bottom or right. There is no early
// return on a transparent colour, because the other end may still be visible.
void CRenderEngine::DrawGradient(HDC hDC, const RECT& rc, DWORD color1, DWORD color2, bool bVertical) {
    if (Empty(rc))
        return;
    Draw(hDC, [&](cairo_t* cr) {
        cairo_pattern_t* pattern = bVertical ? cairo_pattern_create_linear(0, rc.top, 0, rc.bottom)
                                             : cairo_pattern_create_linear(rc.left, 0, rc.right, 0);
        auto stop = [&](double at, DWORD c) {
            cairo_pattern_add_color_stop_rgba(pattern, at, ((c >> 16) & 0xFF) / 255.0,
                                              ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                                              (c >> 24) / 255.0);
        };
        stop(0, color1);
        stop(1, color2);
        cairo_set_source(cr, pattern);
        cairo_rectangle(cr, rc.left, rc.top, W(rc), H(rc));
        cairo_fill(cr);
        // This drops only the reference from creation; cr holds its own from cairo_set_source.
        cairo_pattern_destroy(pattern);
    });
}

// The rectangle gives two end points, not an area. Emptiness is therefore not tested: a horizontal
// line has top equal to bottom.
void CRenderEngine::DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD color) {
    if ((color >> 24) == 0 || nSize <= 0)
        return;
    Draw(hDC, [&](cairo_t* cr) {
        SetSource(cr, color);
        cairo_set_line_width(cr, nSize);
        // Odd widths sit on pixel centres so a 1-pixel line stays one pixel.
        const double half = (nSize % 2) ? 0.5 : 0;
        cairo_move_to(cr, rc.left + half, rc.top + half);
        cairo_line_to(cr, rc.right + half, rc.bottom + half);
        cairo_stroke(cr);
    });
}

void CRenderEngine::DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD color) {
    if ((color >> 24) == 0 || nSize <= 0 || Empty(rc))
        return;
    Draw(hDC, [&](cairo_t* cr) {
        SetSource(cr, color);
        // The frame is the area between two rectangles under the even-odd rule, and lies wholly
        // inside rc. The cap keeps a thick border from overshooting: on a side of 7, a size of 20
        // becomes 4, and as 7 is not more than 8 the inner rectangle is left out and the whole
        // area fills. Without the added 1, a 3-pixel border would leave a 1-pixel hole.
        const int n = std::min(nSize, std::min(W(rc), H(rc)) / 2 + 1);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_rectangle(cr, rc.left, rc.top, W(rc), H(rc));
        if (W(rc) > 2 * n && H(rc) > 2 * n)
            cairo_rectangle(cr, rc.left + n, rc.top + n, W(rc) - 2 * n, H(rc) - 2 * n);
        cairo_fill(cr);
    });
}

void CRenderEngine::DrawRoundRect(HDC hDC, const RECT& rc, int nSize, int width, int height, DWORD color) {
    if ((color >> 24) == 0 || nSize <= 0 || Empty(rc))
        return;
    Draw(hDC, [&](cairo_t* cr) {
        SetSource(cr, color);
        cairo_set_line_width(cr, nSize);
        // A stroke spreads evenly to both sides of its path, so the path moves in by half the
        // width: with size 2 and left 10 it runs at 11 and covers 10 to 12. Width and height are
        // the whole corner ellipse, hence the halving.
        const double inset = nSize / 2.0;
        RoundedPath(cr, rc.left + inset, rc.top + inset, W(rc) - nSize, H(rc) - nSize, width / 2.0,
                    height / 2.0);
        cairo_stroke(cr);
    });
}

void CRenderEngine::FillRoundRect(HDC hDC, const RECT& rc, int width, int height, DWORD color) {
    if ((color >> 24) == 0 || Empty(rc))
        return;
    Draw(hDC, [&](cairo_t* cr) {
        SetSource(cr, color);
        RoundedPath(cr, rc.left, rc.top, W(rc), H(rc), width / 2.0, height / 2.0);
        cairo_fill(cr);
    });
}

// ---- clipping

namespace {

struct ClipEntry {
    HDC dc;
    RECT rc;
    int rx, ry;  // a rounded clip's corner ellipse; 0 for a rectangle
};

// Each thread has one stack shared by all the DCs it draws on, so readers must compare the dc of
// each entry.
std::vector<ClipEntry>& ClipStack() {
    static thread_local std::vector<ClipEntry> stack;
    return stack;
}

// The innermost rectangular clip of the DC, or null.
const RECT* InnermostClip(HDC hDC) {
    // One entry is enough, because CRenderClip has already narrowed each rectangle by those
    // outside it. The pointer refers into the vector and must not be kept across a push or pop.
    auto& stack = ClipStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (it->dc == hDC && it->rx == 0)
            return &it->rc;
    }
    return nullptr;
}

}  // namespace

namespace detail {

void ApplyClips(HDC hDC, cairo_t* cr) {
    for (const ClipEntry& c : ClipStack()) {
        if (c.dc != hDC)
            continue;
        // Each cairo_clip intersects with the clip before it, so the order does not matter and
        // rounded corners add to the rectangles. An entry with rx 0 becomes a plain rectangle, and
        // a collapsed one shuts out all drawing.
        RoundedPath(cr, c.rc.left, c.rc.top, W(c.rc), H(c.rc), c.rx / 2.0, c.ry / 2.0);
        cairo_clip(cr);
    }
}

GdiClipScope::GdiClipScope(HDC hDC, const RECT& rcDrawn) {
    const RECT* clip = InnermostClip(hDC);
    if (!clip)
        return;
    // A drawing that fits inside the clip needs no GDI clip, so the DC is left untouched and the
    // destructor has nothing to undo. Only the rectangular clip is considered here, not rounded
    // corners.
    if (rcDrawn.left >= clip->left && rcDrawn.top >= clip->top && rcDrawn.right <= clip->right &&
        rcDrawn.bottom <= clip->bottom)
        return;
    m_hDC = hDC;
    m_set = true;
    ::IntersectClipRect(hDC, clip->left, clip->top, clip->right, clip->bottom);
}

GdiClipScope::~GdiClipScope() {
    // Render clips are the only clips a paint sets, so the DC goes back to none.
    if (m_set)
        ::SelectClipRgn(m_hDC, nullptr);
}

}  // namespace detail

// Clips must be destroyed in the reverse order of their creation, because the destructor pops the
// top of the stack without checking whose entry it is.
CRenderClip::CRenderClip(HDC hDC, const RECT& rc, int roundX, int roundY) : m_rc(rc), m_hDC(hDC) {
    if (const RECT* outer = InnermostClip(hDC)) {
        m_rc.left = std::max(m_rc.left, outer->left);
        m_rc.top = std::max(m_rc.top, outer->top);
        m_rc.right = std::min(m_rc.right, outer->right);
        m_rc.bottom = std::min(m_rc.bottom, outer->bottom);
    }
    // The collapsed rectangle also keeps nested clips empty: one of 50 to 80 inside it gets left
    // 50 and right 0.
    if (Empty(m_rc))
        m_rc = RECT{0, 0, 0, 0};
    // A rounded clip rounds the control's own rectangle, not what is left of it.
    if (roundX > 0 && roundY > 0) {
        ClipStack().push_back(ClipEntry{hDC, rc, roundX, roundY});
        m_bRound = true;
    }
    // The rectangle is pushed for a rounded clip as well, because InnermostClip passes over
    // rounded entries and nested clips would otherwise miss this limit.
    ClipStack().push_back(ClipEntry{hDC, m_rc, 0, 0});
}

CRenderClip::~CRenderClip() {
    auto& stack = ClipStack();
    if (!stack.empty())
        stack.pop_back();
    // A rounded clip pushed two entries, so two must go, or its rounding would stay on later
    // drawing to the same DC.
    if (m_bRound && !stack.empty())
        stack.pop_back();
}

}  // namespace DuiLib
