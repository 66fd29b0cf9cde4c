// GDI text: fonts from logical fonts, drawing inside the rectangle with the alignment asked, measuring.
#include "gdi_canvas.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Draws and measures text with GDI on a white canvas and judges the result by the box around the
// ink, by single pixels or by comparing one measurement with another. The fixture selects a
// 12-pixel font, black text and transparent background mode before each test, so whatever is not
// white was drawn by the test. Exact glyph shapes are not compared; most limits leave a few pixels
// for the font. Clear repaints the canvas but resets no DC state, so colours, modes and clips
// carry over between the steps of one test. The last test does without the fixture and compares
// two bitmap layouts.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The height keeps GDI's meaning of its sign: negative asks for a character height, positive for a
// cell height. The caller owns the font and must delete it.
HFONT Font(int height, const wchar_t* face, int weight = FW_NORMAL) {
    return CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

class GdiText : public ::testing::Test {
protected:
    void SetUp() override {
        font_ = Font(-12, L"宋体");
        ASSERT_NE(font_, nullptr);
        oldFont_ = SelectObject(canvas_.dc, font_);
        SetBkMode(canvas_.dc, TRANSPARENT);
        SetTextColor(canvas_.dc, kBlack);
    }
    // This runs before canvas_ is destroyed, so the DC is still there to take its old font back,
    // and font_ is out of the DC when it is deleted.
    void TearDown() override {
        SelectObject(canvas_.dc, oldFont_);
        DeleteObject(font_);
    }
    Canvas canvas_{200, 60};
    HFONT font_ = nullptr;
    HGDIOBJ oldFont_ = nullptr;
};

TEST_F(GdiText, ChineseFaceNamesResolveToTheCjkFont) {
    // Face names in Chinese, a Latin face and a name no font has must all lead to a CJK family for
    // this sample text, or Chinese characters would have no glyphs.
    for (const wchar_t* face : {L"宋体", L"微软雅黑", L"Tahoma", L"No Such Face 42", L""}) {
        HFONT f = Font(-12, face);
        std::string family = win32::gdi::ResolvedFamily(f, L"中文");
        EXPECT_NE(family.find("CJK"), std::string::npos) << "face resolved to " << family;
        DeleteObject(f);
    }
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(canvas_.dc, L"中文", 2, &size));
    EXPECT_GE(size.cx, 20);  // two ideographs of a 12-pixel font
    EXPECT_LE(size.cx, 26);
}

TEST_F(GdiText, DrawTextStaysInsideItsRectangleWithTheAlignmentAsked) {
    // The three flags choose which gap check below applies to the format.
    struct Case {
        UINT format;
        bool left, centre, right;
    } cases[] = {
        {DT_LEFT | DT_SINGLELINE | DT_VCENTER, true, false, false},
        {DT_CENTER | DT_SINGLELINE | DT_VCENTER, false, true, false},
        {DT_RIGHT | DT_SINGLELINE | DT_VCENTER, false, false, true},
    };
    // The box leaves a margin on each side of the 200 by 60 canvas, so text that strays out of it
    // still lands on pixels Ink can see.
    const RECT box{20, 10, 180, 50};
    for (const Case& c : cases) {
        canvas_.Clear();
        RECT rc = box;
        int h = DrawTextW(canvas_.dc, L"Hello 你好", -1, &rc, c.format);
        EXPECT_GT(h, 0);
        RECT ink = canvas_.Ink();
        // On an empty canvas Ink gives left 200 and right 0, which would make the gap checks below
        // meaningless, so the test stops here.
        ASSERT_LT(ink.left, ink.right) << "nothing drawn for format " << c.format;
        EXPECT_GE(ink.left, box.left);
        EXPECT_LE(ink.right, box.right);
        EXPECT_GE(ink.top, box.top);
        EXPECT_LE(ink.bottom, box.bottom);
        // Ink can be slightly narrower than the measured text, because glyphs have blank space at
        // their sides; the gaps therefore have a tolerance instead of having to be 0.
        int leftGap = ink.left - box.left, rightGap = box.right - ink.right;
        if (c.left) {
            EXPECT_LE(leftGap, 2);
        }
        if (c.right) {
            EXPECT_LE(rightGap, 2);
        }
        if (c.centre) {
            EXPECT_LE(std::abs(leftGap - rightGap), 3);
        }
        // Vertically centred: the ink sits around the middle line of the box.
        EXPECT_LE(std::abs((ink.top + ink.bottom) / 2 - (box.top + box.bottom) / 2), 3);
    }
}

