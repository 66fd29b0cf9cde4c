#include "contacts/CContactDialogs.h"

#include <new>

#include "contacts/CCreateNewGroupDialog.h"
#include "contacts/CSelectContactGroupDialog.h"

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW;

// Made owned by the window that opens it, registered with its broadcaster, centred and run modally;
// the dialog deletes itself when its window goes.
template <typename Dialog>
UINT RunModal(Dialog* dialog, HWND owner, const wchar_t* windowText,
              ObserverImpl<int, SkinChangedParam>& observer) {
    if (dialog == nullptr) {
        return 0;
    }
    if (dialog->Create(owner, windowText, kDialogStyle, 0, 0, 0, 0, 0) == nullptr) {
        return 0;  // a dialog that failed in its creation has ended itself
    }
    observer.AddReceiver(dialog);
    dialog->CenterWindow();
    return dialog->ShowModal();
}

}  // namespace

CContactDialogs& CContactDialogs::Instance() {
    static CContactDialogs dialogs;
    return dialogs;
}

UINT CContactDialogs::ShowGroupNameDialog(HWND owner, ObserverImpl<int, SkinChangedParam>& observer,
                                          const Look& look, int mode, int groupType, int groupId) {
    return RunModal(new (std::nothrow)
                        CCreateNewGroupDialog(look.background, look.colour, mode, groupType, groupId),
                    owner, L"CreateNewGroupDialog", observer);
}

UINT CContactDialogs::ShowSelectGroupDialog(HWND owner, ObserverImpl<int, SkinChangedParam>& observer,
                                            const Look& look, int personId, int mode) {
    return RunModal(new (std::nothrow)
                        CSelectContactGroupDialog(look.background, look.colour, personId, mode),
                    owner, L"SelectContactGroupDialog", observer);
}
