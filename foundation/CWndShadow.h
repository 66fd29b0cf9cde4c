// The drop shadow of a dialog: a click-through, per-pixel-alpha popup owned by the dialog's window that
// frames it and follows it. The shadow is drawn from the parent's window region, so rounded corners get a
// rounded shadow. The parent's window procedure is subclassed while it has a shadow.
//
// UI thread only. The shadow class is registered once at program start (Initialize); without a
// layered-window function on the system no shadow is ever made and dialogs work without one.
#pragma once

#include <cstdint>
#include <map>

#include <windows.h>

class CWndShadow {
public:
    // Status flags.
    static constexpr BYTE kEnabled = 1;
    static constexpr BYTE kShadowShown = 2;
    static constexpr BYTE kParentShown = 4;
    // Limits of size and offsets, in pixels either way.
    static constexpr int kMaxExtentPx = 20;

    CWndShadow();
    CWndShadow(const CWndShadow&) = delete;
    CWndShadow& operator=(const CWndShadow&) = delete;
    virtual ~CWndShadow();

    // Once per process: looks up the layered-window function and registers the shadow class. False when
    // already done or when the system has no such function.
    static bool Initialize(HINSTANCE hInstance);

    // Gives the parent a shadow window and takes over its window procedure.
    void Create(HWND hParentWnd);
    // Redraws the shadow for the parent's current rectangle and region and moves it into place. The
    // picture of the last call is kept: while the parent's size, region and the settings stay the same,
    // only the place changes.
    void Update(HWND hParent);
    // Fills a bottom-up w x h bitmap (w, h the parent's size plus twice the shadow size) with the shadow
    // of the parent's region; the parent's own area stays clear. A pure function of the parent's region,
    // its rectangle and the shadow settings.
    void MakeShadow(uint32_t* pShadBits, HWND hParent, const RECT* rcParent);

    // Setters reject out-of-range values and change nothing then; they redraw a shown shadow.
    bool SetSize(int NewSize);
    bool SetDarkness(unsigned int NewDarkness);
    bool SetPosition(int NewXOffset, int NewYOffset);

    HWND GetShadowWnd() const { return m_hWnd; }
    BYTE GetStatus() const { return m_Status; }
    int GetSize() const { return m_nSize; }
    int GetDarkness() const { return m_nDarkness; }
    int GetSharpness() const { return m_nSharpness; }
    int GetXOffset() const { return m_nxOffset; }
    int GetYOffset() const { return m_nyOffset; }
    bool IsUpdatePending() const { return m_bUpdate; }

    static const wchar_t* ShadowClassName() { return L"HalvoShadowWnd"; }

private:
    static LRESULT CALLBACK ParentProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    // Handles a message of the parent; the caller forwards it afterwards.
    void OnParentMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    // The premultiplied pixel of the shadow colour at an alpha.
    uint32_t ColourValue(int alpha) const;
    bool HasShadowWindow() const;
    void RedrawIfShown();
    // The settings a shadow picture was drawn with.
    struct Look {
        int width, height, size, sharpness, darkness, xOffset, yOffset;
        COLORREF colour;
        bool operator==(const Look& o) const {
            return width == o.width && height == o.height && size == o.size && sharpness == o.sharpness &&
                   darkness == o.darkness && xOffset == o.xOffset && yOffset == o.yOffset && colour == o.colour;
        }
    };
    void DropPicture();

    HWND m_hWnd;
    WNDPROC m_OriParentProc;
    BYTE m_Status;
    BYTE m_nDarkness;
    BYTE m_nSharpness;
    signed char m_nSize;
    signed char m_nxOffset;
    signed char m_nyOffset;
    LPARAM m_WndSize;
    bool m_bUpdate;
    COLORREF m_Color;
    HWND m_hParent;
    HBITMAP m_picture = nullptr;
    HRGN m_pictureRegion = nullptr;
    Look m_pictureLook{};

    typedef BOOL(WINAPI* pfnUpdateLayeredWindow)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF,
                                                 BLENDFUNCTION*, DWORD);
    static pfnUpdateLayeredWindow s_UpdateLayeredWindow;
    static HINSTANCE s_hInstance;
    static std::map<HWND, CWndShadow*> s_Shadowmap;
};
