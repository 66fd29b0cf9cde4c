// Regions as pixel spans per row, and window regions.
#include "gdi_internal.h"

#include <algorithm>
#include <cmath>

namespace win32 {
namespace gdi {
namespace detail {

namespace {

using Spans = std::vector<std::pair<int, int>>;

// Sorted, merged spans: touching or overlapping intervals become one.
Spans Normalise(Spans spans) {
    // Once sorted by start, a span can only touch the last one written, so a single pass is
    // enough: {5,9}, {0,5}, {12,15} becomes {0,9}, {12,15}.
    std::sort(spans.begin(), spans.end());
    Spans out;
    for (auto& s : spans) {
        // Empty and reversed spans are dropped, so stored spans have a positive width.
        if (s.first >= s.second)
            continue;
        if (!out.empty() && s.first <= out.back().second) {
            out.back().second = std::max(out.back().second, s.second);
        } else {
            out.push_back(s);
        }
    }
    return out;
}

// Spans are half-open: {2,5} covers pixels 2, 3 and 4.
bool InSpans(const Spans& spans, int x) {
    for (auto& s : spans) {
        if (x >= s.first && x < s.second)
            return true;
    }
    return false;
}

// Boolean combination of two rows: walk the interval end points and keep the stretches where the
// operation holds.
Spans CombineRow(const Spans& a, const Spans& b, int mode) {
    std::vector<int> edges;
    for (auto& s : a) {
        edges.push_back(s.first);
        edges.push_back(s.second);
    }
    for (auto& s : b) {
        edges.push_back(s.first);
        edges.push_back(s.second);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    Spans out;
    // With a = {0,10} and b = {4,6} the edges are 0, 4, 6, 10. RGN_DIFF keeps 0 to 4 and 6 to 10,
    // and RGN_AND keeps 4 to 6.
    for (size_t i = 0; i + 1 < edges.size(); i++) {
        int x = edges[i];
        // Membership changes only at an edge, so testing the left end decides the whole stretch up
        // to the next edge.
        bool ina = InSpans(a, x), inb = InSpans(b, x);
        bool keep = false;
        switch (mode) {
            case RGN_AND:
                keep = ina && inb;
                break;
            case RGN_OR:
                keep = ina || inb;
                break;
            case RGN_XOR:
                keep = ina != inb;
                break;
            case RGN_DIFF:
                keep = ina && !inb;
                break;
            default:
                keep = ina;
                break;
        }
        if (keep)
            out.emplace_back(edges[i], edges[i + 1]);
    }
    // The loop emits neighbouring stretches separately; RGN_OR on the example gives 0-4, 4-6 and
    // 6-10. Merging them into 0-10 keeps one spelling per shape, which SameAs relies on.
    return Normalise(out);
}

}  // namespace

// The corners must already be in order. Without a positive width and height the region becomes
// empty, which is held as isRect_ false with no rows.
void Region::SetRect(int l, int t, int r, int b) {
    rows_.clear();
    isRect_ = r > l && b > t;
    rect_ = isRect_ ? RECT{l, t, r, b} : RECT{};
}

namespace {

RECT BoxOfRows(const Region::Rows& rows) {
    if (rows.empty())
        return RECT{0, 0, 0, 0};
    // The rows are ordered by y, so the first and last keys give top and bottom, with 1 added
    // because the bottom is exclusive. Each stored row must have at least one span, or front() and
    // back() below are undefined.
    RECT box{INT32_MAX, rows.begin()->first, INT32_MIN, rows.rbegin()->first + 1};
    for (auto& row : rows) {
        box.left = std::min<LONG>(box.left, row.second.front().first);
        box.right = std::max<LONG>(box.right, row.second.back().second);
    }
    return box;
}

bool RowsFillTheirBox(const Region::Rows& rows, const RECT& box) {
    // The keys are distinct and lie within the box, so a row count equal to its height means that
    // no row is missing.
    if (int(rows.size()) != box.bottom - box.top)
        return false;
    for (auto& row : rows) {
        if (row.second.size() != 1 || row.second[0].first != box.left || row.second[0].second != box.right)
            return false;
    }
    return true;
}

}  // namespace

// Rows that form a full rectangle are turned into the rectangle form. Callers must pass sorted,
// merged and non-empty rows, since nothing is normalised here.
void Region::SetRows(Rows rows) {
    const RECT box = BoxOfRows(rows);
    if (!rows.empty() && RowsFillTheirBox(rows, box)) {
        SetRect(box.left, box.top, box.right, box.bottom);
        return;
    }
    isRect_ = false;
    rect_ = RECT{};
    rows_ = std::move(rows);
}

// A rectangle is expanded to one row per pixel line, so {0,0,10,3} gives rows 0, 1 and 2, each
// with the span {0,10}. The cost grows with the height.
Region::Rows Region::GetRows() const {
    if (!isRect_)
        return rows_;
    Rows rows;
    for (int y = rect_.top; y < rect_.bottom; y++)
        rows.emplace_hint(rows.end(), y, Spans{{rect_.left, rect_.right}});
    return rows;
}

bool Region::Contains(int x, int y) const {
    if (isRect_)
        return x >= rect_.left && x < rect_.right && y >= rect_.top && y < rect_.bottom;
    auto it = rows_.find(y);
    return it != rows_.end() && InSpans(it->second, x);
}

RECT Region::Box() const {
    return isRect_ ? rect_ : BoxOfRows(rows_);
}

int Region::Complexity() const {
    if (isRect_)
        return SIMPLEREGION;
    if (rows_.empty())
        return NULLREGION;
    return RowsFillTheirBox(rows_, BoxOfRows(rows_)) ? SIMPLEREGION : COMPLEXREGION;
}

// Both forms are kept canonical (a rectangle is never held as rows), so the same shape compares equal.
bool Region::SameAs(const Region& other) const {
    if (isRect_ != other.isRect_)
        return false;
    return isRect_ ? EqualRect(&rect_, &other.rect_) != FALSE : rows_ == other.rows_;
}

void Region::Offset(int dx, int dy) {
    if (isRect_) {
        OffsetRect(&rect_, dx, dy);
        return;
    }
    // Map keys cannot be changed in place, so the rows are rebuilt. All move by the same dy, so
    // their order holds and the hint at the end stays right.
    Rows moved;
    for (auto& row : rows_) {
        auto spans = row.second;
        for (auto& s : spans) {
            s.first += dx;
            s.second += dx;
        }
        moved.emplace_hint(moved.end(), row.first + dy, std::move(spans));
    }
    rows_ = std::move(moved);
}

// The cast is not checked at run time, so nothing but a Region may be stored in this slot;
// SetWindowRgn keeps to that.
std::shared_ptr<Region> WindowRegion(HWND hwnd) {
    return std::static_pointer_cast<Region>(
        win32::model::GetWindowSlot(hwnd, win32::model::WindowSlot::Region));
}

}  // namespace detail

// Lists the spans from top to bottom and, within a row, from left to right. A handle that is no
// region gives the same empty list as an empty region.
std::vector<Span> RegionSpans(HRGN hrgn) {
    std::vector<Span> out;
    auto rgn = detail::LookupAs<detail::Region>(hrgn, detail::Kind::Region);
    if (!rgn)
        return out;
    for (auto& row : rgn->GetRows()) {
        for (auto& s : row.second)
            out.push_back(Span{row.first, s.first, s.second});
    }
    return out;
}

}  // namespace gdi
}  // namespace win32

using namespace win32::gdi::detail;

namespace {

std::shared_ptr<Region> RegionOf(HRGN h) {
    return LookupAs<Region>(h, Kind::Region);
}

HRGN NewRegion(std::shared_ptr<Region> rgn) {
    return static_cast<HRGN>(Register(std::move(rgn)));
}

// A rectangle with elliptic corners of the given full width and height; the ellipse is sampled at pixel
// centres, so each row keeps the pixels whose centre lies inside the rounded outline.
std::shared_ptr<Region> RoundRect(int x1, int y1, int x2, int y2, int w, int h) {
    auto rgn = std::make_shared<Region>();
    Region::Rows rows;
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    if (x2 == x1 || y2 == y1)
        return rgn;
    // The corner size is limited to the rectangle, so opposite corners meet at most in the middle
    // and a row is never in a top and a bottom corner at once.
    double rx = std::min(std::abs(w), x2 - x1) / 2.0;
    double ry = std::min(std::abs(h), y2 - y1) / 2.0;
    for (int y = y1; y < y2; y++) {
        double cy = y + 0.5;
        double inset = 0;
        if (rx > 0 && ry > 0) {
            double dy = 0;
            if (cy < y1 + ry)
                dy = (y1 + ry) - cy;
            if (cy > y2 - ry)
                dy = cy - (y2 - ry);
            // For a 10 by 10 square with 4 by 4 corners, rx and ry are 2. Row 0 has its centre at
            // 0.5, so dy is 1.5, t is 0.75, dx about 1.32 and inset about 0.68; the row then runs
            // from 1 to 9. Row 1 has an inset of about 0.06 and keeps its full width.
            if (dy > 0) {
                double t = dy / ry;
                double dx = t >= 1 ? 0 : rx * std::sqrt(1 - t * t);
                inset = rx - dx;
            }
        }
        // Pixel x is kept when its centre x + 0.5 lies at or beyond the inset from each side.
        int left = x1 + int(std::ceil(inset - 0.5));
        int right = x2 - int(std::ceil(inset - 0.5));
        // Near the tip of a narrow ellipse no pixel centre may be inside. At 2 wide and 10 tall,
        // row 0 gets left 1 and right 1 and is left out.
        if (right > left)
            rows[y] = {{left, right}};
    }
    rgn->SetRows(std::move(rows));
    return rgn;
}

}  // namespace

WIN32_API HRGN CreateRectRgn(int x1, int y1, int x2, int y2) {
    auto rgn = std::make_shared<Region>();
    // The corners may come in any order; SetRect needs them sorted.
    rgn->SetRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    return NewRegion(rgn);
}

WIN32_API HRGN CreateRectRgnIndirect(const RECT* lprect) {
    if (!lprect)
        return nullptr;
    return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

WIN32_API HRGN CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h) {
    return NewRegion(RoundRect(x1, y1, x2, y2, w, h));
}

WIN32_API HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2) {
    // Corners as large as the whole box leave no straight edge, so the outline is the full
    // ellipse.
    return NewRegion(RoundRect(x1, y1, x2, y2, std::abs(x2 - x1), std::abs(y2 - y1)));
}

