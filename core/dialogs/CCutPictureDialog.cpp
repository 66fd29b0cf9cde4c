/*
 * Keeps an undarkened, window-sized copy of the picture and paints from it each time, so the mask
 * never builds up. LoadPicture fills the copy and starts a new crop geometry; mouse messages feed
 * that geometry, and both PaintInto and SaveCut read its rectangle. An m_width of zero means no
 * picture, and then painting, dragging and saving do nothing. The object must come from new,
 * because it deletes itself after its window's last message.
 */
#include "core/dialogs/CCutPictureDialog.h"

#include "core/dialogs/CCutCanvasUI.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "core/config/CClientConfig.h"
#include "foundation/CGifImage.h"
#include "foundation/FileHelper.h"
#include "foundation/FileSystemHelper.h"
#include "foundation/ProgramMessages.h"
#include "win32/gdi.h"
#include "win32/gdi_text.h"

namespace {

constexpr int kLabelFontPoints = 9;
constexpr int kLabelTextInsetPx = 3;

// src over dst for one 0xAARRGGBB colour with its own alpha.
uint32_t Blend(uint32_t dst, uint32_t colour) {
    // The weights are a and 255 - a, rounded down: the mask's alpha of 150 over a white channel
    // gives (0 * 150 + 255 * 105) / 255 = 105. An alpha of 255 replaces the old colour.
    const uint32_t a = colour >> 24;
    auto channel = [&](int shift) {
        const uint32_t d = (dst >> shift) & 0xFF;
        const uint32_t s = (colour >> shift) & 0xFF;
        return ((s * a + d * (255 - a)) / 255) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

// The caller must delete the bitmap, and the pixel pointer is valid only until then.
HBITMAP TopDownBitmap(int width, int height, void** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height puts row 0 at the top, and 32-bit rows have no padding, so pixel (x, y) is
    // at y * width + x.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

}  // namespace

CCutPictureDialog::CCutPictureDialog(HWND notify) : m_notify(notify) {}

DuiLib::CDuiString CCutPictureDialog::GetSkinFolder() {
    return (GetModuleDir() + L"skin/").c_str();
}

void CCutPictureDialog::InitWindow() {
    // The tool window style keeps the cropper off the taskbar and out of Alt+Tab.
    SetWindowLongW(m_hWnd, GWL_EXSTYLE, GetWindowLongW(m_hWnd, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
}

void CCutPictureDialog::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    // Nothing may touch the object after this, so holders must check the window handle before
    // using their pointer.
    delete this;
}

LRESULT CCutPictureDialog::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam == VK_ESCAPE)
        Close(1);
    return 0;
}

LRESULT CCutPictureDialog::OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    Release();
    return WindowImplBase::OnClose(uMsg, wParam, lParam, bHandled);
}

void CCutPictureDialog::Release() {
    m_picture.clear();
    // clear alone keeps the capacity; this asks for the memory back.
    m_picture.shrink_to_fit();
    m_width = 0;
    m_height = 0;
}

bool CCutPictureDialog::LoadPicture() {
    // The old picture goes first, so a failed load leaves an empty cropper instead of a stale
    // image.
    Release();
    RECT window{};
    GetWindowRect(m_hWnd, &window);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    if (width <= 0 || height <= 0)
        return false;
    CGifImage picture;
    if (!picture.LoadFromFile(m_picturePath.c_str()))
        return false;
    void* bits = nullptr;
    HBITMAP canvas = TopDownBitmap(width, height, &bits);
    if (canvas == nullptr || bits == nullptr) {
        if (canvas != nullptr)
            DeleteObject(canvas);
        return false;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, canvas);
    const RECT all{0, 0, width, height};
    const bool drawn = picture.Draw(dc, &all, 0) != 0;
    // The bitmap has to leave the context before it can be deleted.
    SelectObject(dc, previous);
    DeleteDC(dc);
    if (drawn) {
        // Copied while the bitmap still exists, since it owns the memory behind bits.
        m_picture.assign(static_cast<const uint32_t*>(bits),
                         static_cast<const uint32_t*>(bits) + size_t(width) * height);
        m_width = width;
        m_height = height;
        m_geometry = CropGeometry(width, height);
    }
    DeleteObject(canvas);
    if (!drawn)
        return false;
    Redraw();
    SaveCut();
    return true;
}

LRESULT CCutPictureDialog::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (uMsg) {
        case WM_SETCURSOR:
            SetShapeCursor();
            // TRUE stops further handling, which would put the class cursor back.
            return TRUE;
        case WM_MOUSEMOVE:
            if (m_width == 0)
                return 0;
            // Both conditions are needed: a button pressed elsewhere and moved in over the window
            // counts as hovering, not dragging.
            if ((wParam & MK_LBUTTON) != 0 && m_pressed) {
                m_geometry.Drag(p);
                Redraw();
            } else {
                m_geometry.Hover(p);
                SetShapeCursor();
            }
            return 0;
        case WM_LBUTTONDOWN:
            if (m_width == 0)
                return 0;
            m_pressed = true;
            // With the capture, moves and the release still arrive when the pointer leaves the
            // window during a drag.
            SetCapture(m_hWnd);
            m_geometry.Press(p);
            Redraw();
            return 0;
        case WM_LBUTTONUP:
            if (!m_pressed)
                return 0;
            m_pressed = false;
            ReleaseCapture();
            // A file is written at most once per drag, on release, and only when the geometry asks
            // for it.
            if (m_geometry.Release())
                SaveCut();
            return 0;
        default:
            return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
    }
}

