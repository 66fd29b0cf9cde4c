// The cropper's rectangle: where it starts, how a picture fits the cut area, and what moves, resizes,
// crossed edges and the window's borders do to it.
#include <gtest/gtest.h>

#include "core/dialogs/CropGeometry.h"

namespace {

CropRect Rect(int l, int t, int r, int b) {
    CropRect c;
    c.left = l;
    c.top = t;
    c.right = r;
    c.bottom = b;
    return c;
}

void PrintTo(const CropRect& r, std::ostream* os) {
    *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

TEST(CropGeometry, StartingSquareAndFitTable) {
    struct Start {
        int w, h;
        CropRect expected;
    };
    const Start starts[] = {
        {400, 150, Rect(144, 19, 256, 131)},  // side trunc(0.75 * 150) = 112
        {20, 20, Rect(0, 0, 20, 20)},         // never below the minimum side
        {10, 10, Rect(-5, -5, 15, 15)},       // the minimum wins over a tiny window; painting clamps it
        {401, 401, Rect(50, 50, 350, 350)},
    };
    for (const Start& s : starts)
        EXPECT_EQ(CropGeometry::InitialSquare(s.w, s.h), s.expected) << s.w << "x" << s.h;

    struct Fit {
        int w, h, cw, ch;
        CropRect expected;
    };
    const Fit fits[] = {
        {800, 300, 400, 400, Rect(0, 125, 400, 275)},   // wide: full width, 125 below the top
        {300, 200, 400, 400, Rect(50, 100, 350, 300)},  // small enough: its own size, centred
        {300, 900, 400, 400, Rect(133, 0, 266, 400)},   // tall: full height
        {800, 800, 400, 400, Rect(0, 0, 400, 400)},     // equal ratios take the height rule
        {401, 400, 400, 400, Rect(0, 0, 400, 399)},
    };
    for (const Fit& f : fits)
        EXPECT_EQ(CropGeometry::FitInto(f.w, f.h, f.cw, f.ch), f.expected) << f.w << "x" << f.h;
}

TEST(CropGeometry, CursorsOverHandlesEdgesAndInside) {
    CropGeometry g(400, 150);  // (144, 19, 256, 131)
    struct Case {
        POINT p;
        CropGeometry::Cursor cursor;
    };
    const Case cases[] = {
        {{144, 19}, CropGeometry::kSizeNWSE}, {{255, 130}, CropGeometry::kSizeNWSE},
        {{256, 18}, CropGeometry::kSizeNESW}, {{143, 131}, CropGeometry::kSizeNESW},
        {{145, 75}, CropGeometry::kSizeWE},   {{257, 75}, CropGeometry::kSizeWE},
        {{200, 18}, CropGeometry::kSizeNS},   {{200, 132}, CropGeometry::kSizeNS},
        {{200, 75}, CropGeometry::kSizeAll},  {{10, 10}, CropGeometry::kArrow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(g.Hover(c.p), c.cursor) << c.p.x << "," << c.p.y;
}

TEST(CropGeometry, MovingStopsAtTheBorders) {
    CropGeometry g(400, 150);
    g.Hover({200, 75});
    g.Press({200, 75});
    g.Drag({1000, 75});
    EXPECT_EQ(g.Rect().right, 400);
    EXPECT_EQ(g.Rect().Width(), 112);
    g.Drag({-1000, -1000});
    EXPECT_EQ(g.Rect(), Rect(0, 0, 112, 112));
    EXPECT_TRUE(g.Release());
    EXPECT_FALSE(g.Release()) << "a release without a change saves nothing";
}

TEST(CropGeometry, ResizingSwapsCrossedEdgesAndKeepsTheMinimum) {
    CropGeometry g(400, 150);  // (144, 19, 256, 131)
    g.Hover({257, 75});
    g.Press({257, 75});
    g.Drag({100, 75});  // the right edge goes past the left one
    EXPECT_EQ(g.Rect(), Rect(100, 19, 144, 131));
    g.Drag({150, 75});  // 6 wide: the left edge moved, so the left gives way
    EXPECT_EQ(g.Rect().Width(), CropGeometry::kMinSidePx);
    EXPECT_EQ(g.Rect().right, 150);
    EXPECT_TRUE(g.Release());

    CropGeometry corner(400, 150);
    corner.Hover({256, 131});
    corner.Press({256, 131});
    corner.Drag({300, 140});
    EXPECT_EQ(corner.Rect(), Rect(144, 19, 300, 140));
    corner.Drag({145, 20});
    EXPECT_EQ(corner.Rect(), Rect(144, 19, 164, 39));
}

TEST(CropGeometry, APressOutsideChangesNothingButStillSaves) {
    CropGeometry g(400, 150);
    const CropRect before = g.Rect();
    g.Hover({10, 10});
    g.Press({10, 10});
    g.Drag({50, 50});
    EXPECT_EQ(g.Rect(), before);
    EXPECT_TRUE(g.Release());
}

TEST(CropGeometry, SizeLabelGoesAboveOrInsideAndStaysInTheWindow) {
    EXPECT_EQ(CropGeometry::LabelBox(Rect(144, 40, 256, 131), 50, 12, 400), Rect(144, 22, 200, 40));
    EXPECT_EQ(CropGeometry::LabelBox(Rect(144, 10, 256, 131), 50, 12, 400), Rect(144, 10, 200, 28));
    EXPECT_EQ(CropGeometry::LabelBox(Rect(380, 40, 400, 131), 50, 12, 400), Rect(324, 22, 380, 40));
}

}  // namespace
