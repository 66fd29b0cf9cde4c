/*
 * Gives the main window one entry point per contact dialog, each opened as a window owned by the
 * caller's. Three of them hand a newly made dialog to RunModal, which blocks until the dialog ends
 * and returns its result. The request dialog is shown without blocking and reports through a
 * callback, and the address book opens itself.
 */
#include "contacts/CContactDialogs.h"

#include <new>

#include "contacts/CAddContactDialog.h"
#include "contacts/CCreateNewGroupDialog.h"
#include "contacts/CRequestAddContactDialog.h"
#include "contacts/CWebContactDialog.h"
#include "contacts/CSelectContactGroupDialog.h"

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW;

// Made owned by the window that opens it, registered with its broadcaster, centred and run modally;
// the dialog deletes itself when its window goes.
template <typename Dialog>
UINT RunModal(Dialog* dialog, HWND owner, const wchar_t* windowText,
              ObserverImpl<int, SkinChangedParam>& observer) {
    // The callers allocate with nothrow inside the argument list, so a failed allocation arrives
    // here as null and gives the same 0 as a failed creation.
    if (dialog == nullptr) {
        return 0;
    }
    if (dialog->Create(owner, windowText, kDialogStyle, 0, 0, 0, 0, 0) == nullptr) {
        return 0;  // a dialog that failed in its creation has ended itself
    }
    // Registered only once Create has succeeded; any earlier, a failed creation would leave the
    // broadcaster holding a pointer to a dialog that is gone.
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

UINT CContactDialogs::ShowAddContactDialog(HWND owner, ObserverImpl<int, SkinChangedParam>& observer,
                                           const Look& look) {
    return RunModal(new (std::nothrow) CAddContactDialog(look.background, look.colour), owner,
                    L"CreateNewGroupDialog", observer);
}

bool CContactDialogs::ShowRequestDialog(HWND owner, ObserverImpl<int, SkinChangedParam>& observer,
                                        const Look& look, const PendingContactRequest& request,
                                        std::function<void(int)> ended) {
    auto* dialog = new (std::nothrow) CRequestAddContactDialog(look.background, look.colour);
    if (dialog == nullptr)
        return false;
    // Set before Create, so the dialog already holds the request while its window is being built.
    dialog->SetRequest(request);
    if (dialog->Create(owner, L"RequestAddContactDialog", kDialogStyle, 0, 0, 0, 0, 0) == nullptr)
        return false;  // the dialog has ended itself, before it was told whom to tell
    // Handed over only after creation has succeeded, so a false return means that ended will not
    // be called and the caller must deal with the request itself.
    dialog->SetOnEnded(std::move(ended));
    observer.AddReceiver(dialog);
    dialog->CenterWindow();
    // Unlike ShowModal this does not wait: true means that the dialog is open, not that it was
    // answered.
    dialog->ShowWindow(true);
    return true;
}

void CContactDialogs::ShowAddressBook() {
    CWebContactDialog::Open();
}
