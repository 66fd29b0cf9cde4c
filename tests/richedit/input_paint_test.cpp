// Caret and selection from the mouse and keys, link clicks, scrolling, and the pixels that are the
// behaviour: an object drawn inside its extent, a link underlined.
#include "RichEditFixtures.h"

#include <cairo.h>

namespace {

using fixtures::Box;
using fixtures::BoxObject;
using fixtures::Canvas;

// Packs a point the way mouse messages carry it: x in the low 16 bits of the lParam, y in the high
// 16.
LPARAM At(int x, int y) {
    return MAKELPARAM(x, y);
}

TEST(RichEditInput, TypingKeysAndBackspace) {
    Box box;
    for (wchar_t c : std::wstring(L"helo")) {
        box.Send(WM_CHAR, c);
    }
    // The caret stands at 4 after "helo"; Left takes it to 3, so the second l goes in before the
    // o.
    box.Send(WM_KEYDOWN, VK_LEFT);
    box.Send(WM_CHAR, L'l');
    box.Send(WM_KEYDOWN, VK_END);
    box.Send(WM_CHAR, L'\r');
    box.Send(WM_CHAR, 0x01);  // a control character from a shortcut types nothing
    box.Send(WM_IME_CHAR, L'好');
    EXPECT_EQ(box.Text(), L"hello\r好");
    // The first Backspace takes the Chinese character, the second the paragraph mark, which leaves
    // a single paragraph again.
    box.Send(WM_KEYDOWN, VK_BACK);
    box.Send(WM_KEYDOWN, VK_BACK);
    EXPECT_EQ(box.Text(), L"hello");
    box.Send(WM_KEYDOWN, VK_HOME);
    box.Send(WM_KEYDOWN, VK_DELETE);
    EXPECT_EQ(box.Text(), L"ello");
    box.Send(EM_SETREADONLY, TRUE);
    box.Send(WM_CHAR, L'x');
    box.Send(WM_KEYDOWN, VK_DELETE);
    EXPECT_EQ(box.Text(), L"ello");
    // The program still writes into a read-only box.
    box.Replace(L">");
    // Home left the caret at 0 and the refused keys did not move it, so the program's text lands
    // in front.
    EXPECT_EQ(box.Text(), L">ello");
}

TEST(RichEditInput, UpAndDownKeepTheColumn) {
    Box box;
    // Six letters and a mark make seven positions a line: the lines start at 0, 7 and 14, so
    // column 3 is 3, 10 and 17.
    box.SetText(L"abcdef\rabcdef\rabcdef");
    box.Select(3, 3);
    box.Send(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(box.Sel().cpMin, 10);
    box.Send(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(box.Sel().cpMin, 17);
    box.Send(WM_KEYDOWN, VK_DOWN);
    // With no line below the third, Down goes to the end of the text instead of staying at 17.
    EXPECT_EQ(box.Sel().cpMin, 20);
    box.Send(WM_KEYDOWN, VK_UP);
    box.Send(WM_KEYDOWN, VK_UP);
    // Two presses reach the first line; the third has no line above it and goes to the start of
    // the text.
    box.Send(WM_KEYDOWN, VK_UP);
    EXPECT_EQ(box.Sel().cpMin, 0);
}

TEST(RichEditInput, MouseSetsTheCaretAndDragSelects) {
    Box box;
    box.SetText(L"one two three\rfour");
    // Every character's position maps back to that character.
    for (LONG cp = 0; cp < 18; ++cp) {
        POINTL p{0, 0};
        box.Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), cp);
        // One pixel right and two down puts the probe inside the character's cell, not on the edge
        // it shares with its neighbour. The loop also covers the paragraph mark, at 13.
        POINTL q{p.x + 1, p.y + 2};
        EXPECT_EQ(box.Send(EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&q)), cp) << cp;
    }
    POINTL four{0, 0}, two{0, 0};
    // Position 14 is the f of "four", just past the mark; 4 is the t of "two".
    box.Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&four), 14);
    box.Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&two), 4);
    EXPECT_GT(four.y, two.y);
    box.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(two.x + 1, two.y + 2));
    box.Send(WM_MOUSEMOVE, MK_LBUTTON, At(four.x + 1, four.y + 2));
    box.Send(WM_LBUTTONUP, 0, At(four.x + 1, four.y + 2));
    EXPECT_EQ(box.Sel().cpMin, 4);
    EXPECT_EQ(box.Sel().cpMax, 14);
    // Shift and a click extend from the anchor; a point below the text is the end.
    box.Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, At(250, 190));
    box.Send(WM_LBUTTONUP, 0, At(250, 190));
    // The anchor is still the 4 where the drag began, so only the far end moves, from 14 to 18.
    EXPECT_EQ(box.Sel().cpMin, 4);
    EXPECT_EQ(box.Sel().cpMax, 18);
    // A double click selects the word.
    box.Send(WM_LBUTTONDBLCLK, MK_LBUTTON, At(two.x + 3, two.y + 2));
    EXPECT_EQ(box.Sel().cpMin, 4);
    EXPECT_EQ(box.Sel().cpMax, 7);
}

