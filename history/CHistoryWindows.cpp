/*
 * Gives callers the window handle of the message record dialog, filling in the shared session and
 * sender itself; null means that the dialog could not be made.
 */
#include "history/CHistoryWindows.h"

#include "core/session/CSessionData.h"
#include "core/wire/COperatorApp.h"
#include "history/CPellithDialog.h"

CHistoryWindows& CHistoryWindows::Instance() {
    static CHistoryWindows windows;
    return windows;
}

HWND CHistoryWindows::ShowPellith(ObserverImpl<int, SkinChangedParam>& observer) {
    CPellithDialog* dialog =
        CPellithDialog::Show(CSessionData::Instance(), COperatorApp::Instance(), observer);
    return dialog != nullptr ? dialog->GetHWND() : nullptr;
}
