/*
 * Draws a picture into a 32-bit memory bitmap and hands it to a layered window, whose outline then
 * follows the picture's alpha. The constructor keeps the path and makes the window. Attach then
 * stores the carried window's handle in the layered window's user data, draws the picture and
 * applies the key colour. The static window procedure has no object to ask, so it reads that
 * handle back and passes moves and sizes on to the carried window.
 */
#include "foundation/CIrregularWindow.h"

#include <gdiplus.h>

#include <cstring>
#include <cwchar>
#include "foundation/ProgramMessages.h"

namespace {

constexpr DWORD kLayeredStyle =
    WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;

typedef BOOL(WINAPI* UpdateLayeredWindowFn)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*,
                                            DWORD);
typedef BOOL(WINAPI* SetLayeredWindowAttributesFn)(HWND, COLORREF, BYTE, DWORD);

// Both are looked up when needed so the program still runs where the system lacks them.
template <typename Fn>
Fn User32Function(const char* name) {
    // GetModuleHandleW adds no reference, so the usual path leaves nothing to release;
    // LoadLibraryW is only the fallback for a process without the module.
    HMODULE user32 = GetModuleHandleW(L"User32.DLL");
    if (user32 == nullptr) {
        user32 = LoadLibraryW(L"User32.DLL");
    }
    return user32 != nullptr ? reinterpret_cast<Fn>(GetProcAddress(user32, name)) : nullptr;
}

}  // namespace

// Unlike the window it replaces, this one leaves the process's C locale alone: a window has no
// business changing how the whole program formats and converts text.
CIrregularWindow::CIrregularWindow(const wchar_t* pszPicture, COLORREF crKey, HWND hOwner)
    : m_hWnd(nullptr), m_hCarried(nullptr), m_crKey(crKey), m_hOwner(hOwner) {
    // Without a picture no class is registered and no window made: GetHWND stays null until Create
    // is called, which needs RegisterWindowClass first.
    if (pszPicture != nullptr) {
        m_strPicture = pszPicture;
        RegisterWindowClass();
        Create();
    }
}

bool CIrregularWindow::RegisterWindowClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &CIrregularWindow::WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    // A second object finds the class already registered and this call fails; the result is
    // ignored because the existing class has the same procedure and serves as well.
    RegisterClassExW(&wc);
    return true;
}

