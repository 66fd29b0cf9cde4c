/*
 * Covers the screen with a topmost window showing a dimmed picture of it, lets the user drag out a
 * rectangle and puts that part on the clipboard. Open takes the picture, or leaves it to a timer
 * when the owner has just hidden itself. Procedure ties the window to its object and passes
 * messages to Handle, which feeds the mouse to the selection and repaints. Accepting and
 * cancelling both go through Finish, which destroys the window; WM_NCDESTROY then deletes the
 * object and posts the outcome to the owner.
 */
#include "CScreenShotWnd.h"

#include "ScreenShot.h"

#include "win32/gdi.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace {

// Set by Open and cleared at WM_NCDESTROY; while it is set, Open returns null.
CScreenShotWnd* g_open = nullptr;  // the one capture of the process

constexpr uint32_t kFrameColour = 0xFF1E90FF;
constexpr int kHandleSidePx = 5;
constexpr COLORREF kLabelBack = RGB(32, 32, 32);
constexpr COLORREF kLabelText = RGB(255, 255, 255);
constexpr int kLabelWidthPx = 150;
constexpr int kLabelHeightPx = 22;
constexpr UINT_PTR kPictureTimer = 1;
constexpr UINT kPictureDelayMs = 200;
constexpr wchar_t kHint[] = L"按住鼠标左键拖动选择区域，Enter 或双击完成，Esc 或右键取消";

uint32_t Dimmed(uint32_t pixel) {
    // Halves all three channels with one shift; the mask removes the bit each channel would push
    // into the one below. 0xFF804020 becomes 0xFF402010.
    return 0xFF000000u | ((pixel >> 1) & 0x007F7F7Fu);
}

// A BITMAPINFOHEADER followed by bottom-up 32-bit rows.
HGLOBAL PackedDib(int width, int height, const uint32_t* topDown) {
    const size_t rowBytes = size_t(width) * sizeof(uint32_t);
    // The clipboard requires movable memory. The block belongs to the caller until the clipboard
    // accepts it.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + rowBytes * size_t(height));
    auto* bytes = static_cast<unsigned char*>(block != nullptr ? GlobalLock(block) : nullptr);
    if (bytes == nullptr) {
        if (block != nullptr) {
            GlobalFree(block);
        }
        return nullptr;
    }
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    // A positive height declares the rows bottom-up, which is why the loop below reverses them:
    // with height 3, row 0 lands in slot 2.
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage = DWORD(rowBytes * size_t(height));
    std::memcpy(bytes, &header, sizeof header);
    for (int y = 0; y < height; ++y) {
        std::memcpy(bytes + sizeof header + rowBytes * size_t(height - 1 - y),
                    topDown + size_t(y) * size_t(width), rowBytes);
    }
    GlobalUnlock(block);
    return block;
}

}  // namespace

// The 1 by 1 selection is a placeholder until Open knows the screen's size.
CScreenShotWnd::CScreenShotWnd(HWND owner) : m_owner(owner), m_selection(1, 1) {}

