#include "display/Presenters.h"

#include "win32/presenter.h"

#include <cstdlib>
#include <cstring>

namespace display {

PresenterKind ChoosePresenter(const char* korvaneDisplay, const char* x11Display) {
    if (korvaneDisplay && std::strcmp(korvaneDisplay, "headless") == 0)
        return PresenterKind::Headless;
    if (korvaneDisplay && std::strcmp(korvaneDisplay, "gtk") == 0)
        return PresenterKind::Gtk;
    return (x11Display && *x11Display) ? PresenterKind::Gtk : PresenterKind::Headless;
}

bool StartPresenter(std::string* error) {
    return StartPresenter(ChoosePresenter(std::getenv("KORVANE_DISPLAY"), std::getenv("DISPLAY")), error);
}

bool StartPresenter(PresenterKind kind, std::string* error) {
    if (kind == PresenterKind::Headless) {
        win32::InstallPresenter(nullptr);
        return true;
    }
    if (error)
        *error = "the gtk presenter is not part of this build";
    return false;
}

const char* RunningPresenterName() {
    return win32::CurrentPresenter().Name();
}

}  // namespace display