bool CIrregularWindow::Create() {
    m_hWnd =
        CreateWindowExW(WS_EX_LAYERED, kClassName, L"", kLayeredStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, m_hOwner, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (m_hWnd == nullptr) {
        return false;
    }
    ShowWindow(m_hWnd, SW_SHOWNORMAL);
    return true;
}

bool CIrregularWindow::Attach(HWND hWnd) {
    // One carried window for the object's life: m_hCarried is not cleared here, so a second Attach
    // answers false and changes nothing.
    if (m_hCarried != nullptr || !IsWindow(hWnd)) {
        return false;
    }
    m_hCarried = hWnd;
    // Stored before the picture is drawn, so that a move or size message arriving from then on
    // finds the carried window.
    SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(hWnd));
    // The key colour works only on a layered window, so the style bit is added before SetColourKey
    // below; the other extended styles are kept.
    SetWindowLongW(hWnd, GWL_EXSTYLE, GetWindowLongW(hWnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    DrawPicture(m_strPicture.c_str());
    SetColourKey(m_crKey);
    return true;
}

void CIrregularWindow::DrawPicture(const wchar_t* pszPath) {
    // A path given here replaces the stored one even if loading it fails later; a null path
    // redraws the stored picture.
    if (pszPath != nullptr) {
        m_strPicture = pszPath;
    }
    if (m_strPicture.empty()) {
        return;
    }
    Gdiplus::Image* picture = Gdiplus::Image::FromFile(m_strPicture.c_str());
    if (picture == nullptr) {
        return;
    }
    const int w = static_cast<int>(picture->GetWidth());
    const int h = static_cast<int>(picture->GetHeight());
    // FromFile returns an object even for a file it can't read, so the failure shows only in the
    // status and the sizes. GDI+ must already be started by the time this runs.
    if (picture->GetLastStatus() != Gdiplus::Ok || w <= 0 || h <= 0) {
        delete picture;
        return;
    }
    HDC hdcScreen = GetDC(nullptr);
    HDC hdcMem = CreateCompatibleDC(hdcScreen);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP hBitmap = CreateDIBSection(hdcMem, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (hBitmap != nullptr && bits != nullptr) {
        // Four bytes a pixel and no row padding at 32 bits: 200 by 100 pixels take 80000 bytes.
        // Zero is fully transparent, so whatever the picture leaves uncovered doesn't show.
        std::memset(bits, 0, static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        HGDIOBJ hOld = SelectObject(hdcMem, hBitmap);
        {
            // The inner block ends the Graphics object before the memory DC is used again, so its
            // drawing is complete when the window is updated.
            Gdiplus::Graphics graphics(hdcMem);
            graphics.SetSmoothingMode(Gdiplus::SmoothingModeNone);
            graphics.DrawImage(picture, 0, 0, w, h);
        }
        RECT rc{};
        // The window's present corner is passed as the destination, so the update changes size and
        // content but not the place.
        GetWindowRect(m_hWnd, &rc);
        POINT ptDst{rc.left, rc.top};
        SIZE size{w, h};
        POINT ptSrc{0, 0};
        // Constant alpha 255 leaves the transparency to the picture's own alpha channel. The
        // colour argument of the update is 0 because ULW_ALPHA doesn't use it.
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        auto update = User32Function<UpdateLayeredWindowFn>("UpdateLayeredWindow");
        if (update != nullptr &&
            !update(m_hWnd, hdcScreen, &ptDst, &size, hdcMem, &ptSrc, 0, &blend, ULW_ALPHA)) {
            wchar_t text[64];
            std::swprintf(text, 64, L"UpdateLayeredWindow 调用失败,错误代码:%u", GetLastError());
            MessageBoxW(nullptr, text, kNoticeCaption, MB_OK);
        }
        // A bitmap can't be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(hdcMem, hOld);
    }
    if (hBitmap != nullptr) {
        DeleteObject(hBitmap);
    }
    DeleteDC(hdcMem);
    delete picture;
    ReleaseDC(nullptr, hdcScreen);
}

void CIrregularWindow::SetColourKey(COLORREF crKey) {
    // Kept even when nothing is carried yet, since Attach applies the stored key to the window it
    // takes on.
    m_crKey = crKey;
    if (auto setAttributes = User32Function<SetLayeredWindowAttributesFn>("SetLayeredWindowAttributes")) {
        setAttributes(m_hCarried, m_crKey, 0, LWA_COLORKEY);
    }
}

void CIrregularWindow::CenterOnOwner() {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The work area stands in as the rectangle to centre on and is replaced only when there is an
    // owner.
    RECT r = work;
    if (HWND owner = GetWindow(m_hWnd, GW_OWNER)) {
        GetWindowRect(owner, &r);
    }
    RECT self{};
    GetWindowRect(m_hWnd, &self);
    const int w = self.right - self.left;
    const int h = self.bottom - self.top;
    // With a work area from 0 to 1920, an owner from 1500 to 1900 and a width of 600, x is 1700 -
    // 300 = 1400. The right edge would be 2000, so x becomes 1920 - 600 = 1320.
    int x = (r.left + r.right) / 2 - w / 2;
    if (x < work.left) {
        x = work.left;
    } else if (x + w > work.right) {
        x = work.right - w;
    }
    int y = (r.top + r.bottom) / 2 - h / 2;
    if (y < work.top) {
        y = work.top;
    } else if (y + h > work.bottom) {
        y = work.bottom - h;
    }
    SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK CIrregularWindow::WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // Null until Attach has run, so the messages sent during creation pass through without
    // touching another window.
    HWND carried = reinterpret_cast<HWND>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    switch (uMsg) {
        case WM_CREATE: {
            LONG style = GetWindowLongW(hWnd, GWL_STYLE);
            // Takes off the caption and frame bits the window was created with, leaving the
            // picture as the whole visible surface. The message still goes on to DefWindowProcW,
            // whose 0 lets creation continue.
            style &= ~(WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
            style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
            SetWindowLongW(hWnd, GWL_STYLE, style);
            break;
        }
        case WM_MOVE:
            if (carried != nullptr) {
                RECT rc{};
                GetWindowRect(hWnd, &rc);
                SetWindowPos(carried, nullptr, rc.left, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            }
            break;
        case WM_SIZE:
            if (carried != nullptr) {
                SetWindowPos(carried, nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam),
                             SWP_NOMOVE | SWP_NOZORDER);
            }
            break;
        default:
            break;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}
