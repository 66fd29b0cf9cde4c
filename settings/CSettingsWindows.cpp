/*
 * Opens the settings window for callers that know only the interface, and returns its window
 * handle, or null when the window could not be created.
 */
#include "settings/CSettingsWindows.h"

#include "settings/CSystemSetDialog.h"

CSettingsWindows& CSettingsWindows::Instance() {
    static CSettingsWindows windows;
    return windows;
}

HWND CSettingsWindows::ShowSystemSetDialog(int page, HWND mainWindow,
                                           ObserverImpl<int, SkinChangedParam>& observer,
                                           const std::wstring& background, DWORD colour) {
    CSystemSetDialog* dialog = CSystemSetDialog::Show(page, mainWindow, observer, background, colour);
    return dialog != nullptr ? dialog->GetHWND() : nullptr;
}
