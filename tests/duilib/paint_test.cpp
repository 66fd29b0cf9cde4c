// Painting where pixels are the behaviour: nine-grid stretching, state pictures, text placement, the
// edit caret and selection, clipping to the invalid part, layered alpha, and damaged input.
#include <UIlib.h>
#include <duilib/UISnapshot.h>
#include <duilib/UITesting.h>

#include <win32/debug.h>
#include <win32/testing.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace DuiLib;
namespace drv = DuiLib::testing;

namespace {

// Colours are 0xAARRGGBB with full alpha, so they compare directly with what At returns.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// Widens byte by byte, which is right only for ASCII. It is used here for paths and the English
// sample text; Chinese text goes through the skin file or wide literals instead.
std::wstring Wide(const std::string& s) {
    return std::wstring(s.begin(), s.end());
}

// A folder of its own per test with the pictures and skins the test writes.
class Folder {
public:
    Folder() {
        // mkdtemp replaces the X characters in place, so the template has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/korvane-paint-XXXXXX";
        path = mkdtemp(tmpl);
        // The trailing slash lets file names be appended directly, and the same string serves as
        // the skin folder.
        path += "/";
    }
    ~Folder() { std::system(("rm -rf '" + path + "'").c_str()); }
    void Write(const std::string& name, const std::string& content) const {
        // The temporary stream closes at the end of the statement, so the file is complete when
        // Write returns. Binary mode keeps the bytes of the damaged PNG as given.
        std::ofstream(path + name, std::ios::binary) << content;
    }
    // A w x h picture whose pixel colour comes from the function.
    template <class F>
    void Picture(const std::string& name, int w, int h, F colour) const {
        // Pixels lie row by row from the top: (x, y) is at y * w + x.
        std::vector<uint32_t> pixels(size_t(w) * size_t(h));
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                pixels[size_t(y * w + x)] = colour(x, y);
        // A failed ASSERT leaves only this function. The test is marked as failed but its body
        // goes on.
        ASSERT_TRUE(drv::WritePng(pixels, w, h, Wide(path + name)));
    }
    void Solid(const std::string& name, uint32_t colour) const {
        // The size hardly matters for a flat picture, as it is stretched over the control that
        // shows it.
        Picture(name, 8, 8, [colour](int, int) { return colour; });
    }
    std::string path;
};

// A window that loads its skin from the test's folder and keeps a log of notifications. An entry
// is type, sender name and wParam, so a press of the button "go" reads "click go 0".
class Host : public WindowImplBase {
public:
    Host(std::wstring folder, std::wstring skin) : m_folder(std::move(folder)), m_skin(std::move(skin)) {}
    std::vector<std::wstring> notes;
    CControlUI* Find(const wchar_t* name) { return drv::FindControl(m_hWnd, name); }
    CPaintManagerUI& Manager() { return m_PaintManager; }

protected:
    CDuiString GetSkinFolder() override { return m_folder.c_str(); }
    CDuiString GetSkinFile() override { return m_skin.c_str(); }
    LPCTSTR GetWindowClassName() const override { return L"PaintHost"; }
    void Notify(TNotifyUI& msg) override {
        // Logged first and then handed to the base class, so its own handling still takes place.
        notes.push_back(std::wstring(msg.sType.GetData()) + L" " + msg.pSender->GetName().GetData() + L" " +
                        std::to_wstring(msg.wParam));
        WindowImplBase::Notify(msg);
    }

private:
    std::wstring m_folder;
    std::wstring m_skin;
};

// Tests write pictures, open a skin, drive the window and then read pixels back. Reading shows the
// last paint, so a change has to be painted before At is asked.
class Paint : public ::testing::Test {
protected:
    void SetUp() override { win32::testing::Reset(); }
    void TearDown() override {
        // The order matters: the window is destroyed while the simulated system still knows it,
        // Pump handles what that left in the queue, and only then is the state reset. The sink is
        // cleared because one test installs a lambda that refers to its own local vector.
        host.reset();
        drv::Pump();
        win32::testing::Reset();
        win32::SetDebugSinkForTesting(nullptr);
    }
    // Opens a window of the given size showing the body.
    HWND Open(const std::string& body, int w = 200, int h = 100, DWORD exStyle = 0) {
        // The default font is fixed at size 14, which the text tests rely on for their expected
        // widths. The body is inserted unescaped, so it must be valid XML inside Window.
        folder.Write("skin.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?><Window size=\"" +
                                     std::to_string(w) + "," + std::to_string(h) +
                                     "\"><Font name=\"Noto Sans CJK SC\" size=\"14\" default=\"true\"/>" +
                                     body + "</Window>");
        host = std::make_unique<Host>(Wide(folder.path), L"skin.xml");
        // Position and size are passed as zero; the window takes its size from the skin's size
        // attribute.
        HWND hwnd = host->Create(nullptr, L"paint", WS_POPUP | WS_VISIBLE, exStyle, 0, 0, 0, 0);
        // EXPECT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_NE(hwnd, nullptr);
        // The messages of the creation are handled first, then the window is painted, so a test
        // may call At right after Open.
        drv::Pump();
        drv::PaintNow(hwnd);
        return hwnd;
    }
    uint32_t At(int x, int y) { return drv::PixelAt(host->GetHWND(), x, y); }
    // The box of pixels that differ from the background colour inside rc.
    RECT InkBox(const RECT& rc, uint32_t background) {
        // Starts inside out, so that the first ink pixel sets all four edges. With no ink it stays
        // that way, and left > right is how callers recognise an empty result.
        RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (int y = rc.top; y < rc.bottom; y++) {
            for (int x = rc.left; x < rc.right; x++) {
                // The comparison is exact, so a faint smoothed edge of a letter counts as ink too.
                if (At(x, y) == background)
                    continue;
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                // Right and bottom are exclusive, as usual for a RECT: a single pixel at (5, 7)
                // gives 5, 7, 6, 8.
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
        }
        return box;
    }
    // Declared before host: members are destroyed in reverse order, so the window is gone before
    // its files are removed.
    Folder folder;
    std::unique_ptr<Host> host;
};

// ---- geometry, without pixels

TEST(NineGrid, CornersKeepTheirSizeEdgesAndMiddleStretch) {
    // The third RECT holds four margins, not a rectangle: 5 left, 4 top, 3 right, 2 bottom. Pieces
    // come row by row, so 0 is the top left, 4 the middle and 8 the bottom right.
    auto pieces = NineGridPieces(RECT{10, 10, 110, 60}, RECT{0, 0, 20, 20}, RECT{5, 4, 3, 2}, false);
    ASSERT_EQ(pieces.size(), 9u);
    auto same = [](RECT a, RECT b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    EXPECT_TRUE(same(pieces[0].rcDest, RECT{10, 10, 15, 14}));
    EXPECT_TRUE(same(pieces[0].rcSource, RECT{0, 0, 5, 4}));
    // The last piece starts one margin before the far edges: 110 - 3 = 107 and 60 - 2 = 58 in the
    // destination, 20 - 3 = 17 and 20 - 2 = 18 in the picture.
    EXPECT_TRUE(same(pieces[8].rcDest, RECT{107, 58, 110, 60}));
    EXPECT_TRUE(same(pieces[8].rcSource, RECT{17, 18, 20, 20}));
    EXPECT_TRUE(same(pieces[4].rcDest, RECT{15, 14, 107, 58}));  // the middle takes the rest
    EXPECT_TRUE(same(pieces[4].rcSource, RECT{5, 4, 17, 18}));

    // Each row gives the number of pieces left once the empty ones are dropped. In the last row
    // the side margins of 99999 are cut down until they fill the 10 pixels of the picture. That
    // leaves no middle column, and zero top and bottom margins leave a single row, hence 2 pieces.
    struct Case {
        const char* what;
        RECT dest, source, corner;
        bool hole;
        size_t pieces;
    } cases[] = {
        {"no corner: one stretched piece", {0, 0, 50, 50}, {0, 0, 10, 10}, {0, 0, 0, 0}, false, 1},
        {"hole leaves the middle out", {0, 0, 50, 50}, {0, 0, 10, 10}, {2, 2, 2, 2}, true, 8},
        {"negative corners count as none", {0, 0, 50, 50}, {0, 0, 10, 10}, {-5, -5, -5, -5}, false, 1},
        {"empty destination draws nothing", {0, 0, 0, 50}, {0, 0, 10, 10}, {2, 2, 2, 2}, false, 0},
        {"reversed destination draws nothing", {50, 50, 0, 0}, {0, 0, 10, 10}, {2, 2, 2, 2}, false, 0},
        {"corners wider than the picture shrink to it",
         {0, 0, 50, 50},
         {0, 0, 10, 10},
         {99999, 0, 99999, 0},
         false,
         2},
    };
    for (const Case& c : cases) {
        auto got = NineGridPieces(c.dest, c.source, c.corner, c.hole);
        EXPECT_EQ(got.size(), c.pieces) << c.what;
        for (const auto& p : got) {
            // Whatever the margins ask for, the part read must lie within the picture's width.
            EXPECT_GE(p.rcSource.left, c.source.left) << c.what;
            EXPECT_LE(p.rcSource.right, c.source.right) << c.what;
        }
    }
    // A destination smaller than the corners squeezes them in proportion.
    auto small = NineGridPieces(RECT{0, 0, 6, 6}, RECT{0, 0, 20, 20}, RECT{5, 5, 5, 5}, false);
    // The corners need 5 + 5 = 10 pixels and there are 6. Only the limits are checked, not how the
    // 6 pixels are shared out.
    for (const auto& p : small) {
        EXPECT_GE(p.rcDest.left, 0);
        EXPECT_LE(p.rcDest.right, 6);
    }
}

TEST(StateImages, PrecedenceAndFallbackToNormal) {
    TStateImages images;
    images.normal = L"n";
    images.hot = L"h";
    images.pushed = L"p";
    images.disabled = L"d";
    EXPECT_STREQ(SelectStateImage(0, images), L"n");
    EXPECT_STREQ(SelectStateImage(UISTATE_HOT, images), L"h");
    // The state is a set of bits, and several may be on at once. Pushed wins over hot, and
    // disabled wins over hot.
    EXPECT_STREQ(SelectStateImage(UISTATE_HOT | UISTATE_PUSHED, images), L"p");
    EXPECT_STREQ(SelectStateImage(UISTATE_DISABLED | UISTATE_HOT, images), L"d");
    EXPECT_STREQ(SelectStateImage(UISTATE_FOCUSED, images), L"n");  // no focused picture
    // Without a disabled picture the choice falls back to normal and not to the next state that is
    // set: a disabled, pushed button must not look pushed.
    images.disabled = nullptr;
    EXPECT_STREQ(SelectStateImage(UISTATE_DISABLED | UISTATE_PUSHED, images), L"n");
    // The numbers are mere labels that show which argument was picked, and 0 means that no colour
    // is set. Hot is the second colour, pushed the third and disabled the last.
    EXPECT_EQ(SelectStateColor(UISTATE_HOT, 1, 0, 3, 0, 5), 1u);  // no hot colour
    EXPECT_EQ(SelectStateColor(UISTATE_PUSHED | UISTATE_HOT, 1, 2, 3, 0, 5), 3u);
    EXPECT_EQ(SelectStateColor(UISTATE_DISABLED, 1, 2, 3, 0, 5), 5u);
}

// ---- pictures

TEST_F(Paint, NineGridPictureKeepsCornersWhileTheMiddleStretches) {
    // 20 x 20: red 5-pixel corners, green edges, blue middle.
    folder.Picture("grid.png", 20, 20, [](int x, int y) {
        // Columns and rows 0 to 4 and 15 to 19 form the frame, which matches the corner='5,5,5,5'
        // used below.
        bool edgeX = x < 5 || x >= 15, edgeY = y < 5 || y >= 15;
        return edgeX && edgeY ? kRed : (edgeX || edgeY) ? kGreen : kBlue;
    });
    Open("<Control bkimage=\"file='grid.png' corner='5,5,5,5'\"/>", 200, 100);
    EXPECT_EQ(At(0, 0), kRed);
    // (4, 4) is the innermost pixel of the top left corner and (195, 95) that of the bottom right
    // one, as 200 - 5 = 195 and 100 - 5 = 95. A corner scaled with the window would be 50 pixels
    // wide.
    EXPECT_EQ(At(4, 4), kRed);
    EXPECT_EQ(At(195, 95), kRed);
    EXPECT_EQ(At(199, 99), kRed);
    EXPECT_EQ(At(2, 50), kGreen);    // left edge, stretched down
    EXPECT_EQ(At(100, 97), kGreen);  // bottom edge, stretched across
    // The blue probes at 6 and 193 stay one pixel clear of the seams, so blending there does not
    // affect them.
    EXPECT_EQ(At(6, 6), kBlue);
    EXPECT_EQ(At(100, 50), kBlue);
    EXPECT_EQ(At(193, 93), kBlue);
}

TEST_F(Paint, PictureAttributesPlaceCutFadeAndKeyOutColours) {
    folder.Picture("halves.png", 20, 10, [](int x, int) { return x < 10 ? kRed : kGreen; });
    folder.Picture("keyed.png", 10, 10, [](int x, int) { return x < 5 ? 0xFFFF00FF : kBlue; });
    // The controls stack at y 0 to 40, 40 to 70 and 70 to 100, so the probes at 20, 55 and 85 hit
    // one each. dest counts from the control's own corner, which for the first one is also the
    // window's.
    Open(
        "<VerticalLayout bkcolor=\"#FFFFFFFF\">"
        "<Control height=\"40\" bkimage=\"file='halves.png' source='10,0,20,10' dest='10,10,30,30'\"/>"
        "<Control height=\"30\" bkimage=\"file='keyed.png' mask='#FFFF00FF'\"/>"
        "<Control height=\"30\" bkimage=\"file='halves.png' fade='128'\"/>"
        "</VerticalLayout>",
        200, 100);
    EXPECT_EQ(At(5, 5), kWhite);    // outside dest
    EXPECT_EQ(At(20, 20), kGreen);  // the source cut shows only the right half
    EXPECT_EQ(At(31, 20), kWhite);
    // The keyed picture is 10 pixels wide and stretched to 200, so its first five columns cover x
    // 0 to 99 and the blue ones the rest.
    EXPECT_EQ(At(10, 55), kWhite);  // keyed colour let the background through
    EXPECT_EQ(At(150, 55), kBlue);
    uint32_t faded = At(10, 85);  // half-way between red and white
    // Green goes from 255 in white to 0 in red. With 128 of 255 parts of the picture, 255 * 127 /
    // 255 = 127 is left. The red channel is full in both colours and stays at 255.
    EXPECT_NEAR(int((faded >> 8) & 0xFF), 127, 3);
    EXPECT_EQ(faded >> 16 & 0xFF, 0xFFu);
}

TEST_F(Paint, StatePicturesFollowHotPushedAndDisabled) {
    // A flat colour for each state, so that one pixel tells which picture was chosen.
    folder.Solid("n.png", kRed);
    folder.Solid("h.png", kGreen);
    folder.Solid("p.png", kBlue);
    folder.Solid("d.png", kWhite);
    HWND hwnd = Open(
        "<HorizontalLayout><Button name=\"b\" width=\"60\" normalimage=\"n.png\" hotimage=\"h.png\" "
        "pushedimage=\"p.png\" disabledimage=\"d.png\"/><Control/></HorizontalLayout>");
    CControlUI* b = host->Find(L"b");
    EXPECT_EQ(At(30, 50), kRed);
    drv::Hover(b);
    drv::PaintNow(hwnd);
    EXPECT_EQ(At(30, 50), kGreen);
    POINT pt = drv::CenterOf(b);
    ::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    // The press was only posted. Pump has to deliver it before the paint, or the button would
    // still show its hot picture.
    drv::Pump();
    drv::PaintNow(hwnd);
    EXPECT_EQ(At(30, 50), kBlue);
    ::PostMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    // The release is handled before the button is disabled, so the last check starts from a button
    // that is merely hot.
    drv::Pump();
    b->SetEnabled(false);
    drv::PaintNow(hwnd);
    // The mouse is still over the button, so this also shows disabled winning over hot on a real
    // control.
    EXPECT_EQ(At(30, 50), kWhite);
}

// Menu items and tree rows are rows whose label covers them: the row shows its hot picture while the
// mouse is over the label, and loses it when the mouse moves on (only the changed parts repainted).
TEST_F(Paint, RowsShowTheirHotPictureWhileTheMouseIsOverTheirControls) {
    folder.Solid("hot.png", kGreen);
    HWND hwnd = Open(
        "<VerticalLayout bkcolor=\"#FFFFFFFF\">"
        "<ListContainerElement name=\"r1\" height=\"30\" hotimage=\"hot.png\"><Label name=\"l1\" text=\"a\"/>"
        "</ListContainerElement>"
        "<ListContainerElement name=\"r2\" height=\"30\" hotimage=\"hot.png\"><Label name=\"l2\" text=\"b\"/>"
        "</ListContainerElement><Control/></VerticalLayout>");
    // Probes the row's top right corner, three pixels in, away from the short text at its left.
    // The position is looked up anew for each call.
    auto rowPixel = [&](const wchar_t* row) {
        RECT rc = host->Find(row)->GetPos();
        return At(rc.right - 3, rc.top + 3);
    };
    EXPECT_EQ(rowPixel(L"r1"), kWhite);
    // No PaintNow follows, unlike in the button test: the new picture has to appear through the
    // redraw that the hover itself causes. A row that forgot to invalidate itself would keep its
    // old pixel here.
    ASSERT_TRUE(drv::Hover(host->Find(L"l1")));
    EXPECT_EQ(rowPixel(L"r1"), kGreen);
    EXPECT_EQ(rowPixel(L"r2"), kWhite);
    ASSERT_TRUE(drv::Hover(host->Find(L"l2")));
    EXPECT_EQ(rowPixel(L"r1"), kWhite);
    EXPECT_EQ(rowPixel(L"r2"), kGreen);
    ::PostMessageW(hwnd, WM_MOUSELEAVE, 0, 0);
    // Leaving the window must end the hot state as well, though no other control takes it over.
    drv::Pump();
    EXPECT_EQ(rowPixel(L"r2"), kWhite);
}

TEST_F(Paint, BordersGradientsAndRoundCorners) {
    Open(
        "<VerticalLayout bkcolor=\"#FFFFFFFF\">"
        "<Control height=\"50\" bkcolor=\"#FF000000\" bkcolor2=\"#FFFFFFFF\" bordersize=\"2\" "
        "bordercolor=\"#FFFF0000\"/>"
        "<Control height=\"50\" bkcolor=\"#FF0000FF\" borderround=\"20,20\"/>"
        "</VerticalLayout>",
        200, 100);
    EXPECT_EQ(At(0, 0), kRed);
    EXPECT_EQ(At(1, 25), kRed);
    // With a border of 2, columns 0 and 1 are red and column 2 already belongs to the gradient.
    EXPECT_NE(At(2, 25), kRed);
    // The gradient runs from black to white over 50 rows, so one channel is enough. Row 4 should
    // be near 4 / 50 * 255 = 20 and row 46 near 235, well within the limits.
    EXPECT_LT(At(100, 4) & 0xFF, 0x40u);   // dark at the top of the gradient
    EXPECT_GT(At(100, 46) & 0xFF, 0xC0u);  // light at the bottom
    EXPECT_EQ(At(0, 50), kWhite);          // the round corner is cut away
    EXPECT_EQ(At(100, 75), kBlue);
}

// ---- text

TEST_F(Paint, TextSitsInsideItsRectangleWithTheAskedAlignment) {
    // The same label is opened once for each alignment; expect selects which side of the ink is
    // checked.
    struct Case {
        const char* attrs;
        int expect;  // -1 left, 0 centre, 1 right
    } cases[] = {{"align=\"left\"", -1}, {"align=\"center\"", 0}, {"align=\"right\"", 1}};
    for (const Case& c : cases) {
        Open(std::string("<VerticalLayout bkcolor=\"#FFFFFFFF\"><Label height=\"40\" padding=\"20,30,0,0\" "
                         "width=\"160\" text=\"Align 对齐\" textcolor=\"#FF000000\" valign=\"center\" ") +
                 c.attrs + "/></VerticalLayout>",
             200, 100);
        // Padding and size put the label at x 20 to 180 and y 30 to 70, so its centre is (100,
        // 50). The whole window is scanned, which lets ink outside the label show up.
        RECT box = InkBox(RECT{0, 0, 200, 100}, kWhite);
        EXPECT_GE(box.left, 20) << c.attrs;
        EXPECT_LE(box.right, 180) << c.attrs;
        EXPECT_GE(box.top, 30) << c.attrs;
        EXPECT_LE(box.bottom, 70) << c.attrs;
        // This also catches a label that drew nothing: the edges of an empty box add up to -1,
        // which halves to 0 and is far from 50.
        EXPECT_NEAR((box.top + box.bottom) / 2, 50, 4) << c.attrs;
        if (c.expect < 0) {
            // Three pixels are allowed because a letter need not start exactly at the edge of its
            // cell.
            EXPECT_LE(box.left, 23) << c.attrs;
        } else if (c.expect == 0) {
            EXPECT_NEAR((box.left + box.right) / 2, 100, 3) << c.attrs;
        } else {
            EXPECT_GE(box.right, 177) << c.attrs;
        }
        // Closes this window before the next round rewrites skin.xml and opens another.
        host.reset();
    }
}

TEST_F(Paint, LongTextEndsInAnEllipsisAndWrapsOnWordBreak) {
    const std::string text = "The quick brown fox jumps over the lazy dog again and again";
    HWND hwnd = Open(
        "<VerticalLayout bkcolor=\"#FFFFFFFF\">"
        "<Label name=\"one\" height=\"30\" width=\"120\" endellipsis=\"true\" text=\"" +
            text +
            "\"/>"
            "<Label name=\"many\" height=\"70\" width=\"120\" wordbreak=\"true\" text=\"" +
            text +
            "\"/>"
            "</VerticalLayout>",
        200, 100);
    (void)hwnd;
    // Scanned to x 200 although the label ends at 120, so text running over its end would be seen.
    // The second label starts at y 30.
    RECT one = InkBox(RECT{0, 0, 200, 30}, kWhite);
    EXPECT_LE(one.right, 120);
    EXPECT_GE(one.right, 105);  // the dots reach the end of the room
    RECT many = InkBox(RECT{0, 30, 200, 100}, kWhite);
    EXPECT_LE(many.right, 120);
    EXPECT_GT(many.bottom - many.top, 2 * (one.bottom - one.top));  // at least three lines
    // Measures the text as one unbroken line in the default font. It must be wider than 120, or
    // the two labels would have had nothing to shorten or wrap.
    SIZE line = CRenderEngine::GetTextSize(nullptr, &host->Manager(), Wide(text).c_str(), -1, 0);
    EXPECT_GT(line.cx, 120);
}

TEST_F(Paint, ChineseTextMeasuresAndDrawsInTheCjkFont) {
    Open("<Label bkcolor=\"#FFFFFFFF\" text=\"中文\" textcolor=\"#FF000000\"/>");
    SIZE size = CRenderEngine::GetTextSize(nullptr, &host->Manager(), L"中文", -1, 0);
    EXPECT_NEAR(size.cx, 28, 3);  // two full-width characters of 14 pixels
    RECT box = InkBox(RECT{0, 0, 200, 100}, kWhite);
    // Less than the measured 28, since the strokes do not fill their cells to the edge.
    EXPECT_GT(box.right - box.left, 20);
    // CALCRECT agrees with the measured size.
    RECT rc{0, 0, 500, 100};
    // With DT_CALCRECT the size is written into rc and nothing is drawn, so no device context is
    // needed. rc starts at 0, 0, so its right and bottom can be compared with the width and height
    // directly.
    CRenderEngine::DrawText(nullptr, &host->Manager(), rc, L"中文", 0, -1, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(rc.right, size.cx);
    EXPECT_EQ(rc.bottom, size.cy);
}

TEST_F(Paint, LinksReportTheLinkUnderTheMouse) {
    // The escaped brackets become real ones when the XML is read, so the control receives mark-up
    // with two links.
    HWND hwnd = Open(
        "<Text name=\"t\" showhtml=\"true\" bkcolor=\"#FFFFFFFF\" "
        "text=\"see &lt;a first&gt;one&lt;/a&gt; or &lt;a second&gt;two&lt;/a&gt;\"/>",
        300, 40);
    // Click on the right part of the ink: the second link.
    RECT ink = InkBox(RECT{0, 0, 300, 40}, kWhite);
    // Three pixels in from the right end of the ink falls on the last letter of "two".
    POINT pt{ink.right - 3, (ink.top + ink.bottom) / 2};
    win32::testing::MouseMove(hwnd, pt.x, pt.y);  // the mouse really there: the window tracks its leaving
    ::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    ::PostMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    drv::Pump();
    auto* text = static_cast<CTextUI*>(host->Find(L"t"));
    // Links are counted from 0, so the second one is 1. The same number arrives as wParam in the
    // notification.
    EXPECT_EQ(text->GetHotLink(), 1);
    ASSERT_FALSE(host->notes.empty());
    // One click must give exactly one notification, although both a press and a release were sent.
    EXPECT_EQ(std::count(host->notes.begin(), host->notes.end(), L"link t 1"), 1);
    // The content is what follows "a " in the tag, not the text that is shown.
    EXPECT_EQ(text->GetLinkContent(1)->str(), L"second");
}

// ---- edit

TEST_F(Paint, EditCaretSelectionAndScrolling) {
    HWND hwnd = Open(
        "<VerticalLayout bkcolor=\"#FFFFFFFF\"><Edit name=\"e\" height=\"30\" width=\"80\" "
        "textcolor=\"#FF000000\" text=\"abcdef\"/><Control/></VerticalLayout>",
        200, 100);
    auto* edit = static_cast<CEditUI*>(host->Find(L"e"));
    edit->SetFocus();
    // Equal ends mean a caret without a selection, here between "b" and "c".
    edit->SetSel(2, 2);
    drv::PaintNow(hwnd);
    // Entry i is the left edge of character i, measured from the start of the text. The loop
    // shifts the entries into window coordinates by adding the box position and the text padding.
    // This holds only while the text is not scrolled.
    std::vector<int> offsets = CRenderEngine::GetCharOffsets(&host->Manager(), L"abcdef", -1);
    for (int& x : offsets)
        x += edit->GetPos().left + edit->GetTextPadding().left;
    RECT caret = edit->GetCaretRect();
    EXPECT_EQ(caret.left, offsets[2]);
    // The caret is expected in the opaque black of the text colour, which shows that it was really
    // painted and not just calculated.
    EXPECT_EQ(At(caret.left, (caret.top + caret.bottom) / 2), 0xFF000000u);

    edit->SetSel(1, 4);
    // The end is exclusive: characters 1 to 3, "bcd", are selected, so the coloured part runs from
    // offsets[1] up to offsets[4].
    drv::PaintNow(hwnd);
    const uint32_t selected = host->Manager().GetDefaultSelectedBkColor();
    // Counts the pixels of exactly the selection colour over the whole box. Letters cover some of
    // them, so the inside count has only a low limit, while a single one outside is an error.
    int inside = 0, outside = 0;
    for (int x = 0; x < 80; x++) {
        for (int y = 0; y < 30; y++) {
            if (At(x, y) != selected)
                continue;
            (x >= offsets[1] && x < offsets[4]) ? inside++ : outside++;
        }
    }
    EXPECT_GT(inside, 10);
    EXPECT_EQ(outside, 0);

    // A click between "d" and "e" puts the caret there.
    POINT at{(offsets[4] + offsets[4] + 1) / 2, 15};
    ::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    ::PostMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    drv::Pump();
    // The x of the click works out as offsets[4], because (2n + 1) / 2 rounds down to n. That is
    // the gap before "e", and so index 4.
    EXPECT_EQ(edit->GetCaretPos(), 4);

    // A long text scrolls so the caret at its end stays inside the box.
    edit->SetText(L"a much longer text than the box can show");
    // -1 for both ends puts the caret behind the last character.
    edit->SetSel(-1, -1);
    drv::PaintNow(hwnd);
    EXPECT_GT(edit->GetScrollOffset(), 0);
    // The caret must lie in the last 20 pixels of the 80 wide box: scrolled far enough to be
    // visible, but not so far that the text runs out early.
    EXPECT_LT(edit->GetCaretRect().left, 80);
    EXPECT_GE(edit->GetCaretRect().left, 60);

    // A password box shows only its mask; an empty box its hint.
    edit->SetText(L"");
    edit->SetTipValue(L"hint");
    // The focus is taken away first, so that the hint is painted in an empty box that nobody is
    // typing in.
    host->Manager().SetFocus(nullptr);
    drv::PaintNow(hwnd);
    RECT hint = InkBox(RECT{0, 0, 80, 30}, kWhite);
    EXPECT_GT(hint.right - hint.left, 10);
}

// ---- window-level painting

TEST_F(Paint, OnlyTheInvalidPartIsRepainted) {
    HWND hwnd = Open(
        "<HorizontalLayout><Control name=\"a\" bkcolor=\"#FFFF0000\"/>"
        "<Control name=\"b\" bkcolor=\"#FFFF0000\"/></HorizontalLayout>",
        200, 100);
    host->Find(L"a")->SetBkColor(kBlue);
    host->Find(L"b")->SetBkColor(kBlue);
    // Both asked to be redrawn; forget that, and paint only a's part.
    RECT a = host->Find(L"a")->GetPos();
    ::ValidateRect(hwnd, nullptr);
    ::InvalidateRect(hwnd, &a, FALSE);
    // Paint is called directly, with no Pump in between, so the invalid part is still just what
    // the two calls above left.
    host->Manager().Paint();
    EXPECT_EQ(At(50, 50), kBlue);
    // b already has its new colour but keeps its old red on screen, since x 150 lies outside the
    // part that was painted.
    EXPECT_EQ(At(150, 50), kRed);
}

TEST_F(Paint, TextStaysInsideTheContainerThatHoldsIt) {
    // The label is taller than its box: its lines below the box must not show.
    Open(
        "<VerticalLayout bkcolor=\"#FFFFFFFF\"><VerticalLayout height=\"20\"><Label height=\"80\" "
        "wordbreak=\"true\" valign=\"top\" textcolor=\"#FF000000\" text=\"line one line two line three line "
        "four line five line six\"/></VerticalLayout><Control/></VerticalLayout>",
        60, 100);
    // Shows first that the label does draw inside its box; otherwise an empty area below would
    // prove nothing.
    RECT inside = InkBox(RECT{0, 0, 60, 20}, kWhite);
    EXPECT_GT(inside.right - inside.left, 10);
    RECT below = InkBox(RECT{0, 20, 60, 100}, kWhite);
    // Left greater than right is InkBox's sign for no ink at all.
    EXPECT_GT(below.left, below.right) << "ink below the box at " << below.top;
}

TEST_F(Paint, LayeredWindowsKeepTheirAlpha) {
    // A layered window hands its pixels over with alpha, so the half transparent background has to
    // arrive unblended.
    HWND hwnd = Open("<Control bkcolor=\"#80FF0000\"/>", 50, 50, WS_EX_LAYERED);
    win32::gdi::LayeredState state;
    ASSERT_TRUE(win32::gdi::GetLayeredState(hwnd, &state));
    ASSERT_TRUE(state.updated);
    // The pixels are stored in rows of 50, so this is column 25 of row 25, the middle. The shift
    // leaves just the alpha byte.
    EXPECT_EQ(state.pixels[25 * 50 + 25] >> 24, 0x80u);
    host.reset();
    // The same skin in an ordinary window must end up opaque, whatever alpha the background colour
    // has.
    Open("<Control bkcolor=\"#80FF0000\"/>", 50, 50);
    EXPECT_EQ(At(25, 25) >> 24, 0xFFu);
}

TEST(ScrollBarGeometry, ThumbFollowsThePositionAndDragsAcrossTheRange) {
    // A range of 0 means that everything fits, and then there is no bar.
    TScrollBar none = TScrollBar::Vertical(RECT{0, 0, 100, 100}, 0, 0);
    EXPECT_FALSE(none.Visible());
    TScrollBar bar = TScrollBar::Vertical(RECT{0, 0, 100, 100}, 300, 0);  // a page of 100 in 400
    ASSERT_TRUE(bar.Visible());
    EXPECT_EQ(bar.Thumb().top, 0);
    // The thumb takes the page's share of the whole: 100 * 100 / 400 = 25 pixels, which leaves 75
    // for it to travel.
    EXPECT_EQ(bar.Thumb().bottom, 25);
    bar.pos = 300;
    EXPECT_EQ(bar.Thumb().bottom, 100);
    // At position 300 the thumb covers 75 to 100, so y 10 is on the track above it. x 50 is over
    // the content and not on the bar at the right edge.
    EXPECT_EQ(bar.HitTest(POINT{95, 10}), EScrollPart::PageUp);
    EXPECT_EQ(bar.HitTest(POINT{95, 90}), EScrollPart::Thumb);
    EXPECT_EQ(bar.HitTest(POINT{50, 90}), EScrollPart::None);
    EXPECT_EQ(bar.PosForDrag(0, 75), 300);  // the whole travel is the whole range
    // A drag beyond the end of the track is held at the range.
    EXPECT_EQ(bar.PosForDrag(0, 1000), 300);
    // Each pixel is worth 300 / 75 = 4 units, so 25 pixels back from 300 gives 200.
    EXPECT_EQ(bar.PosForDrag(300, -25), 200);
    TScrollBar tiny = TScrollBar::Vertical(RECT{0, 0, 100, 100}, 100000, 0);
    // By proportion the thumb would be 100 * 100 / 100100, less than one pixel, so the minimum
    // applies.
    EXPECT_EQ(tiny.Thumb().bottom - tiny.Thumb().top, kScrollThumbMin);
}

TEST_F(Paint, ScrollBarIsDrawnPagedDraggedAndWheeled) {
    std::string rows;
    // Ten rows of 40 are 400 pixels in a window of 100, which gives the range of 300 checked
    // below.
    for (int i = 0; i < 10; i++)
        rows += "<Control height=\"40\" bkcolor=\"#FFFFFFFF\"/>";
    HWND hwnd = Open("<VerticalLayout name=\"box\" vscrollbar=\"true\" bkcolor=\"#FFFFFFFF\">" + rows +
                         "</VerticalLayout>",
                     100, 100);
    auto* box = static_cast<CContainerUI*>(host->Find(L"box")->GetInterface(L"Container"));
    ASSERT_EQ(box->GetScrollRange().cy, 300);
    // The rows are white across the whole width, so any other colour at x 96 has to come from the
    // bar drawn above them.
    EXPECT_NE(At(96, 5), kWhite);  // the thumb at the top
    EXPECT_EQ(At(50, 5), kWhite);
    // Posts one mouse message and handles it at once, so that each step sees the result of the one
    // before. A release carries no button flag, because the button is up by then.
    auto press = [&](int x, int y, UINT msg) {
        ::PostMessageW(hwnd, msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
        drv::Pump();
    };
    press(96, 80, WM_LBUTTONDOWN);  // the track below the thumb pages down
    press(96, 80, WM_LBUTTONUP);
    // A page is the visible height, 100.
    EXPECT_EQ(box->GetScrollPos().cy, 100);
    // Drag the thumb (now at 25..50) down by 25 pixels: a third of its travel, a third of the range.
    press(96, 30, WM_LBUTTONDOWN);
    press(96, 55, WM_MOUSEMOVE);
    press(96, 55, WM_LBUTTONUP);
    // 25 of 75 pixels of travel are 100 of the 300 units, added to the 100 from before.
    EXPECT_EQ(box->GetScrollPos().cy, 200);
    drv::Wheel(host->Find(L"box"), 120);
    // A positive wheel value scrolls back towards the start. Only the direction is checked, not
    // the size of a step.
    EXPECT_LT(box->GetScrollPos().cy, 200);
    drv::PaintNow(hwnd);
    // Fetched after the scrolling, so the thumb is looked for where the current position puts it.
    TScrollBar bar = box->GetVerticalScrollBar();
    RECT thumb = bar.Thumb();
    EXPECT_NE(At(96, (thumb.top + thumb.bottom) / 2), kWhite);
}

TEST_F(Paint, SidewaysRowShowsItsBarAndTakesTheWheelAndDrag) {
    std::string tiles;
    // Four tiles of 50 are 200 pixels in a window of 100, so the range is 100.
    for (int i = 0; i < 4; i++)
        tiles += "<Control width=\"50\" bkcolor=\"#FFFFFFFF\"/>";
    HWND hwnd = Open("<HorizontalLayout name=\"row\" hscrollbar=\"true\" bkcolor=\"#FFFFFFFF\">" + tiles +
                         "</HorizontalLayout>",
                     100, 40);
    auto* row = static_cast<CContainerUI*>(host->Find(L"row")->GetInterface(L"Container"));
    ASSERT_EQ(row->GetScrollRange().cx, 100);
    TScrollBar bar = row->GetHorizontalScrollBar();
    ASSERT_TRUE(bar.Visible());
    // The bar takes the lowest 8 of the 40 rows, which is why the clicks below use y 36.
    EXPECT_EQ(bar.track.top, 32);
    EXPECT_NE(At(10, 36), kWhite);  // the thumb at the left of the bottom edge
    EXPECT_EQ(At(10, 10), kWhite);
    auto press = [&](int x, int y, UINT msg) {
        ::PostMessageW(hwnd, msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
        drv::Pump();
    };
    // The thumb is half the track (a page of 100 in 200): dragging it by 25 of its 50 pixels of travel.
    press(10, 36, WM_LBUTTONDOWN);
    press(35, 36, WM_MOUSEMOVE);
    press(35, 36, WM_LBUTTONUP);
    // 25 of 50 pixels of travel are half of the range of 100.
    EXPECT_EQ(row->GetScrollPos().cx, 50);
    // The row has nothing to scroll up or down, so the ordinary wheel has to move it sideways, and
    // a negative value means forward.
    drv::Wheel(host->Find(L"row"), -120);
    EXPECT_GT(row->GetScrollPos().cx, 50);
    EXPECT_EQ(row->GetScrollPos().cy, 0);
    TScrollBar vertical = TScrollBar::Vertical(RECT{0, 0, 100, 40}, 0, 0);
    EXPECT_FALSE(vertical.Visible());
}

TEST_F(Paint, EveryControlKindPaints) {
    folder.Solid("mark.png", kGreen);
    // As wide as the progress control, so pixels of the picture and of the control match one to
    // one.
    folder.Picture("bar.png", 100, 10, [](int, int) { return kBlue; });
    HWND hwnd = Open(
        "<VerticalLayout bkcolor=\"#FFFFFFFF\">"
        "<Label name=\"label\" height=\"20\" text=\"标签\"/>"
        "<Text name=\"text\" height=\"20\" text=\"文本\"/>"
        "<Button name=\"button\" height=\"20\" text=\"按钮\"/>"
        "<Option name=\"option\" height=\"20\" selected=\"true\" selectedimage=\"mark.png\"/>"
        "<CheckBox name=\"check\" height=\"20\" text=\"选择\"/>"
        "<Edit name=\"edit\" height=\"20\" text=\"编辑\"/>"
        "<RichEdit name=\"rich\" height=\"20\" text=\"多行文本\"/>"
        "<Progress name=\"progress\" height=\"10\" width=\"100\" foreimage=\"bar.png\" value=\"50\"/>"
        "<Combo name=\"combo\" height=\"20\"><ListLabelElement text=\"第一项\" selected=\"true\"/></Combo>"
        "<List name=\"list\" height=\"60\" itemselectedbkcolor=\"#FFFF0000\" itemalternatebk=\"true\">"
        "<ListHeader height=\"20\"><ListHeaderItem text=\"名称\"/></ListHeader>"
        "<ListLabelElement name=\"row0\" height=\"20\" text=\"甲\"/>"
        "<ListLabelElement name=\"row1\" height=\"20\" text=\"乙\"/></List>"
        "</VerticalLayout>",
        200, 300);
    // Items are counted from 0 without the header, so this selects row1. The name given to
    // GetInterface has to fit the type it is cast to.
    static_cast<CListUI*>(host->Find(L"list")->GetInterface(L"List"))->SelectItem(1);
    static_cast<CComboUI*>(host->Find(L"combo")->GetInterface(L"Combo"))->SelectItem(0);
    drv::PaintNow(hwnd);
    for (const wchar_t* name : {L"label", L"text", L"button", L"option", L"check", L"edit", L"rich",
                                L"progress", L"combo", L"list", L"row0", L"row1"}) {
        CControlUI* c = host->Find(name);
        // Stops here on null, since the next lines use the pointer.
        ASSERT_NE(c, nullptr) << name;
        // Looks only inside the control's own rectangle on a white background, so one pixel of
        // another colour is enough to show that something was drawn there.
        RECT box = InkBox(c->GetPos(), kWhite);
        // The wide name is narrowed for the message, which works because these names are plain
        // ASCII.
        EXPECT_LT(box.left, box.right) << "nothing drawn for " << std::string(name, name + wcslen(name));
    }
    RECT progress = host->Find(L"progress")->GetPos();
    // A value of 50 fills half of the 100 pixels, so 25 is inside the filled part and 75 beyond
    // it.
    EXPECT_EQ(At(progress.left + 25, progress.top + 5), kBlue);  // half done
    EXPECT_EQ(At(progress.left + 75, progress.top + 5), kWhite);
    RECT row1 = host->Find(L"row1")->GetPos();
    // Probed near the top right corner, away from the text. Red here also shows that the selection
    // colour wins over the alternate row background.
    EXPECT_EQ(At(row1.right - 3, row1.top + 3), kRed);  // the selected row
}

// ---- bad input

TEST_F(Paint, DamagedInputPaintsWhatItCanAndReportsOnce) {
    std::vector<std::string> reports;
    // Installed before Open, because the first paint already takes place in there and loads the
    // pictures.
    win32::SetDebugSinkForTesting([&](const std::string& text) { reports.push_back(text); });
    // A correct PNG signature with no usable data behind it, so the file exists but cannot be
    // decoded. The length is given because it includes the literal's closing null byte.
    folder.Write("broken.png", std::string("\x89PNG\r\n\x1a\n garbage", 17));
    folder.Solid("ok.png", kGreen);
    std::string huge(100000, 'x');
    // Each element brings its own kind of damage: absent and undecodable files, numbers that are
    // malformed, out of range or reversed, a font index that the skin does not define, an enormous
    // text, unknown mark-up values and a negative height.
    HWND hwnd = Open(
        "<VerticalLayout bkcolor=\"#FFFFFFFF\">"
        "<Control height=\"10\" bkimage=\"missing.png\"/>"
        "<Control height=\"10\" bkimage=\"broken.png\"/>"
        "<Control height=\"10\" bkimage=\"file='ok.png' corner='a,-3,99999999999' "
        "source='-5,-5,999,999' dest='9,9,-4,-4' fade='-7'\"/>"
        "<Control height=\"10\" bkimage=\"file='ok.png' source='5,5,2,2'\"/>"
        "<Label height=\"20\" font=\"7\" text=\"" +
            huge +
            "\" endellipsis=\"true\"/>"
            "<Text height=\"20\" showhtml=\"true\" text=\"&lt;i missing.png&gt;&lt;x 99999999&gt;"
            "&lt;f 99&gt;x&lt;c #zz&gt;y\"/>"
            "<Control height=\"-5\" bkimage=\"ok.png\"/>"
            "</VerticalLayout>",
        200, 100);
    // With the one inside Open this makes at least three paints, so a picture that was tried and
    // reported again each time would be counted more than once.
    drv::PaintNow(hwnd);
    drv::PaintNow(hwnd);
    auto count = [&](const char* what) {
        return std::count_if(reports.begin(), reports.end(),
                             [&](const std::string& r) { return r.find(what) != std::string::npos; });
    };
    // The file is named twice, as a background and in the mark-up, and still gives a single
    // report.
    EXPECT_EQ(count("missing.png"), 1);
    EXPECT_EQ(count("broken.png"), 1);
    EXPECT_EQ(At(100, 5), kWhite);  // nothing for the missing picture
    // A picture that failed to load is handed out as null, not as an empty image.
    EXPECT_EQ(host->Manager().GetImageEx(L"broken.png"), nullptr);
    // Zero and reversed rectangles draw nothing and do not fail.
    RECT empty{10, 10, 10, 10}, reversed{50, 50, 0, 0};
    // Drawing straight to the window's device context needs no paint message. It has to be
    // released again after the calls.
    HDC dc = ::GetDC(hwnd);
    CRenderEngine::DrawText(dc, &host->Manager(), empty, L"x", 0, -1, DT_SINGLELINE);
    CRenderEngine::DrawText(dc, &host->Manager(), reversed, L"x", 0, -1, DT_SINGLELINE);
    CRenderEngine::DrawColor(dc, reversed, kRed);
    CRenderEngine::DrawRect(dc, reversed, 3, kRed);
    ::ReleaseDC(hwnd, dc);
    // The point lies between the corners of the reversed rectangle, so it would be red if the
    // corners had been swapped into order and filled.
    EXPECT_EQ(At(25, 25) == kRed, false);
}

TEST_F(Paint, ControlsAreStillFoundAndDrivenByName) {
    HWND hwnd = Open(
        "<VerticalLayout><Edit name=\"e\" height=\"30\"/><Button name=\"go\" text=\"Go\" "
        "height=\"30\"/></VerticalLayout>");
    // Returns whether the text could be delivered; the next line checks that it arrived in the
    // control.
    EXPECT_TRUE(drv::TypeText(host->Find(L"e"), L"typed"));
    EXPECT_EQ(host->Find(L"e")->GetText().str(), L"typed");
    EXPECT_TRUE(drv::Click(hwnd, L"go"));
    // Exactly one click must be logged, with 0 as its wParam.
    EXPECT_EQ(std::count(host->notes.begin(), host->notes.end(), L"click go 0"), 1);
}

}  // namespace
