// GDI text: fonts from logical fonts, drawing inside the rectangle with the alignment asked, measuring.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A memory DC on a white top-down bitmap.
struct Canvas {
    Canvas(int w, int h) : width(w), height(h) {
        dc = CreateCompatibleDC(nullptr);
        bmp = CreateCompatibleBitmap(dc, w, h);
        old = SelectObject(dc, bmp);
        Clear();
    }
    ~Canvas() {
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    void Clear() {
        RECT rc{0, 0, width, height};
        HBRUSH white = CreateSolidBrush(kWhite);
        FillRect(dc, &rc, white);
        DeleteObject(white);
    }
    // The box around every pixel that is not white; empty when nothing was drawn.
    RECT Ink() const {
        RECT box{width, height, 0, 0};
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                if (GetPixel(dc, x, y) != kWhite) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
            }
        }
        return box;
    }
    int width, height;
    HDC dc;
    HBITMAP bmp;
    HGDIOBJ old;
};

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
    void TearDown() override {
        SelectObject(canvas_.dc, oldFont_);
        DeleteObject(font_);
    }
    Canvas canvas_{200, 60};
    HFONT font_ = nullptr;
    HGDIOBJ oldFont_ = nullptr;
};

TEST_F(GdiText, ChineseFaceNamesResolveToTheCjkFont) {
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
    struct Case {
        UINT format;
        bool left, centre, right;
    } cases[] = {
        {DT_LEFT | DT_SINGLELINE | DT_VCENTER, true, false, false},
        {DT_CENTER | DT_SINGLELINE | DT_VCENTER, false, true, false},
        {DT_RIGHT | DT_SINGLELINE | DT_VCENTER, false, false, true},
    };
    const RECT box{20, 10, 180, 50};
    for (const Case& c : cases) {
        canvas_.Clear();
        RECT rc = box;
        int h = DrawTextW(canvas_.dc, L"Hello 你好", -1, &rc, c.format);
        EXPECT_GT(h, 0);
        RECT ink = canvas_.Ink();
        ASSERT_LT(ink.left, ink.right) << "nothing drawn for format " << c.format;
        EXPECT_GE(ink.left, box.left);
        EXPECT_LE(ink.right, box.right);
        EXPECT_GE(ink.top, box.top);
        EXPECT_LE(ink.bottom, box.bottom);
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
    EXPECT_GE(tm.tmHeight, 12);
    EXPECT_GT(tm.tmAveCharWidth, 0);
}

}  // namespace