void CCutPictureDialog::SetShapeCursor() {
    // The order must match the values CurrentCursor returns, as they index this table directly.
    static const LPCWSTR kShapes[] = {IDC_ARROW,  IDC_SIZEALL,  IDC_SIZEWE,
                                      IDC_SIZENS, IDC_SIZENWSE, IDC_SIZENESW};
    SetCursor(LoadCursorW(nullptr, kShapes[m_geometry.CurrentCursor()]));
}

DuiLib::CControlUI* CCutPictureDialog::CreateControl(LPCTSTR pstrClass) {
    // The canvas gets this window as its owner, which is how its painting comes back to PaintInto.
    if (pstrClass != nullptr && std::wcscmp(pstrClass, CCutCanvasUI::kClassName) == 0)
        return new CCutCanvasUI(this);
    return nullptr;
}

void CCutPictureDialog::Redraw() {
    InvalidateRect(m_hWnd, nullptr, FALSE);
    // Paints at once instead of waiting for the queue to empty, so the rectangle keeps up with the
    // mouse.
    UpdateWindow(m_hWnd);
}

void CCutPictureDialog::PaintInto(HDC dc) {
    win32::gdi::PixelView view;
    if (m_width > 0 && dc != nullptr && win32::gdi::GetDCPixels(dc, &view)) {
        m_geometry.Clamp();
        const CropRect& r = m_geometry.Rect();
        // The context may be smaller or larger than the picture; the lesser size keeps both reads
        // and writes in range.
        const int width = std::min(view.width, m_width);
        const int height = std::min(view.height, m_height);
        for (int y = 0; y < height; ++y) {
            const uint32_t* in = m_picture.data() + size_t(y) * m_width;
            uint32_t* out = view.At(0, y);
            // Right and bottom are exclusive, here and in SaveCut, so the clear part is exactly
            // what gets saved.
            const bool row = y >= r.top && y < r.bottom;
            for (int x = 0; x < width; ++x)
                out[x] = row && x >= r.left && x < r.right ? in[x] : Blend(in[x], kMaskColour);
        }
        // Clips to the drawn area, so handles and label may reach past the edge, and blends over
        // what is already there.
        auto fill = [&](int left, int top, int right, int bottom, uint32_t colour) {
            for (int y = std::max(0, top); y < std::min(height, bottom); ++y) {
                uint32_t* out = view.At(0, y);
                for (int x = std::max(0, left); x < std::min(width, right); ++x)
                    out[x] = Blend(out[x], colour);
            }
        };
        if (!r.IsEmpty()) {
            // The lines lie inside the rectangle: with left 10 and right 110 they cover columns 10
            // and 109.
            fill(r.left, r.top, r.right, r.top + 1, kFrameColour);
            fill(r.left, r.bottom - 1, r.right, r.bottom, kFrameColour);
            fill(r.left, r.top, r.left + 1, r.bottom, kFrameColour);
            fill(r.right - 1, r.top, r.right, r.bottom, kFrameColour);
            RECT squares[CropGeometry::kAreaCount];
            CropGeometry::HandleSquares(r, squares);
            for (const RECT& s : squares)
                fill(s.left, s.top, s.right, s.bottom, kFrameColour);
        }
        if (dc != nullptr && !r.IsEmpty()) {
            // Two numbers of at most 11 characters, the 3 between them and the terminator make 26,
            // so the text fits.
            wchar_t text[32];
            std::swprintf(text, 32, L"%d x %d", r.Width(), r.Height());
            // 9 points at 96 dots per inch are 9 * 96 / 72 = 12 pixels; the minus sign asks for
            // character height, not cell height.
            HFONT font = CreateFontW(-kLabelFontPoints * 96 / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0,
                                     DEFAULT_CHARSET, 0, 0, 0, 0, L"宋体");
            HGDIOBJ old = SelectObject(dc, font);
            SIZE measured{};
            GetTextExtentPoint32W(dc, text, static_cast<int>(std::wcslen(text)), &measured);
            // The text is measured first because the box is built around its size.
            const CropRect box = CropGeometry::LabelBox(r, measured.cx, measured.cy, m_width);
            fill(box.left, box.top, box.right, box.bottom, kLabelBackColour);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(255, 255, 255));
            RECT at{box.left + kLabelTextInsetPx, box.top + kLabelTextInsetPx, box.right, box.bottom};
            DrawTextW(dc, text, -1, &at, DT_LEFT | DT_TOP | DT_SINGLELINE);
            // The font must be selected out before it is deleted.
            SelectObject(dc, old);
            DeleteObject(font);
        }
    }
}

