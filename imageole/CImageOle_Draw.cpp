// Drawing: the view's Draw and extent, locating the object in its box, and painting itself on a tick.
#include <windows.h>
#include "imageole/CImageOle.h"
#include "imageole/ImageOleGeometry.h"
#include "imageole/ImageOleRoutines.h"

namespace {

constexpr int kHimetricPerInch = 2540;
// Draw leaves one free pixel on each side of the picture, so the reported extent is two pixels
// larger each way and the picture keeps its own size.
constexpr int kExtentPaddingPx = 2;

}  // namespace

// Text services come first, for a box without a window of its own. With neither set the answer is
// 0 and out parameters stay untouched, which BoxOle relies on.
LRESULT CImageOle::SendToBox(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pTextServices != nullptr) {
        LRESULT result = 0;
        m_pTextServices->TxSendMessage(message, wParam, lParam, &result);
        return result;
    }
    return m_hOwnerWnd != nullptr ? SendMessageW(m_hOwnerWnd, message, wParam, lParam) : 0;
}

// The extent is in HIMETRIC units, 2540 to the inch: at 96 dpi a picture 94 pixels wide gives
// MulDiv(94 + 2, 2540, 96) = 2540. Without a picture or width fitting, only the padding is
// reported.
STDMETHODIMP CImageOle::GetExtent(DWORD, LONG, DVTARGETDEVICE*, LPSIZEL lpsizel) {
    if (lpsizel == nullptr) {
        return E_POINTER;
    }
    SIZE size{0, 0};
    if (m_pPicture != nullptr) {
        size.cx = static_cast<LONG>(m_pPicture->image->GetWidth());
        size.cy = static_cast<LONG>(m_pPicture->image->GetHeight());
    }
    // The box is measured on each call, so the extent follows its width: a box from 5 to 305 with
    // a margin of 20 leaves 280 pixels for FitToWidth.
    if (m_fitWidth != 0) {
        RECT box{0, 0, 0, 0};
        if (m_pTextHost != nullptr) {
            m_pTextHost->TxGetClientRect(&box);
        } else if (m_hOwnerWnd != nullptr) {
            SendMessageW(m_hOwnerWnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&box));
        }
        size = vendrel::FitToWidth(size, box.right - m_fitMargin - box.left);
    }
    HDC screen = GetDC(nullptr);
    int dpiX = GetDeviceCaps(screen, LOGPIXELSX);
    int dpiY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    lpsizel->cx = MulDiv(size.cx + kExtentPaddingPx, kHimetricPerInch, dpiX);
    lpsizel->cy = MulDiv(size.cy + kExtentPaddingPx, kHimetricPerInch, dpiY);
    return S_OK;
}

