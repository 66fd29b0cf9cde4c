/*
 * Shows windows through GTK or headless, as the environment or the caller chooses. Going headless
 * clears the win32 presenter, dialog presenter and sound player. The GTK presenter is made on
 * first need and kept in g_gtk, so a start after StopPresenter installs the same one again.
 */
#include "display/Presenters.h"

#include "GtkPresenter.h"

#include "win32/dialogs.h"
#include "win32/presenter.h"
#include "win32/sound.h"

#include <cstdlib>
#include <cstring>

namespace display {

namespace {
// One for the process: GTK can be opened only once.
GtkPresenter* g_gtk = nullptr;
}  // namespace

PresenterKind ChoosePresenter(const char* korvaneDisplay, const char* x11Display) {
    if (korvaneDisplay && std::strcmp(korvaneDisplay, "headless") == 0)
        return PresenterKind::Headless;
    if (korvaneDisplay && std::strcmp(korvaneDisplay, "gtk") == 0)
        return PresenterKind::Gtk;
    // Any other korvaneDisplay, even "GTK" in capitals, is ignored and x11Display decides.
    return (x11Display && *x11Display) ? PresenterKind::Gtk : PresenterKind::Headless;
}

bool StartPresenter(std::string* error) {
    return StartPresenter(ChoosePresenter(std::getenv("KORVANE_DISPLAY"), std::getenv("DISPLAY")), error);
}

bool StartPresenter(PresenterKind kind, std::string* error) {
    if (kind == PresenterKind::Headless) {
        win32::InstallPresenter(nullptr);
        win32::SetDialogPresenter(nullptr);
        SoundSetPlayer(nullptr);
        return true;
    }
    GtkPresenter*& gtk = g_gtk;
    if (!gtk) {
        auto* made = new GtkPresenter;
        std::string why;
        // g_gtk is set only once Open succeeds, so after a failure the next GTK start makes a new
        // presenter.
        if (!made->Open(&why)) {
            delete made;
            if (error)
                *error = why;
            return false;
        }
        gtk = made;
    }
    gtk->Install();
    return true;
}

void StopPresenter() {
    StartPresenter(PresenterKind::Headless);
}

// g_gtk outlives StopPresenter, so the running presenter's name is checked too.
void* RealWindowOf(HWND hwnd) {
    if (!g_gtk || std::strcmp(RunningPresenterName(), "gtk") != 0)
        return nullptr;
    return g_gtk->RealWindow(hwnd);
}

const char* RunningPresenterName() {
    return win32::CurrentPresenter().Name();
}

}  // namespace display
