// The installed presenter; headless until start-up installs another.
#include "win32/presenter.h"

#include <atomic>

namespace {

win32::Presenter& Headless() {
    static win32::Presenter* headless = new win32::Presenter;  // outlives every static that may call it
    return *headless;
}

std::atomic<win32::Presenter*> g_presenter{nullptr};

}  // namespace

namespace win32 {

Presenter& CurrentPresenter() {
    Presenter* p = g_presenter.load(std::memory_order_acquire);
    return p ? *p : Headless();
}

void InstallPresenter(Presenter* presenter) {
    g_presenter.store(presenter, std::memory_order_release);
}

}  // namespace win32