STDMETHODIMP CImageOle::Draw(DWORD, LONG lindex, void*, DVTARGETDEVICE*, HDC, HDC hdcDraw,
                             LPCRECTL lprcBounds, LPCRECTL, ViewObjectContinueProc, ULONG_PTR) {
    if (lindex != -1) {
        return S_FALSE;
    }
    // Unload and a failed load clear m_pPicture but keep m_loadedPath, so the last good file can
    // be tried again here. A missing file gives S_FALSE, which FAILED does not catch; control then
    // falls through to the null check before drawing.
    if (m_pPicture == nullptr) {
        std::wstring again = m_loadedPath;
        if (!again.empty()) {
            HRESULT hr = LoadPath(again);
            if (FAILED(hr)) {
                return S_FALSE;
            }
        }
        FireViewChange();
    }
    // The two paths differ once another picture is wanted. A successful LoadPath makes them equal
    // again, so the switch is made once and not on every draw.
    if (m_loadedPath != m_wantedPath && !m_wantedPath.empty() && m_pPicture != nullptr) {
        // A copy is needed because m_wantedPath is overwritten below, while the path first tried
        // is still compared with the failure picture.
        std::wstring wanted = m_wantedPath;
        HRESULT hr = LoadPath(wanted);
        if (FAILED(hr)) {
            return S_FALSE;
        }
        if (hr == S_FALSE && m_voice == 0) {
            // A downloaded file that is not a picture (an error page, say) shows the failure picture
            // instead of nothing on every draw.
            std::wstring failed = vendrel::ProgramFolder() + L"face/1000.png";
            m_wantedPath = failed;
            if (wanted == failed || LoadPath(failed) != S_OK) {
                // The failed attempt has already released the earlier picture, so it must be
                // loaded again. Setting the wanted path back ends the mismatch, or the next draw
                // would repeat the attempt.
                m_wantedPath = m_loadedPath;
                LoadPath(m_loadedPath);
            }
        }
        FireViewChange();
    }
    if (m_pPicture == nullptr || lprcBounds == nullptr || hdcDraw == nullptr) {
        return S_OK;
    }
    // The decoded image is shared, so another object may have left it on a different frame.
    // activeFrame records the frame the image holds and changes only when the selection succeeds.
    if (m_pPicture->activeFrame != m_currentFrame && m_pPicture->frameCount > 1) {
        if (m_pPicture->image->SelectActiveFrame(&Gdiplus::FrameDimensionTime,
                                                 static_cast<UINT>(m_currentFrame)) == Gdiplus::Ok) {
            m_pPicture->activeFrame = m_currentFrame;
        }
    }
    Gdiplus::Graphics graphics(hdcDraw);
    // Bounds from 0 to 102 put a 100-pixel picture at 1, leaving the border free for the selection
    // frame of SelfPaint.
    graphics.DrawImage(m_pPicture->image.get(), static_cast<INT>(lprcBounds->left + 1),
                       static_cast<INT>(lprcBounds->top + 1),
                       static_cast<INT>(lprcBounds->right - lprcBounds->left - 2),
                       static_cast<INT>(lprcBounds->bottom - lprcBounds->top - 2));
    return S_OK;
}

void CImageOle::Repaint(BOOL erase) {
    if (m_pTextHost != nullptr) {
        m_pTextHost->TxInvalidateRect(nullptr, erase);
    } else if (m_hOwnerWnd != nullptr) {
        InvalidateRect(m_hOwnerWnd, nullptr, erase);
    }
}

// The box hands out a counted reference, which the returned pointer then owns. It is empty when
// there is no box, so callers must test it.
ComPtr<IRichEditOle> CImageOle::BoxOle() {
    ComPtr<IRichEditOle> ole;
    SendToBox(EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(ole.Put()));
    return ole;
}

// Works back from position to identity: the site gives a rectangle, its top-left corner gives a
// character position, and the object found there must be this one. The outputs are written only on
// a match.
bool CImageOle::LocateObject(RECT* rect, LONG* cp) {
    if (!m_pClientSite) {
        return false;
    }
    ComPtr<IOleInPlaceSite> site;
    if (FAILED(m_pClientSite->QueryInterface(IID_IOleInPlaceSite, site.PutVoid())) || !site) {
        return false;
    }
    ComPtr<IOleInPlaceFrame> frame;
    ComPtr<IOleInPlaceUIWindow> document;
    RECT position{0, 0, 0, 0};
    RECT clip{0, 0, 0, 0};
    OLEINPLACEFRAMEINFO info{};
    info.cb = sizeof(info);
    if (FAILED(site->GetWindowContext(frame.Put(), document.Put(), &position, &clip, &info))) {
        return false;
    }
    ComPtr<IRichEditOle> ole = BoxOle();
    if (!ole) {
        return false;
    }
    POINTL corner{position.left, position.top};
    LONG charPos = static_cast<LONG>(SendToBox(EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&corner)));
    REOBJECT object{};
    object.cbStruct = kReObjectSize;
    object.cp = charPos;
    bool found = false;
    if (SUCCEEDED(ole->GetObject(static_cast<LONG>(REO_IOB_USE_CP), &object, REO_GETOBJ_POLEOBJ))) {
        // Adopt takes over the reference GetObject added, so it is released here. The cast to
        // IOleObject makes both sides the same interface, as pointers to different interfaces of
        // one object can differ.
        found = ComPtr<IOleObject>::Adopt(object.poleobj).Get() == static_cast<IOleObject*>(this);
    }
    if (found) {
        *rect = position;
        if (cp != nullptr) {
            *cp = charPos;
        }
    }
    return found;
}

