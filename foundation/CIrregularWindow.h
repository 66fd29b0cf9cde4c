// A layered window of any outline: it shows a PNG picture with its per-pixel alpha and carries another
// window on top of itself that moves and sizes with it. The feature tips ride on one, which gives them
// the outline of their background picture.
#pragma once

#include <windows.h>

#include <string>

class CIrregularWindow {
public:
    static constexpr const wchar_t* kClassName = L"__IrregularWindowClass";

    // With a picture the window is made at once, owned by hOwner (the main window).
    CIrregularWindow(const wchar_t* pszPicture, COLORREF crKey, HWND hOwner = nullptr);
    CIrregularWindow(const CIrregularWindow&) = delete;
    CIrregularWindow& operator=(const CIrregularWindow&) = delete;

    // A class already registered is not an error.
    bool RegisterWindowClass();
    bool Create();
    // Carries hWnd from now on; false when one is already carried or the handle is not a window.
    bool Attach(HWND hWnd);
    // Gives the window the picture (the stored one when pszPath is NULL), its size and its alpha.
    void DrawPicture(const wchar_t* pszPath);
    // The key colour turns transparent in the carried window.
    void SetColourKey(COLORREF crKey);
    // Centres the window on its owner (the work area without one), kept inside the work area.
    void CenterOnOwner();

    HWND GetHWND() const { return m_hWnd; }
    HWND GetCarried() const { return m_hCarried; }
    COLORREF GetColourKey() const { return m_crKey; }

private:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd;
    HWND m_hCarried;
    COLORREF m_crKey;
    std::wstring m_strPicture;
    HWND m_hOwner;
};