// Returns null when a capture is already open, the screen cannot be read or the window cannot be
// made. After success the object belongs to the window, so callers hold only the handle.
HWND CScreenShotWnd::Open(HWND owner) {
    if (g_open != nullptr) {
        return nullptr;
    }
    auto* capture = new CScreenShotWnd(owner);
    // A window that hid itself for the capture is still on the screen until the message loop has
    // shown the change: its picture is taken a moment later.
    const bool ownerJustHid = owner != nullptr && !IsWindowVisible(owner);
    if (ownerJustHid) {
        // Only the size is needed to create the window; the pixels follow in TakeDelayedPicture.
        capture->m_screen.width = GetSystemMetrics(SM_CXSCREEN);
        capture->m_screen.height = GetSystemMetrics(SM_CYSCREEN);
    } else if (!win32::CaptureScreen(&capture->m_screen)) {
        delete capture;
        return nullptr;
    }
    capture->m_selection = CaptureSelection(capture->m_screen.width, capture->m_screen.height);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &CScreenShotWnd::Procedure;
    wc.hCursor = LoadCursorW(nullptr, IDC_CROSS);
    wc.lpszClassName = kClassName;
    // On later captures the class already exists and this call fails; the result is ignored
    // because the window can still be created from the existing class.
    RegisterClassExW(&wc);
    g_open = capture;
    // No owner: hiding the chat window that asked must not hide the capture. A plain top-level window,
    // not a tool window: the desktop gives it the keyboard for Enter and Escape.
    HWND hwnd = CreateWindowExW(WS_EX_TOPMOST, kClassName, L"截图", WS_POPUP, 0, 0, capture->m_screen.width,
                                capture->m_screen.height, nullptr, nullptr, nullptr, capture);
    if (hwnd == nullptr) {
        g_open = nullptr;
        delete capture;
        return nullptr;
    }
    if (ownerJustHid) {
        // The window stays hidden until the timer fires, or it would appear in its own picture.
        SetTimer(hwnd, kPictureTimer, kPictureDelayMs, nullptr);
    } else {
        capture->Show();
    }
    return hwnd;
}

void CScreenShotWnd::Show() {
    ShowWindow(m_hwnd, SW_SHOW);
    SetForegroundWindow(m_hwnd);
    SetFocus(m_hwnd);
}

void CScreenShotWnd::TakeDelayedPicture() {
    // Windows timers repeat until killed, and only one picture is wanted.
    KillTimer(m_hwnd, kPictureTimer);
    if (!win32::CaptureScreen(&m_screen)) {
        // Ends like a cancel, so the owner still gets its message, with 0.
        Finish(false);
        return;
    }
    // The captured size replaces the one Open estimated, so selection and window must both be
    // brought into line with it before the window is shown.
    m_selection = CaptureSelection(m_screen.width, m_screen.height);
    SetWindowPos(m_hwnd, HWND_TOPMOST, 0, 0, m_screen.width, m_screen.height, SWP_NOACTIVATE);
    Show();
}

LRESULT CALLBACK CScreenShotWnd::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The object arrives through the creation parameter and is stored in the window. Messages sent
    // before this one find no object and get the default handling.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* self = static_cast<CScreenShotWnd*>(create->lpCreateParams);
        self->m_hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<CScreenShotWnd*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        // Copied out first, because both are needed after the object is deleted.
        const HWND owner = self->m_owner;
        const bool accepted = self->m_accepted;
        // Anything that still reaches the window afterwards then gets default handling instead of
        // a deleted object.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        if (g_open == self) {
            g_open = nullptr;
        }
        delete self;
        // Posted: the owner may start the next capture from its handler, this one is gone by then.
        if (owner != nullptr) {
            PostMessageW(owner, kScreenShotDoneMessage, accepted ? 1 : 0, 0);
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return self->Handle(message, wParam, lParam);
}

