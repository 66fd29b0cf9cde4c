// Very long paragraphs are laid out in pieces: positions and hit tests agree across the cuts, lines
// follow one another down the box, and the end of a two-million-character line without a blank is
// drawn. Latin and Chinese text of one run are drawn in one face where the named face is missing.
#include "RichEditFixtures.h"

#include <vector>

namespace {

using fixtures::Box;
using fixtures::Canvas;

LPARAM At(LONG x, LONG y) {
    return MAKELPARAM(x, y);
}

POINTL PosOf(Box& box, LONG cp) {
    POINTL p{0, 0};
    box.Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), cp);
    return p;
}

TEST(RichEditLongText, PositionsAndHitTestsAgreeAcrossPieces) {
    // No blank at all, blanks everywhere, and Chinese: each cut differently.
    const std::vector<std::wstring> lines = {
        std::wstring(5000, L'x'),
        [] {
            std::wstring t;
            while (t.size() < 5000) {
                t += L"word ";
            }
            return t;
        }(),
        [] {
            std::wstring t;
            while (t.size() < 5000) {
                t += L"现货充足";
            }
            return t;
        }(),
    };
    for (const std::wstring& line : lines) {
        Box box;
        box.SetText(line + L"\rafter");
        const LONG n = static_cast<LONG>(line.size());
        LONG lastY = -1;
        for (LONG cp = 0; cp < n; cp += 97) {
            POINTL p = PosOf(box, cp);
            EXPECT_GE(p.y, lastY) << cp;
            lastY = p.y;
        }
        // Around every cut and at sampled places, the character at a caret place is that character.
        std::vector<LONG> probes;
        for (LONG cut = 1024; cut < n; cut += 1024) {
            for (LONG d = -3; d <= 3; ++d) {
                probes.push_back(cut + d);
            }
        }
        for (LONG cp = 5; cp < n; cp += 611) {
            probes.push_back(cp);
        }
        for (LONG cp : probes) {
            POINTL p = PosOf(box, cp);
            POINTL hit{p.x + 1, p.y + 2};
            EXPECT_EQ(box.Send(EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&hit)), cp) << cp;
        }
        // The next paragraph starts below the long one, and the box's height holds them both.
        POINTL after = PosOf(box, n + 1);
        EXPECT_GT(after.y, lastY);
        LONG min = 0, max = 0, pos = 0, page = 0;
        BOOL enabled = FALSE;
        box.ts->TxGetVScroll(&min, &max, &pos, &page, &enabled);
        EXPECT_GT(max, after.y);
    }
}

TEST(RichEditLongText, LinesRunOnAcrossPiecesAsInOneLayout) {
    // One glyph repeated: every line but the last holds as many as the first, cuts or not.
    Box box;
    const LONG n = 5000;
    box.SetText(std::wstring(static_cast<size_t>(n), L'x'));
    std::vector<LONG> lineStarts{0};
    LONG lastY = PosOf(box, 0).y;
    for (LONG cp = 1; cp < n; ++cp) {
        LONG y = PosOf(box, cp).y;
        if (y != lastY) {
            lineStarts.push_back(cp);
            lastY = y;
        }
    }
    ASSERT_GT(lineStarts.size(), 10u);
    const LONG perLine = lineStarts[1];
    for (size_t i = 1; i + 1 < lineStarts.size(); ++i) {
        EXPECT_EQ(lineStarts[i + 1] - lineStarts[i], perLine) << "line " << i;
    }
}

TEST(RichEditLongText, TheEndOfAHugeLineIsDrawnAndEditsKeepItWhole) {
    Box box;
    box.host.client = RECT{0, 0, 400, 300};
    std::wstring huge(2 * 1024 * 1024, L'y');
    box.SetText(huge);
    box.Select(-1, -1);
    box.Send(EM_SCROLLCARET);
    LONG min = 0, max = 0, pos = 0, page = 0;
    BOOL enabled = FALSE;
    box.ts->TxGetVScroll(&min, &max, &pos, &page, &enabled);
    EXPECT_GT(max, 100000);
    Canvas canvas(box.host.client.right, box.host.client.bottom);
    canvas.Paint(box);
    // The last lines show at the bottom of the box, and the caret's place is inside it.
    POINTL end = PosOf(box, static_cast<LONG>(huge.size()));
    EXPECT_GE(end.y, 0);
    EXPECT_LT(end.y, 300);
    EXPECT_GT(canvas.InkedRows(0, 300), 100);
    // Kept at its end once the lines in view were measured: no empty stretch below the last line.
    EXPECT_GT(canvas.InkedRows(260, 300), 0);

    // Typing in the middle and deleting it again leaves the same text and the same end.
    box.Select(1500000, 1500000);
    box.Replace(L"中间 inserted ");
    EXPECT_EQ(box.Send(WM_GETTEXTLENGTH), static_cast<LRESULT>(huge.size() + 12));
    box.Select(1500000, 1500012);
    box.Replace(L"");
    EXPECT_EQ(box.Text(), huge);
    // A click on the last line puts the caret there.
    POINTL last = PosOf(box, static_cast<LONG>(huge.size()) - 1);
    box.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(last.x + 1, last.y + 2));
    box.Send(WM_LBUTTONUP, 0, At(last.x + 1, last.y + 2));
    EXPECT_EQ(box.Sel().cpMin, static_cast<LONG>(huge.size()) - 1);
}

TEST(RichEditFonts, LatinAndChineseOfOneRunShareTheFallbackFace) {
    // "宋体" is not installed here: its Latin letters are drawn as the installed CJK face draws them,
    // not by whatever face fontconfig would pick for Latin alone.
    auto picture = [](const wchar_t* face) {
        Box box;
        wcscpy(box.host.format.szFaceName, face);
        box.host.client = RECT{0, 0, 300, 40};
        box.ts->OnTxPropertyBitsChange(0, 0);
        CHARFORMATW cf{};
        cf.cbSize = kCharFormatSize;
        cf.dwMask = CFM_FACE;
        wcscpy(cf.szFaceName, face);
        box.Send(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
        box.Replace(L"AD8302 现货 Wg");
        Canvas canvas(box.host.client.right, box.host.client.bottom);
        canvas.Paint(box);
        return canvas.Pixels();
    };
    EXPECT_EQ(picture(L"宋体"), picture(L"Noto Sans CJK SC"));
    EXPECT_NE(picture(L"宋体"), picture(L"DejaVu Serif"));
}

}  // namespace
