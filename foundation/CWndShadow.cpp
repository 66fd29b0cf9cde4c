/*
 * Draws a soft-edged shadow into an alpha bitmap and keeps a layered popup aligned with a parent
 * window. Initialize has to succeed before Create does anything; Create enters the object in
 * s_Shadowmap, makes the popup and puts ParentProc in front of the parent's procedure. ParentProc
 * then finds the object by window handle, lets OnParentMessage follow moves, sizes, visibility and
 * destruction, and passes the message on. Update presents the shadow, reusing the cached bitmap or
 * having MakeShadow draw a new one. m_Status and m_bUpdate decide whether a message redraws now,
 * at the next WM_PAINT or not at all.
 */
#include "foundation/CWndShadow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr BYTE kDefaultDarkness = 150;
constexpr BYTE kDefaultSharpness = 5;
constexpr signed char kDefaultOffsetPx = 5;
constexpr UINT kMoveFlags = SWP_NOSIZE | SWP_NOACTIVATE;

// Stands for "no popup" beside null: the constructor, a failed CreateWindowExW and WM_DESTROY
// leave m_hWnd at this value.
const HWND kNoWindow = reinterpret_cast<HWND>(~static_cast<ULONG_PTR>(0));

// A half-open span of one line; start >= end is empty, and the scan writes an empty line as (W, 0).
struct Extent {
    int start;
    int end;
};

}  // namespace

// Doubles as the "already initialised" flag: Initialize refuses to run again once it is set, and
// Create and Update do nothing while it is null.
CWndShadow::pfnUpdateLayeredWindow CWndShadow::s_UpdateLayeredWindow = nullptr;
HINSTANCE CWndShadow::s_hInstance = nullptr;
// Leads from a parent's handle to its shadow, since the static ParentProc gets no object pointer.
// The map does not own the shadows.
std::map<HWND, CWndShadow*> CWndShadow::s_Shadowmap;

CWndShadow::CWndShadow()
    : m_hWnd(kNoWindow),
      m_OriParentProc(nullptr),
      m_Status(0),
      m_nDarkness(kDefaultDarkness),
      m_nSharpness(kDefaultSharpness),
      m_nSize(0),
      m_nxOffset(kDefaultOffsetPx),
      m_nyOffset(kDefaultOffsetPx),
      m_WndSize(0),
      m_bUpdate(false),
      m_Color(RGB(0, 0, 0)),
      m_hParent(nullptr) {}

CWndShadow::~CWndShadow() {
    DropPicture();
    // A shadow that dies before its parent window hands the parent its own procedure back, so the parent
    // is never left with a procedure that finds no shadow and swallows its messages.
    auto it = m_hParent ? s_Shadowmap.find(m_hParent) : s_Shadowmap.end();
    if (it != s_Shadowmap.end() && it->second == this) {
        s_Shadowmap.erase(it);
        // The procedure is put back only while ParentProc is still the installed one; writing over
        // a later subclass would cut that one out of the chain.
        if (IsWindow(m_hParent) && GetWindowLongPtrW(m_hParent, GWLP_WNDPROC) ==
                                       reinterpret_cast<LONG_PTR>(&CWndShadow::ParentProc)) {
            SetWindowLongPtrW(m_hParent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_OriParentProc));
        }
        if (HasShadowWindow()) {
            DestroyWindow(m_hWnd);
        }
    }
}

bool CWndShadow::Initialize(HINSTANCE hInstance) {
    if (s_UpdateLayeredWindow != nullptr) {
        return false;
    }
    HMODULE hUser32 = LoadLibraryW(L"USER32.DLL");
    if (hUser32 == nullptr) {
        return false;
    }
    s_UpdateLayeredWindow =
        reinterpret_cast<pfnUpdateLayeredWindow>(GetProcAddress(hUser32, "UpdateLayeredWindow"));
    if (s_UpdateLayeredWindow == nullptr) {
        return false;
    }
    s_hInstance = hInstance;

    WNDCLASSEXW wcex{};
    wcex.cbSize = sizeof(wcex);
    wcex.style = CS_HREDRAW | CS_VREDRAW;
    wcex.lpfnWndProc = DefWindowProcW;
    wcex.hInstance = hInstance;
    wcex.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wcex.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_WINDOW + 1));
    wcex.lpszClassName = ShadowClassName();
    RegisterClassExW(&wcex);
    return true;
}

bool CWndShadow::HasShadowWindow() const {
    return m_hWnd != kNoWindow && m_hWnd != nullptr;
}