LRESULT CScreenShotWnd::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    // Meaningful for mouse messages only. The macros keep the sign, since captured drags can
    // report negative coordinates.
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_TIMER:
            if (wParam == kPictureTimer) {
                TakeDelayedPicture();
            }
            return 0;
        case WM_ERASEBKGND:
            // Claims the background as erased: PaintPixels covers it anyway, and erasing first
            // would flicker.
            return 1;
        case WM_LBUTTONDOWN:
            // Keeps moves and the button release coming here even when the pointer leaves the
            // window.
            SetCapture(m_hwnd);
            m_selection.Press(at);
            InvalidateRect(m_hwnd, nullptr, FALSE);
            return 0;
        case WM_MOUSEMOVE:
            if (m_selection.Pressed()) {
                m_selection.Drag(at);
                InvalidateRect(m_hwnd, nullptr, FALSE);
            }
            return 0;
        case WM_LBUTTONUP:
            if (m_selection.Pressed()) {
                m_selection.Release(at);
                InvalidateRect(m_hwnd, nullptr, FALSE);
            }
            ReleaseCapture();
            return 0;
        // Sent only because the class has CS_DBLCLKS; the second press then arrives as this
        // message and does not start a new drag.
        case WM_LBUTTONDBLCLK:
            if (m_selection.HitTest(at) == CaptureSelection::kInside) {
                Finish(true);
            }
            return 0;
        case WM_RBUTTONUP:
            Finish(false);
            return 0;
        // Enter is ignored until there is a rectangle, while Escape works at any time.
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) {
                Finish(false);
            } else if (wParam == VK_RETURN && m_selection.HasRect()) {
                Finish(true);
            }
            return 0;
        // This message carries no mouse position, so it is fetched and converted to client
        // coordinates. Returning TRUE keeps the class cursor from replacing the one set here.
        case WM_SETCURSOR: {
            POINT cursor{};
            GetCursorPos(&cursor);
            ScreenToClient(m_hwnd, &cursor);
            SetCursor(CursorAt(cursor));
            return TRUE;
        }
        case WM_CLOSE:
            Finish(false);
            return 0;
        default:
            return DefWindowProcW(m_hwnd, message, wParam, lParam);
    }
}

HCURSOR CScreenShotWnd::CursorAt(POINT at) const {
    switch (m_selection.HitTest(at)) {
        case CaptureSelection::kInside:
            return LoadCursorW(nullptr, IDC_SIZEALL);
        case CaptureSelection::kLeft:
        case CaptureSelection::kRight:
            return LoadCursorW(nullptr, IDC_SIZEWE);
        case CaptureSelection::kTop:
        case CaptureSelection::kBottom:
            return LoadCursorW(nullptr, IDC_SIZENS);
        case CaptureSelection::kTopLeft:
        case CaptureSelection::kBottomRight:
            return LoadCursorW(nullptr, IDC_SIZENWSE);
        case CaptureSelection::kTopRight:
        case CaptureSelection::kBottomLeft:
            return LoadCursorW(nullptr, IDC_SIZENESW);
        default:
            return LoadCursorW(nullptr, IDC_CROSS);
    }
}

void CScreenShotWnd::PaintPixels() {
    win32::gdi::PixelView view;
    if (!win32::gdi::GetWindowSurface(m_hwnd, &view)) {
        return;
    }
    const RECT r = m_selection.Rect();
    // Surface and picture may differ in size, so only the area common to both is touched.
    const int width = std::min(view.width, m_screen.width);
    const int height = std::min(view.height, m_screen.height);
    for (int y = 0; y < height; ++y) {
        const uint32_t* in = m_screen.pixels.data() + size_t(y) * size_t(m_screen.width);
        uint32_t* out = view.At(0, y);
        const bool rowInside = y >= r.top && y < r.bottom;
        for (int x = 0; x < width; ++x) {
            out[x] = rowInside && x >= r.left && x < r.right ? in[x] : Dimmed(in[x]);
        }
    }
    if (!m_selection.HasRect()) {
        return;
    }
    // Right and bottom are exclusive, and everything is clamped to the painted area, so frames and
    // handles at a screen edge are simply cut off.
    auto fill = [&](int left, int top, int right, int bottom) {
        for (int y = std::max(0, top); y < std::min(height, bottom); ++y) {
            uint32_t* out = view.At(0, y);
            for (int x = std::max(0, left); x < std::min(width, right); ++x) {
                out[x] = kFrameColour;
            }
        }
    };
    // The frame lies just outside the rectangle, so the picture inside shows whole.
    fill(r.left - 1, r.top - 1, r.right + 1, r.top);
    // r.bottom is exclusive, so that row is already outside the selection; the same holds for
    // column r.right below.
    fill(r.left - 1, r.bottom, r.right + 1, r.bottom + 1);
    fill(r.left - 1, r.top, r.left, r.bottom);
    fill(r.right, r.top, r.right + 1, r.bottom);
    // A three by three grid without its centre gives the eight handles. With half at 2, each one
    // covers hx - 3 up to but not including hx + 3.
    const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2, half = kHandleSidePx / 2;
    for (int hx : {int(r.left), midX, int(r.right)}) {
        for (int hy : {int(r.top), midY, int(r.bottom)}) {
            if (hx != midX || hy != midY) {
                fill(hx - half - 1, hy - half - 1, hx + half + 1, hy + half + 1);
            }
        }
    }
}

