// Where the office pop-ups (the calendar, today's schedules, a reminder) open: beside the main window,
// to its left with a gap when there is room on the screen, else to its right, else centred on the
// screen; centred as well when the main window is hidden. Pure.
#pragma once

#include <windows.h>

class BesidePlacement {
public:
    static constexpr int kGapPx = 8;

    // The window's top-left corner; `mainVisible` false centres it.
    static POINT Place(const RECT& mainWindow, bool mainVisible, SIZE size, SIZE screen);
    // The same for a real window: moves `hwnd` beside `mainWindow` (which may be null).
    static void Move(HWND hwnd, HWND mainWindow);
};
