// Text of the render engine, through GDI text in the manager's fonts: plain text with the DT_* styles,
// and show-html runs laid out here run by run.
#include "UIInternal.h"
#include "UIRenderInternal.h"

#include "duilib/UIHtmlText.h"

#include <algorithm>
#include <climits>

namespace DuiLib {
namespace {

// Measuring needs a DC; callers that only measure may pass none.
HDC MeasureDC() {
    // One memory DC per thread, made on the first call there and deleted when the thread ends.
    // Every measuring call on that thread shares it, so a caller must put back whatever it
    // selects, which TextScope does.
    struct Holder {
        HDC dc = ::CreateCompatibleDC(nullptr);
        ~Holder() { ::DeleteDC(dc); }
    };
    static thread_local Holder holder;
    return holder.dc;
}

// Reorders 0xAARRGGBB into GDI's COLORREF, where red is the low byte, and drops the alpha:
// 0xFFFF8000 becomes RGB(255, 128, 0). GDI text drawn with the result therefore has no
// translucency.
COLORREF ToColorRef(DWORD argb) {
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// A font and text colour selected into a DC while it lives.
class TextScope {
public:
    TextScope(HDC dc, HFONT font, DWORD color) : m_dc(dc) {
        // Without a font the DC keeps the one it has; m_oldFont stays null and tells the
        // destructor that there is nothing to put back.
        m_oldFont = font ? ::SelectObject(dc, font) : nullptr;
        m_oldColor = ::SetTextColor(dc, ToColorRef(color));
        // Transparent mode keeps GDI from filling the character cells, so a background painted
        // earlier, such as the selection colour in DrawHtmlText, stays visible behind the text.
        m_oldMode = ::SetBkMode(dc, TRANSPARENT);
    }
    ~TextScope() {
        if (m_oldFont)
            ::SelectObject(m_dc, m_oldFont);
        ::SetTextColor(m_dc, m_oldColor);
        ::SetBkMode(m_dc, m_oldMode);
    }
    // A copy would restore the old font, colour and mode a second time, possibly over a later
    // scope's settings.
    TextScope(const TextScope&) = delete;
    TextScope& operator=(const TextScope&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_oldFont;
    COLORREF m_oldColor;
    int m_oldMode;
};

HFONT FontOf(CPaintManagerUI* pManager, int iFont) {
    return pManager ? pManager->GetFont(iFont) : nullptr;
}

int W(const RECT& rc) {
    return rc.right - rc.left;
}
int H(const RECT& rc) {
    return rc.bottom - rc.top;
}

}  // namespace

// With DT_CALCRECT nothing is drawn and rc receives the measured rectangle; otherwise rc is the
// box to draw in. Measuring works without a DC and with an empty rc, while drawing quietly does
// nothing in either case.
void CRenderEngine::DrawText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText, DWORD color,
                             int iFont, UINT uStyle) {
    if (!pstrText || !*pstrText)
        return;
    const bool calc = (uStyle & DT_CALCRECT) != 0;
    if (!calc && (W(rc) <= 0 || H(rc) <= 0 || !hDC))
        return;
    HDC dc = hDC ? hDC : MeasureDC();
    TextScope scope(dc, FontOf(pManager, iFont), color);
    // Skin texts carry no mnemonic prefixes: an '&' is an '&'.
    const UINT style = uStyle | DT_NOPREFIX;
    // Measures the wrapped text on a copy of rc first, then draws it in a rectangle of exactly
    // that height, moved down inside rc.
    if (!calc && !(style & DT_SINGLELINE) && (style & (DT_VCENTER | DT_BOTTOM))) {
        // GDI places only single lines vertically; skins ask it of wrapped text too.
        RECT need = rc;
        ::DrawTextW(dc, pstrText, -1, &need,
                    (style & ~UINT(DT_VCENTER | DT_BOTTOM | DT_END_ELLIPSIS)) | DT_CALCRECT);
        const int room = H(rc), height = H(need);
        // Text as tall as the box or taller has no room to move, so it falls through to the
        // ordinary drawing below and starts at the top of rc.
        if (height < room) {
            RECT placed = rc;
            // With a room of 100 and a text height of 40, centring moves the top down by 30 and
            // bottom alignment by 60. DT_VCENTER wins when both flags are set.
            placed.top += (style & DT_VCENTER) ? (room - height) / 2 : room - height;
            placed.bottom = placed.top + height;
            detail::GdiClipScope clip(dc, placed);
            ::DrawTextW(dc, pstrText, -1, &placed, style & ~UINT(DT_VCENTER | DT_BOTTOM));
            return;
        }
    }
    if (calc) {
        ::DrawTextW(dc, pstrText, -1, &rc, style);
        return;
    }
    // Unclipped text may reach anywhere; clipped text stays inside rc.
    const RECT reach =
        (style & DT_NOCLIP) ? RECT{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2} : rc;
    // The halved limits keep the rectangle's width and height within 32 bits: INT32_MAX / 2 -
    // INT32_MIN / 2 is exactly 2147483647, while the full limits would overflow the subtraction.
    detail::GdiClipScope clip(dc, reach);
    ::DrawTextW(dc, pstrText, -1, &rc, style);
}

// Measures the text as one line, since GetTextExtentPoint32W does not break lines; the style
// argument is ignored. Null or empty text gives width 0 and the font's height, which DrawHtmlText
// uses for its blank lines.
SIZE CRenderEngine::GetTextSize(HDC hDC, CPaintManagerUI* pManager, LPCTSTR pstrText, int iFont, UINT) {
    SIZE size{0, 0};
    HDC dc = hDC ? hDC : MeasureDC();
    TextScope scope(dc, FontOf(pManager, iFont), 0);
    const std::wstring text = pstrText ? pstrText : L"";
    if (text.empty()) {
        TEXTMETRICW tm{};
        ::GetTextMetricsW(dc, &tm);
        size.cy = tm.tmHeight;
        return size;
    }
    ::GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    return size;
}

// Gives the x position of every character boundary, one entry more than there are characters.
// Entry 0 is 0 and entry i + 1 is the width of the first i + 1 characters, so widths of 7, 7 and 4
// give 0, 7, 14, 18. If GDI fails, all entries stay 0.
std::vector<int> CRenderEngine::GetCharOffsets(CPaintManagerUI* pManager, const std::wstring& text,
                                               int iFont) {
    std::vector<int> offsets(text.size() + 1, 0);
    if (text.empty())
        return offsets;
    HDC dc = MeasureDC();
    TextScope scope(dc, FontOf(pManager, iFont), 0);
    std::vector<INT> prefix(text.size(), 0);
    INT fit = 0;
    SIZE size{};
    // INT_MAX as the room lets the whole text fit, so GDI fills a prefix width for each character.
    if (::GetTextExtentExPointW(dc, text.c_str(), int(text.size()), INT_MAX, &fit, prefix.data(), &size)) {
        for (size_t i = 0; i < text.size(); i++)
            offsets[i + 1] = prefix[i];
    }
    return offsets;
}

// ---- show-html ---------------------------------------------------------------------------------------

namespace {

// One piece of a laid-out line: a stretch of text in a single font and colour, or a picture. x
// counts from the start of the line, because alignment is applied only when painting. The font and
// image are borrowed pointers and are not freed here.
struct Placed {
    enum Kind { Text, Image } kind = Text;
    std::wstring text;
    HFONT font = nullptr;
    const TImageInfo* image = nullptr;
    int x = 0, width = 0, height = 0;
    DWORD color = 0;
    bool selected = false;
    int link = -1;
};

// Pieces in left-to-right order. width is set when the line is closed and height only after all
// runs are placed, once the tallest piece is known.
struct Line {
    std::vector<Placed> items;
    int height = 0;
    int width = 0;
};

// How many characters of text fit in room pixels, broken after a space when one lies inside; 0 when
// none fit.
size_t FitCount(HDC dc, const std::wstring& text, int room) {
    INT fit = 0;
    SIZE size{};
    std::vector<INT> prefix(text.size(), 0);
    if (!::GetTextExtentExPointW(dc, text.c_str(), int(text.size()), std::max(0, room), &fit, prefix.data(),
                                 &size))
        return 0;
    size_t n = size_t(std::max(0, fit));
    if (n >= text.size())
        return text.size();
    // With "one two three" and 9 characters fitting, the last space before the limit is at index
    // 7, so 8 characters are taken and the space stays on the upper line. Without a usable space
    // the text is cut at the limit, inside the word.
    size_t space = text.find_last_of(L' ', n);
    if (space != std::wstring::npos && space > 0 && space < n)
        return space + 1;
    return n;
}

}  // namespace

// Works in two passes: the runs are first placed into lines with positions relative to each line,
// then the lines are aligned in rc and painted. DT_CALCRECT stops between the two and changes only
// rc's right and bottom, so measuring and drawing share one layout. Link boxes are reported only
// when drawing.
void CRenderEngine::DrawHtmlText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText, DWORD color,
                                 int iFont, UINT uStyle, std::vector<THtmlLink>* pLinks, int hotLink,
                                 DWORD hotLinkColor) {
    if (!pstrText || !*pstrText)
        return;
    const bool calc = (uStyle & DT_CALCRECT) != 0;
    if (!calc && (W(rc) <= 0 || H(rc) <= 0 || !hDC))
        return;
    HDC dc = hDC ? hDC : MeasureDC();
    // DT_SINGLELINE overrides DT_WORDBREAK; without wrapping a line may grow past the width of rc.
    const bool wrap = !(uStyle & DT_SINGLELINE) && (uStyle & DT_WORDBREAK);
    const int width = std::max(0, W(rc));
    const DWORD linkColor = pManager ? pManager->GetDefaultLinkFontColor() : 0xFF0000FF;
    const TFontInfo* base = pManager ? pManager->GetFontInfo(iFont) : nullptr;
    const THtmlText html = ParseHtmlText(pstrText);
    const int baseHeight = GetTextSize(dc, pManager, L"", iFont, 0).cy;

    // Starts with one line, so lines.back() is valid from the first run on.
    std::vector<Line> lines(1);
    int x = 0;
    int extraY = 0;  // vertical steps of <y n>
    // Closes the current line by recording how far x got, then opens the next at 0. The last line
    // is never closed this way and gets its width after the loop.
    auto newLine = [&]() {
        lines.back().width = x;
        lines.emplace_back();
        x = 0;
    };
    for (const THtmlRun& run : html.runs) {
        if (run.kind == THtmlRun::LineBreak) {
            // In single-line mode a break is dropped and the next run continues on the same line.
            if (!(uStyle & DT_SINGLELINE))
                newLine();
            continue;
        }
        if (run.kind == THtmlRun::Space) {
            if (run.vertical)
                extraY += std::clamp(run.amount, 0, 10000);
            else
                x += std::clamp(run.amount, 0, 10000);
            continue;
        }
        if (run.kind == THtmlRun::Image) {
            const TImageInfo* image = pManager ? pManager->GetImageEx(run.text.c_str()) : nullptr;
            // A picture that cannot be found takes no space and leaves the rest of the text in
            // place.
            if (!image)
                continue;
            Placed p;
            p.kind = Placed::Image;
            p.image = image;
            // A picture strip of n frames shows its first frame.
            p.width = image->nX / std::clamp(run.amount, 1, std::max(1, image->nX));
            p.height = image->nY;
            // A picture at the start of a line stays there even when it is too wide, since a new
            // line would give it no more room.
            if (wrap && x > 0 && x + p.width > width)
                newLine();
            p.x = x;
            x += p.width;
            lines.back().items.push_back(p);
            continue;
        }
        const int fontIndex = run.font >= 0 ? run.font : iFont;
        const TFontInfo* info = pManager ? pManager->GetFontInfo(fontIndex) : base;
        // The run's styles are added to those of the chosen font, so markup can turn bold on but
        // not off. Links are underlined in any case.
        const bool bold = (info && info->bBold) || run.bold;
        const bool italic = (info && info->bItalic) || run.italic;
        const bool underline = (info && info->bUnderline) || run.underline || run.link >= 0;
        HFONT font = pManager ? pManager->GetFont(fontIndex, bold, italic, underline) : nullptr;
        DWORD runColor = run.hasColor ? run.color : color;
        // Link colours replace any colour set on the run. The hot colour applies only to the link
        // whose index is hotLink, and a hotLinkColor of 0 means there is none.
        if (run.link >= 0)
            runColor = (run.link == hotLink && hotLinkColor) ? hotLinkColor : linkColor;
        // The font must be selected before measuring, since the extents below depend on it.
        TextScope scope(dc, font, runColor);
        std::wstring rest = run.text;
        // Each pass places one piece and, if text is left, goes on to the next line.
        while (!rest.empty()) {
            SIZE size{};
            ::GetTextExtentPoint32W(dc, rest.c_str(), int(rest.size()), &size);
            size_t take = rest.size();
            if (wrap && x + size.cx > width) {
                take = FitCount(dc, rest, width - x);
                // Nothing fits behind what is already on the line, so the same text is tried again
                // on a fresh one.
                if (take == 0 && x > 0) {
                    newLine();
                    continue;
                }
                // At the start of a line at least one character is taken, however narrow the box;
                // otherwise the loop would never end with a width of 0.
                take = std::max<size_t>(take, 1);
                ::GetTextExtentPoint32W(dc, rest.c_str(), int(take), &size);
            }
            Placed p;
            p.text = rest.substr(0, take);
            p.font = font;
            p.x = x;
            p.width = size.cx;
            p.height = size.cy;
            p.color = runColor;
            p.selected = run.selected;
            p.link = run.link;
            x += size.cx;
            lines.back().items.push_back(p);
            rest.erase(0, take);
            if (!rest.empty())
                newLine();
        }
    }
    lines.back().width = x;
    int total = extraY, widest = 0;
    for (Line& line : lines) {
        // A line without pieces, such as one from two breaks in a row, is as high as the base
        // font; any other is as high as its tallest piece.
        line.height = line.items.empty() ? baseHeight : 0;
        for (const Placed& p : line.items)
            line.height = std::max(line.height, p.height);
        total += line.height;
        widest = std::max(widest, line.width);
    }
    if (calc) {
        // A wrapped line can still exceed the width through one wide character or picture, so the
        // result is capped at the width that was given.
        rc.right = rc.left + (wrap ? std::min(width, widest) : widest);
        rc.bottom = rc.top + total;
        return;
    }
    // Keeps pictures, selection backgrounds and text inside rc; the GdiClipScope below carries
    // this clip over to the GDI text.
    CRenderClip clip(hDC, rc);
    int y = rc.top + extraY;
    if (uStyle & DT_VCENTER)
        y += (H(rc) - total) / 2;
    else if (uStyle & DT_BOTTOM)
        y = rc.bottom - total;
    for (const Line& line : lines) {
        int left = rc.left;
        if (uStyle & DT_CENTER)
            left += (width - line.width) / 2;
        else if (uStyle & DT_RIGHT)
            left = rc.right - line.width;
        for (const Placed& p : line.items) {
            const int top = y + (line.height - p.height) / 2;
            const RECT box{left + p.x, top, left + p.x + p.width, top + p.height};
            if (p.kind == Placed::Image) {
                TImageAttribute attr;
                // The source covers only the first frame, because p.width was already divided by
                // the frame count.
                attr.source = RECT{0, 0, p.width, p.height};
                attr.hasSource = true;
                DrawImage(hDC, *p.image, box, attr);
                continue;
            }
            // Painted before the text, which would otherwise be covered.
            if (p.selected)
                DrawColor(hDC, box, pManager ? pManager->GetDefaultSelectedBkColor() : 0xFFBAE4FF);
            TextScope scope(hDC, p.font, p.color);
            detail::GdiClipScope gdiClip(hDC, box);
            ::TextOutW(hDC, box.left, box.top, p.text.c_str(), int(p.text.size()));
            // A link broken over several lines or runs adds one box for each piece, all with the
            // same index. Boxes are appended, so whatever the caller left in the vector stays.
            if (pLinks && p.link >= 0)
                pLinks->push_back(THtmlLink{box, p.link});
        }
        y += line.height;
    }
}

}  // namespace DuiLib