void CWndShadow::Create(HWND hParentWnd) {
    if (s_UpdateLayeredWindow == nullptr || hParentWnd == nullptr) {
        return;
    }
    // A second shadow for the same parent would subclass the parent with its own procedure.
    if (s_Shadowmap.count(hParentWnd) != 0) {
        return;
    }
    s_Shadowmap[hParentWnd] = this;
    m_hParent = hParentWnd;

    // An owned window stays above its owner, so the popup lies over the dialog. That is why
    // MakeShadow leaves the parent's area clear and WS_EX_TRANSPARENT lets the mouse through. The
    // real size comes from Update.
    m_hWnd = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT, ShadowClassName(), nullptr,
                             WS_POPUPWINDOW | WS_CAPTION, CW_USEDEFAULT, 0, 0, 0, hParentWnd, nullptr,
                             s_hInstance, nullptr);
    if (m_hWnd == nullptr) {
        m_hWnd = kNoWindow;
    }

    // A hidden parent starts with kEnabled alone. A maximised or minimised one also gets
    // kParentShown, so that a later restore brings the shadow up.
    const LONG style = GetWindowLongW(hParentWnd, GWL_STYLE);
    if (!(style & WS_VISIBLE)) {
        m_Status = kEnabled;
    } else if (style & (WS_MAXIMIZE | WS_MINIMIZE)) {
        m_Status = kEnabled | kParentShown;
    } else {
        m_Status = kEnabled | kShadowShown | kParentShown;
        ShowWindow(m_hWnd, SW_SHOWNA);
        Update(hParentWnd);
    }

    // Read before the replacement is installed: afterwards this would return ParentProc itself,
    // which would then call itself without end.
    m_OriParentProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hParentWnd, GWLP_WNDPROC));
    SetWindowLongPtrW(hParentWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWndShadow::ParentProc));
}

LRESULT CALLBACK CWndShadow::ParentProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    auto it = s_Shadowmap.find(hwnd);
    if (it == s_Shadowmap.end()) {
        return 0;
    }
    CWndShadow* shadow = it->second;
    // The previous procedure may end the dialog and with it this shadow: read it first.
    WNDPROC previous = shadow->m_OriParentProc;
    shadow->OnParentMessage(hwnd, uMsg, wParam, lParam);
    return CallWindowProcW(previous, hwnd, uMsg, wParam, lParam);
}

void CWndShadow::OnParentMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_DESTROY:
            if (HasShadowWindow()) {
                DestroyWindow(m_hWnd);
            }
            // Messages that still arrive during destruction then find no popup instead of a dead
            // handle.
            m_hWnd = kNoWindow;
            break;
        case WM_MOVE:
            if (m_Status & kShadowShown) {
                RECT rc;
                GetWindowRect(hwnd, &rc);
                SetWindowPos(m_hWnd, nullptr, rc.left + m_nxOffset - m_nSize, rc.top + m_nyOffset - m_nSize,
                             0, 0, kMoveFlags);
            }
            break;
        case WM_SIZE:
            if (m_Status & kEnabled) {
                if (wParam == SIZE_MINIMIZED || wParam == SIZE_MAXIMIZED) {
                    ShowWindow(m_hWnd, SW_HIDE);
                    // kParentShown stays set, so the next WM_SIZE that is neither minimised nor
                    // maximised shows the popup again.
                    m_Status &= ~kShadowShown;
                } else if (m_Status & kParentShown) {
                    // A growing parent has its new region only by its next WM_PAINT.
                    if (LOWORD(lParam) > LOWORD(m_WndSize) || HIWORD(lParam) > HIWORD(m_WndSize)) {
                        m_bUpdate = true;
                    } else {
                        // A parent that did not grow is redrawn at once. The posted
                        // WM_EXITSIZEMOVE redraws it after this WM_SIZE has reached the previous
                        // procedure, and so picks up a region set there.
                        Update(hwnd);
                        PostMessageW(hwnd, WM_EXITSIZEMOVE, 0, 0);
                    }
                    if (!(m_Status & kShadowShown)) {
                        ShowWindow(m_hWnd, SW_SHOWNA);
                        m_Status |= kShadowShown;
                    }
                }
                // Recorded for the hidden cases too: a parent restored from 1920 x 1080 to 800 x
                // 600 compares as smaller and takes the immediate redraw.
                m_WndSize = lParam;
            }
            break;
        case WM_PAINT:
            if (m_bUpdate) {
                Update(hwnd);
                m_bUpdate = false;
            } else if (!(m_Status & kShadowShown)) {
                ShowWindow(m_hWnd, SW_HIDE);
            }
            break;
        case WM_SHOWWINDOW:
            if (m_Status & kEnabled) {
                if (!wParam) {
                    ShowWindow(m_hWnd, SW_HIDE);
                    m_Status &= ~(kShadowShown | kParentShown);
                } else if (!(m_Status & kParentShown)) {
                    m_bUpdate = true;
                    ShowWindow(m_hWnd, SW_SHOWNA);
                    m_Status |= kShadowShown | kParentShown;
                }
            }
            break;
        case WM_NCDESTROY:
            // WM_NCDESTROY is the last message a window gets. Without the entry and m_hParent the
            // destructor has only the cached picture left to free.
            s_Shadowmap.erase(hwnd);
            m_hParent = nullptr;
            break;
        case WM_EXITSIZEMOVE:
            if (m_Status & kShadowShown) {
                Update(hwnd);
            }
            break;
        default:
            break;
    }
}