void CScreenShotWnd::PaintSizeLabel(HDC dc) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kLabelText);
    HBRUSH back = CreateSolidBrush(kLabelBack);
    if (!m_selection.HasRect()) {
        RECT hint{m_screen.width / 2 - 300, 8, m_screen.width / 2 + 300, 8 + kLabelHeightPx + 4};
        FillRect(dc, &hint, back);
        DrawTextW(dc, kHint, -1, &hint, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    } else {
        // The label needs 26 pixels above the rectangle: a top of 100 puts it at 74, while a top
        // of 20 would give -6, so it goes inside at 24.
        const RECT r = m_selection.Rect();
        // Above the rectangle, or inside its top when it touches the screen's top.
        const int top = r.top - kLabelHeightPx - 4 >= 0 ? r.top - kLabelHeightPx - 4 : r.top + 4;
        RECT label{r.left, top, r.left + kLabelWidthPx, top + kLabelHeightPx};
        FillRect(dc, &label, back);
        wchar_t text[64];
        std::swprintf(text, 64, L"%ld × %ld", long(r.right - r.left), long(r.bottom - r.top));
        DrawTextW(dc, text, -1, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    DeleteObject(back);
}

void CScreenShotWnd::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hwnd, &ps);
    // Writes straight to the window's surface and covers all of it, so the label has to be drawn
    // afterwards.
    PaintPixels();
    if (dc != nullptr) {
        PaintSizeLabel(dc);
    }
    EndPaint(m_hwnd, &ps);
}

// Copies the selected part of the undimmed picture and returns true only once the clipboard has
// taken the bitmap.
bool CScreenShotWnd::PutOnClipboard() {
    const RECT r = m_selection.Rect();
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) {
        return false;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) {
        if (bitmap != nullptr) {
            DeleteObject(bitmap);
        }
        return false;
    }
    for (int y = 0; y < height; ++y) {
        // The source row is offset by the selection's corner and steps by the screen's width, the
        // target by the selection's own width.
        std::memcpy(static_cast<uint32_t*>(bits) + size_t(y) * size_t(width),
                    m_screen.pixels.data() + size_t(r.top + y) * size_t(m_screen.width) + size_t(r.left),
                    size_t(width) * sizeof(uint32_t));
    }
    if (!OpenClipboard(m_hwnd)) {
        DeleteObject(bitmap);
        return false;
    }
    // Besides clearing old formats this makes the window the clipboard's owner, so it has to come
    // before data is set.
    EmptyClipboard();
    const bool placed = SetClipboardData(CF_BITMAP, bitmap) != nullptr;
    // The same picture as a packed DIB for the desktop's other programs; it also makes the desktop's
    // clipboard ours, so the owner reads back the bitmap rather than what another program held.
    if (placed) {
        SetClipboardData(CF_DIB, PackedDib(width, height, static_cast<const uint32_t*>(bits)));
    }
    CloseClipboard();
    // An accepted bitmap belongs to the system and must not be deleted here; a refused one is
    // still ours.
    if (!placed) {
        DeleteObject(bitmap);
    }
    return placed;
}

void CScreenShotWnd::Finish(bool accepted) {
    // Destroying the window or releasing the mouse can send further messages, so a second call
    // must do nothing.
    if (m_finished) {
        return;
    }
    m_finished = true;
    // Runs while the window still exists, because the clipboard is opened with its handle. If the
    // copy fails, the owner is told the same as for a cancel.
    m_accepted = accepted && PutOnClipboard();
    ReleaseCapture();
    // No member may be touched after this call, so it stays last, and callers just return.
    DestroyWindow(m_hwnd);  // the object goes with the window
}