STDMETHODIMP CImageOle::GetObjectRect(RECT* rect) {
    if (rect == nullptr) {
        return E_POINTER;
    }
    return LocateObject(rect, nullptr) ? S_OK : S_FALSE;
}

// Paints a new frame straight to the window. The picture is composed in a memory bitmap and copied
// in one step, so the background fill does not flicker.
void CImageOle::SelfPaint() {
    RECT object;
    LONG cp = 0;
    if (m_hOwnerWnd == nullptr || !LocateObject(&object, &cp)) {
        return;
    }
    RECT format{0, 0, 0, 0};
    SendToBox(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    int numerator = 0;
    int denominator = 0;
    SendToBox(EM_GETZOOM, reinterpret_cast<WPARAM>(&numerator), reinterpret_cast<LPARAM>(&denominator));
    // Without a zoom the denominator is 0, so this test also guards the division.
    if (denominator > 0) {
        int zoom = numerator / denominator + (numerator % denominator > 4 ? 1 : 0);
        if (zoom > 1) {
            RECT client;
            GetClientRect(m_hOwnerWnd, &client);
            // Each inset from the client edge grows with the zoom: at factor 2, a left inset of 5
            // becomes 10.
            format.left += (format.left - client.left) * (zoom - 1);
            format.top += (format.top - client.top) * (zoom - 1);
            format.right -= (client.right - format.right) * (zoom - 1);
            format.bottom -= (client.bottom - format.bottom) * (zoom - 1);
        }
    }
    RECT visible;
    if (!IntersectRect(&visible, &object, &format)) {
        return;
    }
    const int width = object.right - object.left;
    const int height = object.bottom - object.top;
    if (width <= 1 || height <= 0) {
        return;
    }
    HDC dc = GetDC(m_hOwnerWnd);
    // GetClipRgn needs an existing region to fill and returns 1 only if a clip was set. Otherwise
    // a null region at the end removes the clip added here.
    HRGN saved = CreateRectRgn(0, 0, 0, 0);
    bool hadClip = GetClipRgn(dc, saved) == 1;
    IntersectClipRect(dc, visible.left, visible.top, visible.right, visible.bottom);

    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT whole{0, 0, width, height};
    HBRUSH background = CreateSolidBrush(m_backColour);
    FillRect(memory, &whole, background);
    DeleteObject(background);
    RECTL bounds{0, 0, width, height};
    // Draw may load another picture first, so this call can leave and rejoin the animator during a
    // tick.
    Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, memory, &bounds, nullptr, nullptr, 0);
    if (GetFocus() == m_hOwnerWnd) {
        CHARRANGE selection{0, 0};
        SendToBox(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
        if (selection.cpMin != selection.cpMax) {
            // An object takes one character position. With cp 7, the selection 7 to 8 draws a
            // frame, 5 to 9 inverts the picture, and 8 to 9 leaves it plain.
            if (selection.cpMin == cp && selection.cpMax == cp + 1) {
                HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
                FrameRect(memory, &whole, black);
                DeleteObject(black);
            } else if (selection.cpMin <= cp && cp < selection.cpMax) {
                InvertRect(memory, &whole);
            }
        }
    }
    BitBlt(dc, object.left + 1, object.top, width - 1, height, memory, 1, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    SelectClipRgn(dc, hadClip ? saved : nullptr);
    DeleteObject(saved);
    ReleaseDC(m_hOwnerWnd, dc);
}