TEST_F(GdiText, CalcRectMatchesTheExtentOfTheText) {
    const wchar_t* text = L"Korvane 贸易 2026";
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(canvas_.dc, text, int(wcslen(text)), &size));
    // The rectangle starts as a single pixel away from the origin: DT_CALCRECT must keep left and
    // top and move only right and bottom to fit the text.
    RECT rc{5, 7, 6, 8};
    int h = DrawTextW(canvas_.dc, text, -1, &rc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(rc.left, 5);
    EXPECT_EQ(rc.top, 7);
    EXPECT_EQ(rc.right - rc.left, size.cx);
    EXPECT_EQ(rc.bottom - rc.top, size.cy);
    EXPECT_EQ(h, size.cy);
    EXPECT_EQ(canvas_.Ink().right, 0) << "DT_CALCRECT draws nothing";

    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(canvas_.dc, &tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    // The font was asked for with -12, a character height, and the cell also includes internal
    // leading, so it can be taller but not shorter.
    EXPECT_GE(tm.tmHeight, 12);
    EXPECT_GT(tm.tmAveCharWidth, 0);
}

TEST_F(GdiText, EllipsisKeepsTextThatDoesNotFitInsideAndWordBreakMakesLines) {
    const wchar_t* text = L"Components and parts 元器件贸易 for every trader";
    const RECT box{10, 10, 90, 30};
    RECT rc = box;
    // DT_NOCLIP lets the overflow show, which proves the text is too long. Otherwise the ellipsis
    // check below could pass with text that fits anyway.
    DrawTextW(canvas_.dc, text, -1, &rc, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(canvas_.Ink().right, box.right) << "the text is wider than the box";
    canvas_.Clear();
    rc = box;
    // Clipping is still off, so it is the shortening that has to keep the ink inside.
    DrawTextW(canvas_.dc, text, -1, &rc, DT_SINGLELINE | DT_NOCLIP | DT_END_ELLIPSIS);
    EXPECT_LE(canvas_.Ink().right, box.right);
    // The ink must also reach the last 20 pixels of the box, so cutting off far more than needed
    // fails too.
    EXPECT_GT(canvas_.Ink().right, box.right - 20);

    // Word break: the measured height holds several lines, none wider than the box.
    TEXTMETRICW tm{};
    GetTextMetricsW(canvas_.dc, &tm);
    // With word breaking the width of 80 is the limit for a line. The bottom of 0 is replaced by
    // the measured height, and right shrinks to the widest line.
    RECT calc{0, 0, 80, 0};
    int h = DrawTextW(canvas_.dc, text, -1, &calc, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_GE(h, 3 * tm.tmHeight);
    EXPECT_LE(calc.right, 80);
    EXPECT_EQ(calc.bottom, h);
    RECT centred{0, 0, 80, 0};
    DrawTextW(canvas_.dc, text, -1, &centred, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
    EXPECT_EQ(centred.right, calc.right) << "the widest line's width, whatever the alignment";
    canvas_.Clear();
    RECT tall{10, 0, 90, 60};
    DrawTextW(canvas_.dc, text, -1, &tall, DT_WORDBREAK);
    RECT ink = canvas_.Ink();
    EXPECT_GT(ink.bottom - ink.top, 2 * tm.tmHeight);
    EXPECT_LE(ink.right, 90);
    // An edit control does not show a last line that is only partly visible.
    canvas_.Clear();
    // The rectangle is one and a half lines high, so the second line would be cut in half.
    // DT_EDITCONTROL drops it, and the ink must end with the first line, give or take a pixel.
    RECT cut{10, 0, 90, tm.tmHeight + tm.tmHeight / 2};
    DrawTextW(canvas_.dc, text, -1, &cut, DT_WORDBREAK | DT_EDITCONTROL);
    EXPECT_LE(canvas_.Ink().bottom, tm.tmHeight + 1);
}

TEST_F(GdiText, PrefixesBackgroundModesAndExtTextOut) {
    SIZE plain{}, prefixed{};
    RECT a{0, 0, 200, 20}, b{0, 0, 200, 20};
    DrawTextW(canvas_.dc, L"&File", -1, &a, DT_SINGLELINE | DT_CALCRECT);
    DrawTextW(canvas_.dc, L"&File", -1, &b, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    GetTextExtentPoint32W(canvas_.dc, L"File", 4, &plain);
    GetTextExtentPoint32W(canvas_.dc, L"&File", 5, &prefixed);
    // By default the ampersand marks the next letter for underlining and takes no width, so the
    // first call measures \"File\". DT_NOPREFIX counts it as an ordinary character. Both
    // rectangles start at 0, so right is the width.
    EXPECT_EQ(a.right, plain.cx);
    EXPECT_EQ(b.right, prefixed.cx);

    // Opaque mode fills the text's box with the background colour.
    SetBkMode(canvas_.dc, OPAQUE);
    SetBkColor(canvas_.dc, RGB(255, 255, 0));
    ASSERT_TRUE(TextOutW(canvas_.dc, 10, 10, L"Hi", 2));
    SIZE size{};
    GetTextExtentPoint32W(canvas_.dc, L"Hi", 2, &size);
    // The filled box starts at the text position and has the measured size, so its last pixel is
    // 10 + size - 1 in each direction, and a pixel beyond its right edge stays white.
    EXPECT_EQ(GetPixel(canvas_.dc, 10, 10), RGB(255, 255, 0));
    EXPECT_EQ(GetPixel(canvas_.dc, 10 + size.cx - 1, 10 + size.cy - 1), RGB(255, 255, 0));
    EXPECT_EQ(GetPixel(canvas_.dc, 10 + size.cx + 1, 10), kWhite);

    // ETO_OPAQUE fills the whole rectangle, ETO_CLIPPED keeps the text inside it.
    canvas_.Clear();
    SetBkMode(canvas_.dc, TRANSPARENT);
    RECT r{50, 20, 60, 40};
    // Eight capitals are far wider than the 10-pixel rectangle, so the clip is really needed.
    // ETO_OPAQUE fills with the background colour even in transparent mode, and that is still the
    // yellow set above.
    ASSERT_TRUE(ExtTextOutW(canvas_.dc, 50, 20, ETO_OPAQUE | ETO_CLIPPED, &r, L"WWWWWWWW", 8, nullptr));
    EXPECT_EQ(GetPixel(canvas_.dc, 59, 39), RGB(255, 255, 0));
    RECT ink = canvas_.Ink();
    // Yellow counts as ink too, so the ink box has to match the rectangle's left and right edges
    // exactly.
    EXPECT_EQ(ink.left, 50);
    EXPECT_EQ(ink.right, 60);
    // No text at all: only the fill, the common way to paint a rectangle.
    ASSERT_TRUE(ExtTextOutW(canvas_.dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr));
}

TEST_F(GdiText, TextHonoursTheClipRegion) {
    IntersectClipRect(canvas_.dc, 0, 0, 40, 60);
    // The rectangle allows 200 columns, so only the clip region can stop the text at 40. DrawTextW
    // and TextOutW are both tried, since each must honour it.
    RECT rc{0, 0, 200, 60};
    DrawTextW(canvas_.dc, L"Clipped 文字 text that runs on", -1, &rc, DT_SINGLELINE | DT_VCENTER);
    TextOutW(canvas_.dc, 0, 40, L"More clipped text", 17);
    RECT ink = canvas_.Ink();
    EXPECT_GT(ink.right, 0);
    EXPECT_LE(ink.right, 40);
    SelectClipRgn(canvas_.dc, nullptr);
}

TEST_F(GdiText, LogicalFontsReadAsWindowsReadsThem) {
    // A positive height is the cell height; a negative one the character height, so its cell is taller.
    HFONT cell = Font(16, L"宋体"), character = Font(-16, L"宋体"), bold = Font(-16, L"宋体", FW_BOLD);
    TEXTMETRICW tm{};
    SelectObject(canvas_.dc, cell);
    GetTextMetricsW(canvas_.dc, &tm);
    EXPECT_NEAR(tm.tmHeight, 16, 1);
    SelectObject(canvas_.dc, character);
    GetTextMetricsW(canvas_.dc, &tm);
    EXPECT_GT(tm.tmHeight, 16);
    // Internal leading is the part of the cell above the character height, so for a font asked for
    // with -16 it is what remains after taking 16 away.
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 16);
    SIZE normal{}, heavy{};
    // The regular font is still selected here; the bold one goes in on the next line and is
    // measured with the same word, so the widths differ by weight alone.
    GetTextExtentPoint32W(canvas_.dc, L"Weight", 6, &normal);
    HGDIOBJ previous = SelectObject(canvas_.dc, bold);
    EXPECT_EQ(previous, character);
    EXPECT_EQ(GetCurrentObject(canvas_.dc, OBJ_FONT), bold);
    GetTextExtentPoint32W(canvas_.dc, L"Weight", 6, &heavy);
    EXPECT_GT(heavy.cx, normal.cx);
    LOGFONTW lf{};
    ASSERT_EQ(GetObjectW(bold, sizeof(lf), &lf), int(sizeof(lf)));
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(std::wstring(lf.lfFaceName), L"宋体");
    EXPECT_EQ(GetObjectType(bold), DWORD(OBJ_FONT));
    wchar_t face[LF_FACESIZE] = {};
    EXPECT_EQ(GetTextFaceW(canvas_.dc, LF_FACESIZE, face), 2);
    // The bold font is still in the DC, so the fixture's font replaces it before the three are
    // deleted.
    SelectObject(canvas_.dc, font_);
    for (HFONT f : {cell, character, bold})
        DeleteObject(f);
}

TEST_F(GdiText, ExtentsPerCharacterForCaretPlacement) {
    const wchar_t* text = L"ab中文cd";
    // Each entry receives the width of the text up to and including that character, so the values
    // must grow, and the last one equals the whole extent.
    int dx[6] = {};
    int fit = 0;
    SIZE size{};
    ASSERT_TRUE(GetTextExtentExPointW(canvas_.dc, text, 6, 1000, &fit, dx, &size));
    EXPECT_EQ(fit, 6);
    EXPECT_EQ(dx[5], size.cx);
    for (int i = 1; i < 6; i++)
        EXPECT_GT(dx[i], dx[i - 1]);
    // The differences are single widths: dx[2] - dx[1] belongs to the first ideograph and dx[1] -
    // dx[0] to the letter b.
    EXPECT_GT(dx[2] - dx[1], dx[1] - dx[0]) << "an ideograph is wider than a Latin letter";
    // The limit is exactly the width of the first three characters, and a character that ends
    // right on the limit still fits.
    ASSERT_TRUE(GetTextExtentExPointW(canvas_.dc, text, 6, dx[2], &fit, nullptr, &size));
    EXPECT_EQ(fit, 3);
}

TEST_F(GdiText, BadInputDrawsWhatItCanAndNeverCrashes) {
    std::wstring huge(100000, L'字');
    huge[500] = 0;           // a zero inside a counted text
    huge[501] = 0xD800;      // a lone surrogate
    huge[502] = 0x7FFFFFFF;  // not a code point
    RECT rc{0, 0, 200, 60};
    // The length is passed explicitly, because -1 would end the text at the zero at index 500.
    EXPECT_GT(DrawTextW(canvas_.dc, huge.data(), int(huge.size()), &rc, DT_WORDBREAK | DT_END_ELLIPSIS), 0);
    SIZE size{};
    // A count of 1000 takes in the three odd characters at 500 to 502 without measuring the whole
    // string.
    EXPECT_TRUE(GetTextExtentPoint32W(canvas_.dc, huge.data(), 1000, &size));
    EXPECT_GT(size.cx, 0);

    // DrawTextW reads -1 as zero-terminated, but TextOutW has no such meaning for it and must
    // refuse.
    EXPECT_FALSE(TextOutW(canvas_.dc, 0, 0, L"x", -1));
    EXPECT_FALSE(TextOutW(canvas_.dc, 0, 0, nullptr, 3));
    EXPECT_EQ(DrawTextW(canvas_.dc, nullptr, 3, &rc, 0), 0);
    EXPECT_EQ(DrawTextW(canvas_.dc, L"x", 1, nullptr, 0), 0);
    EXPECT_EQ(DrawTextW(nullptr, L"x", 1, &rc, 0), 0);
    EXPECT_FALSE(GetTextMetricsW(nullptr, nullptr));

    // A zero or negative rectangle clips everything away.
    canvas_.Clear();
    RECT empty{50, 50, 50, 50}, negative{80, 40, 20, 10};
    DrawTextW(canvas_.dc, L"nothing", -1, &empty, DT_SINGLELINE);
    DrawTextW(canvas_.dc, L"nothing", -1, &negative, DT_WORDBREAK | DT_CENTER);
    EXPECT_EQ(canvas_.Ink().right, 0);

    // A font deleted while selected: the DC falls back to the system font.
    HFONT doomed = Font(-30, L"No Such Face");
    SelectObject(canvas_.dc, doomed);
    DeleteObject(doomed);
    // The DC still refers to a font that is gone, so drawing has to succeed with a replacement and
    // leave ink.
    EXPECT_TRUE(TextOutW(canvas_.dc, 0, 0, L"still drawn", 11));
    EXPECT_GT(canvas_.Ink().right, 0);
    SelectObject(canvas_.dc, font_);
    EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
}

TEST(GdiTextSurfaces, BottomUpBitmapsGetUprightText) {
    // The same text on a top-down and a bottom-up bitmap lands on the same lines.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 60;
    // A positive height puts the bottom row first in memory, while the DC's y still counts from
    // the top. Code that ignores this would draw the text upside down at the lower edge.
    info.bmiHeader.biHeight = 30;  // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP up = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    Canvas down(60, 30);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, up);
    RECT all{0, 0, 60, 30};
    HBRUSH white = CreateSolidBrush(kWhite);
    // A new DIB section is all zeros, which is black, so it needs the white fill that Canvas does
    // for itself.
    FillRect(dc, &all, white);
    DeleteObject(white);
    for (HDC target : {dc, down.dc}) {
        SetBkMode(target, TRANSPARENT);
        // The text is kept to the top 14 of 30 rows, so a vertical flip would move it to rows 16
        // to 29, where it cannot overlap the upright text.
        RECT rc{0, 0, 60, 14};
        DrawTextW(target, L"Top 上", -1, &rc, DT_SINGLELINE);
    }
    int same = 0, inked = 0;
    for (int y = 0; y < 30; y++) {
        for (int x = 0; x < 60; x++) {
            bool a = GetPixel(dc, x, y) != kWhite, b = GetPixel(down.dc, x, y) != kWhite;
            inked += b;
            same += a == b;
        }
    }
    // Two blank bitmaps would agree on every pixel, so some ink is required first. Of the 1800
    // pixels 10 may differ; flipped text would differ in more than 40, its own ink plus that of
    // the upright copy.
    EXPECT_GT(inked, 20);
    EXPECT_GE(same, 60 * 30 - 10);
    SelectObject(dc, old);
    DeleteObject(up);
    DeleteDC(dc);
}

}  // namespace
