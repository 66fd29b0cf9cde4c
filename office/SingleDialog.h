// Opening a dialog that exists at most once: made, registered in its slot of the window registry and
// with the skin observer, and centred the first time; shown and activated every time.
#pragma once

#include <new>

#include "foundation/CWindowRegistry.h"
#include "foundation/ObserverImpl.h"

template <class Dialog>
Dialog* ShowSingleDialog(CSingleWindow<Dialog>& single, HWND owner, const wchar_t* title, DWORD style,
                         ObserverImpl<int, SkinChangedParam>* observer, Dialog* prepared = nullptr) {
    Dialog* dialog = single.Get();
    if (dialog == nullptr) {
        // A dialog the caller made and set up beforehand, else a new default one.
        dialog = prepared != nullptr ? prepared : new (std::nothrow) Dialog;
        if (dialog == nullptr) {
            return nullptr;
        }
        if (dialog->Create(owner, title, style & ~WS_VISIBLE, 0, 0, 0, 0, 0) == nullptr) {
            return nullptr;  // the window has ended itself
        }
        single.Set(dialog);
        if (observer != nullptr) {
            observer->AddReceiver(dialog);
        }
        dialog->CenterWindow();
    }
    dialog->ShowAndActivate();
    return dialog;
}