void CWndShadow::Update(HWND hParent) {
    if (s_UpdateLayeredWindow == nullptr || !HasShadowWindow()) {
        return;
    }
    RECT rcParent;
    if (!GetWindowRect(hParent, &rcParent)) {
        return;
    }
    // The bitmap reaches m_nSize past the parent on each side: 400 x 300 with size 5 gives 410 x
    // 310. A negative size makes it smaller than the parent and can leave nothing to draw.
    const int nShadWndWid = rcParent.right - rcParent.left + m_nSize * 2;
    const int nShadWndHei = rcParent.bottom - rcParent.top + m_nSize * 2;
    if (nShadWndWid <= 0 || nShadWndHei <= 0) {
        return;
    }

    // Together with the region this holds everything the pixels depend on. A new setting that
    // changes the drawing must join Look and its comparison, or a stale picture is reused.
    const Look look{nShadWndWid, nShadWndHei, m_nSize,    m_nSharpness,
                    m_nDarkness, m_nxOffset,  m_nyOffset, m_Color};
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    GetWindowRgn(hParent, region);
    const bool same = m_picture != nullptr && m_pictureLook == look && m_pictureRegion != nullptr &&
                      EqualRgn(region, m_pictureRegion);
    if (same) {
        DeleteObject(region);
    } else {
        DropPicture();
        BITMAPINFO bmi{};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = nShadWndWid;
        bmi.bmiHeader.biHeight = nShadWndHei;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        // Rows of 32-bit pixels need no padding, which lets MakeShadow index the bitmap as one
        // array.
        bmi.bmiHeader.biSizeImage = nShadWndWid * nShadWndHei * 4;
        void* pvBits = nullptr;
        HBITMAP hbitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pvBits, nullptr, 0);
        if (hbitmap == nullptr || pvBits == nullptr) {
            if (hbitmap != nullptr) {
                DeleteObject(hbitmap);
            }
            DeleteObject(region);
            return;
        }
        // MakeShadow keeps the larger of old and new pixel while blurring, so the bitmap has to
        // start at zero.
        std::memset(pvBits, 0, bmi.bmiHeader.biSizeImage);
        MakeShadow(static_cast<uint32_t*>(pvBits), hParent, &rcParent);
        m_picture = hbitmap;
        // The cache now owns the region and DropPicture frees it; the other paths delete it
        // themselves.
        m_pictureRegion = region;
        m_pictureLook = look;
    }

    HDC hMemDC = CreateCompatibleDC(nullptr);
    HGDIOBJ hOriBmp = SelectObject(hMemDC, m_picture);
    POINT ptDst = {rcParent.left + m_nxOffset - m_nSize, rcParent.top + m_nyOffset - m_nSize};
    POINT ptSrc = {0, 0};
    SIZE WndSize = {nShadWndWid, nShadWndHei};
    // Constant alpha 255 leaves the transparency to each pixel. AC_SRC_ALPHA expects colours
    // already multiplied by their alpha, as ColourValue delivers them.
    BLENDFUNCTION blendPixelFunction = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    MoveWindow(m_hWnd, ptDst.x, ptDst.y, nShadWndWid, nShadWndHei, FALSE);
    s_UpdateLayeredWindow(m_hWnd, nullptr, &ptDst, &WndSize, hMemDC, &ptSrc, 0, &blendPixelFunction,
                          ULW_ALPHA);

    // GDI does not delete a bitmap that is still selected, so it must leave the DC before a later
    // DropPicture.
    SelectObject(hMemDC, hOriBmp);
    DeleteDC(hMemDC);
}

void CWndShadow::DropPicture() {
    if (m_picture != nullptr) {
        DeleteObject(m_picture);
        m_picture = nullptr;
    }
    if (m_pictureRegion != nullptr) {
        DeleteObject(m_pictureRegion);
        m_pictureRegion = nullptr;
    }
}