TEST(RichEditInput, LinkClickReportsTheLinkRange) {
    Box box;
    box.Send(EM_SETEVENTMASK, 0, ENM_LINK | ENM_CHANGE);
    box.Replace(L"see ");
    // Nothing is selected, so the link format waits for the next insertion; clearing it below
    // keeps " end" out of the link.
    box.SetFormat(CFM_LINK, CFE_LINK);
    box.Replace(L"http://a.b");
    box.SetFormat(CFM_LINK, 0);
    box.Replace(L" end");
    POINTL p{0, 0};
    // Position 6 is inside the link, which starts at 4 and is ten characters long. The report must
    // give the whole range, 4 to 14, not the place clicked.
    box.Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), 6);
    box.host.links.clear();
    box.Send(WM_LBUTTONUP, 0, At(p.x + 2, p.y + 3));
    ASSERT_EQ(box.host.links.size(), 1u);
    EXPECT_EQ(box.host.links[0].msg, UINT(WM_LBUTTONUP));
    EXPECT_EQ(box.host.links[0].chrg.cpMin, 4);
    EXPECT_EQ(box.host.links[0].chrg.cpMax, 14);
    // Plain text reports nothing; EN_CHANGE came with the edits.
    box.Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), 1);
    box.Send(WM_LBUTTONUP, 0, At(p.x + 2, p.y + 3));
    EXPECT_EQ(box.host.links.size(), 1u);
    EXPECT_NE(std::count(box.host.notices.begin(), box.host.notices.end(), DWORD(EN_CHANGE)), 0);
}

TEST(RichEditInput, ScrollCaretKeepsTheEndInView) {
    Box box;
    std::wstring lines;
    for (int i = 0; i < 100; ++i) {
        lines += L"line\r";
    }
    // A hundred lines of five characters make 500, so position 500 is the empty paragraph after
    // the last mark.
    box.SetText(lines);
    LONG min = 0, max = 0, pos = 0, page = 0;
    BOOL enabled = FALSE;
    box.ts->TxGetVScroll(&min, &max, &pos, &page, &enabled);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(page, 200);
    box.Select(-1, -1);
    box.Send(EM_SCROLLCARET);
    box.ts->TxGetVScroll(&min, &max, &pos, &page, &enabled);
    EXPECT_GE(pos + page, max - 1);
    POINTL end{0, 0};
    box.Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&end), 500);
    // Positions are measured from the top of the view, so once scrolled the end must fall within
    // the 200 pixels of the page.
    EXPECT_GE(end.y, 0);
    EXPECT_LT(end.y, 200);
    box.Send(WM_VSCROLL, SB_TOP);
    box.ts->TxGetVScroll(&min, &max, &pos, &page, &enabled);
    EXPECT_EQ(pos, 0);
}

TEST(RichEditPaint, ObjectIsDrawnInsideItsExtent) {
    Box box;
    BoxObject red(24, 16, 0x0000FF);
    box.Replace(L"ab");
    box.Insert(&red);
    box.Replace(L"cd");
    Canvas canvas;
    canvas.Paint(box);
    // The bounds read below are set by drawing, so a missing draw has to stop the test here.
    ASSERT_EQ(red.draws, 1);
    const RECTL& b = red.lastBounds;
    EXPECT_EQ(b.right - b.left, 24);
    EXPECT_EQ(b.bottom - b.top, 16);
    EXPECT_EQ(GetPixel(canvas.dc, (b.left + b.right) / 2, (b.top + b.bottom) / 2), 0x0000FFu);
    // Looks clear of the object: 30 pixels to its right and just above it, or just below when it
    // sits too near the top of the canvas.
    EXPECT_NE(GetPixel(canvas.dc, b.right + 30, b.top - 2 > 0 ? b.top - 2 : b.bottom + 2), 0x0000FFu);
    // The object's site reports the same place.
    IOleInPlaceSite* site = nullptr;
    ASSERT_EQ(red.site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&site)), S_OK);
    RECT pos{0, 0, 0, 0};
    EXPECT_EQ(site->GetWindowContext(nullptr, nullptr, &pos, nullptr, nullptr), S_OK);
    site->Release();
    EXPECT_EQ(pos.left, b.left);
    EXPECT_EQ(pos.top, b.top);
    // The text after the object starts past it.
    POINTL c{0, 0};
    box.Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&c), 3);
    EXPECT_EQ(c.x, b.right);
}

TEST(RichEditPaint, LinkIsUnderlined) {
    Box box;
    box.SetFormat(CFM_LINK | CFM_COLOR, CFE_LINK, 0xFF0000);
    box.Replace(L"xxxxxxxxxx");
    Box plain;
    // Same letters and same colour as the first box, so the link effect is the only difference
    // between the two pictures.
    plain.SetFormat(CFM_COLOR, 0, 0xFF0000);
    plain.Replace(L"xxxxxxxxxx");
    auto inkRows = [](Box& b) {
        Canvas canvas;
        canvas.Paint(b);
        int rows = 0;
        for (int y = 0; y < 40; ++y) {
            int dark = 0;
            for (int x = 0; x < 60; ++x) {
                dark += GetPixel(canvas.dc, x, y) != 0xFFFFFFu;
            }
            // A row counts only if all 60 pixels differ from pure white; a single gap, 59 of 60,
            // rules it out.
            rows += dark == 60;
        }
        return rows;
    };
    // The underline is a row of ink without a gap across the run; the letters alone leave gaps.
    EXPECT_GE(inkRows(box), 1);
    EXPECT_EQ(inkRows(plain), 0);
}

}  // namespace
