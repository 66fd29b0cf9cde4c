// The capture window: covers the screen with the picture taken when it opened, dimmed outside the
// chosen rectangle, which shows bright with its frame, handles and size. One at a time in the process.
#pragma once

#include "CaptureSelection.h"

#include <windows.h>

#include "win32/screen_capture.h"

class CScreenShotWnd {
public:
    static constexpr const wchar_t* kClassName = L"ScreenShotWnd";

    // NULL when a capture is open already or the screen cannot be pictured.
    static HWND Open(HWND owner);

private:
    explicit CScreenShotWnd(HWND owner);
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Show();
    void TakeDelayedPicture();
    void Paint();
    void PaintPixels();
    void PaintSizeLabel(HDC dc);
    bool PutOnClipboard();
    // Ends the capture: the picture to the clipboard when accepted, then 5024 to the owner.
    void Finish(bool accepted);
    HCURSOR CursorAt(POINT at) const;

    HWND m_hwnd = nullptr;
    HWND m_owner = nullptr;
    win32::ScreenPicture m_screen;
    CaptureSelection m_selection;
    bool m_finished = false;
    bool m_accepted = false;
};