// Channel 200 at alpha 128 becomes 200 * 128 / 255 = 100. Alpha sits in the top byte, so of two
// values of one colour the greater number is the more opaque; the blur relies on that.
uint32_t CWndShadow::ColourValue(int alpha) const {
    const uint32_t a = static_cast<uint32_t>(alpha);
    return (a << 24) | ((GetRValue(m_Color) * a / 255) << 16) | ((GetGValue(m_Color) * a / 255) << 8) |
           (GetBValue(m_Color) * a / 255);
}

// Works with one span per line: finds the region's spans, shrinks them where the blur is wider
// than the border, stamps a round blur along their edges, then fills the inside and clears what
// the parent covers. A gap within a line counts as part of the shape.
void CWndShadow::MakeShadow(uint32_t* pShadBits, HWND hParent, const RECT* rcParent) {
    const int W = rcParent->right - rcParent->left;
    const int H = rcParent->bottom - rcParent->top;
    const int s = m_nSize;
    const int S = m_nSharpness;
    const int D = m_nDarkness;
    const int dx = m_nxOffset;
    const int dy = m_nyOffset;
    const int w = W + 2 * s;
    const int h = H + 2 * s;
    if (pShadBits == nullptr || W <= 0 || H <= 0 || w <= 0 || h <= 0) {
        return;
    }

    // A parent without a window region keeps the empty region: no line has a span.
    HRGN hParentRgn = CreateRectRgn(0, 0, 0, 0);
    GetWindowRgn(hParent, hParentRgn);

    const Extent empty{W, 0};
    const int n = std::max(H, h);
    std::vector<Extent> lines(n + 2, empty);
    std::vector<Extent> own(H, empty);
    const int shift = std::max(s, 0);
    // Only the region's box can hold a span; the rest of the window is not looked at.
    RECT box{0, 0, 0, 0};
    GetRgnBox(hParentRgn, &box);
    const int xFirst = std::max<int>(box.left, 0), xEnd = std::min<int>(box.right, W);
    for (int y = std::max<int>(box.top, 0); y < std::min<int>(box.bottom, H); ++y) {
        int x0 = -1;
        for (int x = xFirst; x < xEnd; ++x) {
            if (PtInRegion(hParentRgn, x, y)) {
                x0 = x;
                break;
            }
        }
        if (x0 < 0) {
            continue;
        }
        int x1 = x0;
        for (int x = xEnd - 1; x >= x0; --x) {
            if (PtInRegion(hParentRgn, x, y)) {
                x1 = x;
                break;
            }
        }
        lines[y + 1 + shift] = Extent{x0 + s, x1 + 1 + s};
        own[y] = Extent{x0, x1 + 1};
    }
    DeleteObject(hParentRgn);

    // A fading border wider than the shadow eats into the shape instead.
    for (int pass = 0; pass < S - s; ++pass) {
        std::vector<Extent> eroded(n + 2, empty);
        for (int j = 1; j <= n; ++j) {
            // An empty neighbour's (W, 0) wins both max and min, so the line becomes empty too.
            // Sharpness 5 with size 2 runs three passes, which turn (10, 60) on a straight-sided
            // shape into (13, 57).
            eroded[j].start = std::max({lines[j - 1].start, lines[j].start, lines[j + 1].start}) + 1;
            eroded[j].end = std::min({lines[j - 1].end, lines[j].end, lines[j + 1].end}) - 1;
        }
        lines.swap(eroded);
    }

    // Line i of the bitmap, counted from the top; lines -1 and h exist for the neighbour tests.
    const int base = 1 + std::max(-s, 0);
    auto line = [&](int i) -> const Extent& {
        const int row = i + base;
        return (row >= 0 && row < n + 2) ? lines[row] : empty;
    };
    // The bitmap stores its bottom line first, hence h - 1 - i. Null outside the bitmap lets a
    // stamp hang over the edge.
    auto pixel = [&](int x, int i) -> uint32_t* {
        if (x < 0 || x >= w || i < 0 || i >= h) {
            return nullptr;
        }
        return pShadBits + static_cast<size_t>(h - 1 - i) * w + x;
    };

    // K is the blur's radius and Q that of its solid core; K - Q equals S either way.
    const int K = std::max(s, S);
    const int Q = s > S ? s - S : 0;
    const int side = 2 * K + 1;
    const uint32_t centre = ColourValue(D);
    std::vector<uint32_t> kernel(static_cast<size_t>(side) * side, 0);
    for (int v = -K; v <= K; ++v) {
        for (int u = -K; u <= K; ++u) {
            const double d = std::sqrt(static_cast<double>(u * u + v * v));
            uint32_t value = 0;
            if (d < Q) {
                value = centre;
            } else if (d <= K) {
                // With s = S = 5 and D = 56, distance 0 gives 56, distance 3 gives (1 - 3/6) * 56
                // = 28 and distance 5 gives 9. Dividing by S + 1 keeps the factor above zero at
                // distance K.
                value = ColourValue(static_cast<int>((1.0 - (d - Q) / (S + 1)) * D));
            }
            kernel[static_cast<size_t>(v + K) * side + (u + K)] = value;
        }
    }
    // Takes the maximum instead of adding, so overlapping stamps do not darken each other.
    auto stamp = [&](int cx, int cy) {
        for (int v = -K; v <= K; ++v) {
            for (int u = -K; u <= K; ++u) {
                uint32_t* p = pixel(cx + u, cy + v);
                const uint32_t value = kernel[static_cast<size_t>(v + K) * side + (u + K)];
                if (p != nullptr && value > *p) {
                    *p = value;
                }
            }
        }
    };

    // Only the ends of each line are blurred; where a neighbour line is shorter the end runs along it.
    for (int i = K; i < h - K; ++i) {
        const Extent& e = line(i);
        if (e.start >= e.end) {
            continue;
        }
        const Extent& p = line(i - 1);
        const Extent& q = line(i + 1);
        int j = e.start;
        // On a straight edge this stamps one point. A line starting at 10 with a neighbour
        // starting at 13 is stamped at 10 to 13. Beside an empty neighbour the two loops together
        // cover the whole line.
        for (; j < std::min(std::max(p.start, q.start) + 1, e.end); ++j) {
            stamp(j, i);
        }
        for (j = std::max(j, std::min(p.end, q.end) - 1); j < e.end; ++j) {
            stamp(j, i);
        }
    }

    // The inside is filled in one pass, except where the parent itself covers the shadow.
    const int firstFill = std::min(K, std::max(s - dy, 0));
    // The range joins the shape's lines, K to h - K, with those the parent covers, because blur
    // that fell on the parent has to be cleared as well.
    const int endFill = std::max(h - K, std::min(H + s - dy, H + 2 * s));
    for (int i = firstFill; i < endFill; ++i) {
        const Extent& e = line(i);
        const int r = i - s + dy;
        auto fill = [&](int from, int to, uint32_t value) {
            for (int x = std::max(from, 0); x < std::min(to, w); ++x) {
                *pixel(x, i) = value;
            }
        };
        if (r < 0 || r >= H) {
            fill(e.start, e.end, centre);
            continue;
        }
        // The parent's span in bitmap columns: (0, 200) with s = 5 and dx = 0 becomes 5 to 205. An
        // empty own line makes a exceed b, so nothing is cleared.
        const int a = own[r].start + s - dx;
        const int b = own[r].end + s - dx;
        fill(e.start, std::min(a, e.end), centre);
        fill(std::max(a, 0), std::min(b, w), 0);
        fill(std::max(b, e.start), e.end, centre);
    }
}