WIN32_API int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
    auto dst = RegionOf(hrgnDst);
    auto a = RegionOf(hrgnSrc1);
    if (!dst || !a || iMode < RGN_AND || iMode > RGN_COPY)
        return RGN_ERROR;
    // A copy uses only the first source, so hrgnSrc2 may be null or invalid in this mode.
    if (iMode == RGN_COPY) {
        if (dst != a)
            dst->CopyShape(*a);
        return dst->Complexity();
    }
    auto b = RegionOf(hrgnSrc2);
    if (!b)
        return RGN_ERROR;
    if (iMode == RGN_AND && a->IsRect() && b->IsRect()) {
        const RECT ra = a->Box(), rb = b->Box();
        RECT both{};
        // Without an overlap the result is an empty rectangle, which SetRect turns into the empty
        // region.
        IntersectRect(&both, &ra, &rb);
        dst->SetRect(both.left, both.top, both.right, both.bottom);
        return dst->Complexity();
    }
    // A shape's rows are read where they are; only a rectangle's are made.
    Region::Rows madeA, madeB;
    const Region::Rows& rowsA = a->IsRect() ? (madeA = a->GetRows()) : a->ShapeRows();
    const Region::Rows& rowsB = b->IsRect() ? (madeB = b->GetRows()) : b->ShapeRows();
    std::vector<int> ys;
    for (auto& r : rowsA)
        ys.push_back(r.first);
    for (auto& r : rowsB)
        ys.push_back(r.first);
    // Rows from both sources are visited once each, in rising order, as the hinted insertion below
    // expects.
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    static const Region::Spans none;
    Region::Rows rows;
    for (int y : ys) {
        // A row present in only one source is combined with an empty one, so RGN_OR and RGN_XOR
        // keep it and RGN_AND drops it.
        auto ia = rowsA.find(y);
        auto ib = rowsB.find(y);
        auto row =
            CombineRow(ia == rowsA.end() ? none : ia->second, ib == rowsB.end() ? none : ib->second, iMode);
        // Empty rows must not be stored: BoxOfRows reads the first and last span of each, and
        // Complexity takes a region without rows as empty.
        if (!row.empty())
            rows.emplace_hint(rows.end(), y, std::move(row));
    }
    // The destination may also be one of the sources, so it is changed only after their rows have
    // been read.
    dst->SetRows(std::move(rows));
    return dst->Complexity();
}

