// Choosing and starting the presenter that shows the window model: `headless` (tests, no display) or
// `gtk` (real windows on X11). Called once at start-up, before the first window; nothing else in the
// program knows which one runs.
#pragma once

#include <string>

#include <windows.h>

namespace display {

enum class PresenterKind { Headless, Gtk };

// KORVANE_DISPLAY=headless|gtk; unset or empty: gtk when DISPLAY is set, headless otherwise.
// Unknown values fall back to the rule for unset. Pure, for tests: pass the two variables' values.
PresenterKind ChoosePresenter(const char* korvaneDisplay, const char* x11Display);

// Reads the environment, starts the chosen presenter on the calling thread (which becomes the UI
// thread) and installs it. When gtk was chosen but the display cannot be opened, writes why to
// `error` and returns false; the model stays headless.
bool StartPresenter(std::string* error = nullptr);
bool StartPresenter(PresenterKind kind, std::string* error = nullptr);

// Puts the headless presenter back, last thing before the process ends: nothing is shown any more,
// and what is still queued in the model is handled without the display.
void StopPresenter();

// What the program does when the display goes away under it: called once, on the UI thread, after
// the headless presenter has taken over, so the program can close as it does on its exit and lose
// nothing queued. Without one, the process says so and ends at once.
void SetDisplayLostHandler(void (*handler)());
// Whether the display went away while the gtk presenter ran.
bool DisplayWasLost();

// The GtkWindow (as GtkWidget*) showing a top-level window of the model while the gtk presenter runs,
// else NULL: for views that are real widgets inside a window (the web page engine).
void* RealWindowOf(HWND hwnd);

// "headless" or "gtk": the presenter running now.
const char* RunningPresenterName();

}  // namespace display