void CWndShadow::RedrawIfShown() {
    if (m_Status & kShadowShown) {
        // GetParent gives a popup's owner; GW_OWNER is the second try. With neither, Update
        // returns before drawing.
        HWND owner = GetParent(m_hWnd);
        if (owner == nullptr) {
            owner = GetWindow(m_hWnd, GW_OWNER);
        }
        Update(owner);
    }
}

bool CWndShadow::SetSize(int NewSize) {
    if (NewSize > kMaxExtentPx || NewSize < -kMaxExtentPx) {
        return false;
    }
    // The limit of 20 either way makes the narrowing lossless. A negative size is valid and gives
    // a shadow smaller than its parent.
    m_nSize = static_cast<signed char>(NewSize);
    RedrawIfShown();
    return true;
}

bool CWndShadow::SetDarkness(unsigned int NewDarkness) {
    if (NewDarkness > 255) {
        return false;
    }
    m_nDarkness = static_cast<BYTE>(NewDarkness);
    RedrawIfShown();
    return true;
}

bool CWndShadow::SetPosition(int NewXOffset, int NewYOffset) {
    if (NewXOffset > kMaxExtentPx || NewXOffset < -kMaxExtentPx || NewYOffset > kMaxExtentPx ||
        NewYOffset < -kMaxExtentPx) {
        return false;
    }
    m_nxOffset = static_cast<signed char>(NewXOffset);
    m_nyOffset = static_cast<signed char>(NewYOffset);
    RedrawIfShown();
    return true;
}