void CCutPictureDialog::SaveCut() {
    const CropRect& r = m_geometry.Rect();
    if (r.IsEmpty() || m_width == 0)
        return;
    void* bits = nullptr;
    HBITMAP cut = TopDownBitmap(r.Width(), r.Height(), &bits);
    if (cut == nullptr || bits == nullptr) {
        if (cut != nullptr)
            DeleteObject(cut);
        return;
    }
    // Rows come from the undarkened copy, so mask, frame and label never reach the file. With a
    // picture 400 wide and a rectangle at left 50, top 20, the first row starts at 20 * 400 + 50 =
    // 8050.
    for (int y = 0; y < r.Height(); ++y) {
        std::memcpy(static_cast<uint32_t*>(bits) + size_t(y) * r.Width(),
                    m_picture.data() + size_t(r.top + y) * m_width + r.left,
                    size_t(r.Width()) * sizeof(uint32_t));
    }
    // Two cuts of one second get different names: the picture window may still show the first.
    const std::wstring path = StampedFilePath(CClientConfig::Instance().picturesFolder, L".png");
    CGifImage image;
    if (!path.empty() && image.FromHBitmap(cut) && image.SaveToFile(path.c_str())) {
        // Set only after a successful save and before the message is posted, so the receiver finds
        // the new path, and a failed save keeps the previous one.
        m_cropPath = path;
        ::PostMessageW(m_notify, ProgramMessage::kCutPictureSaved, 0, 0);
    }
    DeleteObject(cut);
}