WIN32_API BOOL PtInRegion(HRGN hrgn, int x, int y) {
    auto rgn = RegionOf(hrgn);
    return rgn && rgn->Contains(x, y) ? TRUE : FALSE;
}

WIN32_API BOOL EqualRgn(HRGN hrgn1, HRGN hrgn2) {
    auto a = RegionOf(hrgn1), b = RegionOf(hrgn2);
    if (!a || !b)
        return FALSE;
    return a->SameAs(*b) ? TRUE : FALSE;
}

WIN32_API int GetRgnBox(HRGN hrgn, LPRECT lprc) {
    auto rgn = RegionOf(hrgn);
    if (!rgn || !lprc)
        return RGN_ERROR;
    *lprc = rgn->Box();
    return rgn->Complexity();
}

WIN32_API int OffsetRgn(HRGN hrgn, int x, int y) {
    auto rgn = RegionOf(hrgn);
    if (!rgn)
        return RGN_ERROR;
    rgn->Offset(x, y);
    return rgn->Complexity();
}

WIN32_API BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom) {
    auto rgn = RegionOf(hrgn);
    if (!rgn)
        return FALSE;
    rgn->SetRect(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom));
    return TRUE;
}

WIN32_API int SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL bRedraw) {
    if (!IsWindow(hWnd))
        return 0;
    std::shared_ptr<Region> copy;
    if (hRgn) {
        auto rgn = RegionOf(hRgn);
        if (!rgn)
            return 0;
        // The copy makes the window's region independent of the handle deleted next. A handle that
        // is no region returns before this, so the caller still owns it.
        copy = std::make_shared<Region>(*rgn);
        // The window owns the region from now on.
        DeleteObject(hRgn);
    }
    // A null hRgn stores an empty pointer, which takes the window's region away.
    win32::model::SetWindowSlot(hWnd, win32::model::WindowSlot::Region, copy);
    if (bRedraw)
        InvalidateRect(hWnd, nullptr, TRUE);
    return 1;
}

WIN32_API int GetWindowRgn(HWND hWnd, HRGN hRgn) {
    auto dst = RegionOf(hRgn);
    if (!dst || !IsWindow(hWnd))
        return RGN_ERROR;
    auto rgn = WindowRegion(hWnd);
    // A window without a region gives RGN_ERROR and leaves the caller's region as it was.
    if (!rgn)
        return RGN_ERROR;
    dst->CopyShape(*rgn);
    return dst->Complexity();
}
