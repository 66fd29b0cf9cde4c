// The render engine: everything the controls draw goes through here, onto the pixels of a device
// context (cairo over the DC's 32-bit surface). Pictures, colours, gradients, borders, plain and
// show-html text; a clip stack limits every drawing to the invalid part of the control being painted.
//
// The geometry that decides where pixels go (nine-grid pieces, which state picture a control shows,
// where a picture's dest lands) is plain code that tests call directly.
#pragma once

#include "duilib/UIControl.h"

namespace DuiLib {

class CPaintManagerUI;

// A decoded picture: premultiplied 0xAARRGGBB words, top-down, nX words a row.
struct TImageInfo {
    int nX = 0;
    int nY = 0;
    bool bAlpha = false;  // some pixel is not opaque
    DWORD dwMask = 0;     // the colour made transparent at load, 0 for none
    std::vector<uint32_t> pixels;
};

// Decodes a picture file (PNG; others once the image layer has them). Colour-keyed pixels (mask, as
// 0xFFRRGGBB, 0 for none) become transparent. Null when the file is missing or damaged.
UILIB_API std::shared_ptr<TImageInfo> LoadImageFile(const std::wstring& path, DWORD mask = 0);

// One piece of a nine-grid: the part of the picture and where it goes.
struct TImagePiece {
    RECT rcDest;
    RECT rcSource;
    bool tileX = false;  // repeat instead of stretch
    bool tileY = false;
};

// Splits a picture part (rcSource) drawn into rcDest by the corner widths: the four corners keep
// their size, the edges stretch along one axis and the middle along both (or tile, as asked). Corners
// that do not fit are shrunk in proportion. Hole leaves the middle out. Empty pieces are dropped.
UILIB_API std::vector<TImagePiece> NineGridPieces(const RECT& rcDest, const RECT& rcSource, RECT rcCorner,
                                                  bool bHole, bool bTileX = false, bool bTileY = false);

// The state pictures of a button-like control, and which one it shows: disabled, pushed, hot,
// focused, in that order of precedence; a state without its own picture shows the normal one.
struct TStateImages {
    LPCTSTR normal = nullptr;
    LPCTSTR hot = nullptr;
    LPCTSTR pushed = nullptr;
    LPCTSTR focused = nullptr;
    LPCTSTR disabled = nullptr;
};
UILIB_API LPCTSTR SelectStateImage(UINT uState, const TStateImages& images);
// The same rule for text colours: 0 means "no colour for that state".
UILIB_API DWORD SelectStateColor(UINT uState, DWORD normal, DWORD hot, DWORD pushed, DWORD focused,
                                 DWORD disabled);

// Where a picture attribute draws inside a control: its dest offset from the control's corner
// (clamped to the control), or the whole control.
UILIB_API RECT ImageDestRect(const RECT& rcItem, const TImageAttribute& attr);

// Limits every drawing of the render engine on the DC to a rectangle (and optionally a rounded
// rectangle) while it lives; clips nest by intersection.
class UILIB_API CRenderClip {
public:
    CRenderClip(HDC hDC, const RECT& rc, int roundX = 0, int roundY = 0);
    CRenderClip(const CRenderClip&) = delete;
    CRenderClip& operator=(const CRenderClip&) = delete;
    ~CRenderClip();
    const RECT& GetRect() const { return m_rc; }

private:
    RECT m_rc;
    HDC m_hDC;
    bool m_bRound = false;
};

// A run of show-html text that is a link, and where it was drawn.
struct THtmlLink {
    RECT rc;
    int index;  // into THtmlText::links
};

class UILIB_API CRenderEngine {
public:
    // Colours are 0xAARRGGBB; a colour with alpha 0 draws nothing.
    static void DrawColor(HDC hDC, const RECT& rc, DWORD color);
    // From color1 to color2, top to bottom (vertical) or left to right.
    static void DrawGradient(HDC hDC, const RECT& rc, DWORD color1, DWORD color2, bool bVertical);
    static void DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD color);
    // A frame nSize pixels wide inside rc.
    static void DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD color);
    static void DrawRoundRect(HDC hDC, const RECT& rc, int nSize, int width, int height, DWORD color);
    static void FillRoundRect(HDC hDC, const RECT& rc, int width, int height, DWORD color);

    // Draws a picture part into rcDest by the attribute's corner, tiling, hole and fade.
    static void DrawImage(HDC hDC, const TImageInfo& image, const RECT& rcDest, const TImageAttribute& attr);
    // A picture attribute string (and an optional modifier such as "source='0,0,10,10'" applied over
    // it) inside rcItem, the picture taken from the manager's cache. False when nothing could be drawn.
    static bool DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, LPCTSTR pStrImage,
                                LPCTSTR pStrModify = nullptr);

    // Plain text in rc with DT_* styles (DT_CALCRECT: only measures, rc becomes the text's box).
    static void DrawText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText, DWORD color,
                         int iFont, UINT uStyle);
    // Show-html text; links drawn with the manager's link colour, or hotLinkColor for the link
    // whose index is hotLink. The links' rectangles are appended to pLinks when given.
    static void DrawHtmlText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText, DWORD color,
                             int iFont, UINT uStyle, std::vector<THtmlLink>* pLinks = nullptr,
                             int hotLink = -1, DWORD hotLinkColor = 0);
    // The size one line of text takes in a font.
    static SIZE GetTextSize(HDC hDC, CPaintManagerUI* pManager, LPCTSTR pstrText, int iFont, UINT uStyle);
    // The x offset of each character boundary (size n + 1) of a single line, for carets and selections.
    static std::vector<int> GetCharOffsets(CPaintManagerUI* pManager, const std::wstring& text, int iFont);
};

}  // namespace DuiLib
