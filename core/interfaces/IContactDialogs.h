// The contact-group dialogs belong to the contacts subsystem, above the core. The main window opens
// them through this interface, which the program's entry installs at start-up. UI thread only.
#pragma once

#include "core/interfaces/InstalledInterface.h"

#include <windows.h>

#include <functional>
#include <string>

#include "foundation/ObserverImpl.h"

struct PendingContactRequest;

class IContactDialogs : public InstalledInterface<IContactDialogs> {
public:
    // How a dialog looks like the window that opens it: its "bg" picture (may be empty) and colour.
    struct Look {
        std::wstring background;
        DWORD colour = 0;
    };
    static constexpr int kCreate = 0;
    static constexpr int kRename = 1;
    static constexpr int kAddMember = 0;
    static constexpr int kMoveContact = 1;

    virtual ~IContactDialogs() = default;

    // Modal over the owner, registered with the observer while open. The modal result: 1 applied,
    // 2 closed; 0 when no dialog could be made.
    // The contact-group name: create (group type 0 internal, 1 external) or rename groupId.
    virtual UINT ShowGroupNameDialog(HWND owner, ObserverImpl<int, SkinChangedParam>& observer,
                                     const Look& look, int mode, int groupType, int groupId) = 0;
    // The group for a person: move a contact to another group, or add a member to an internal group.
    virtual UINT ShowSelectGroupDialog(HWND owner, ObserverImpl<int, SkinChangedParam>& observer,
                                       const Look& look, int personId, int mode) = 0;
    // Adding a contact by account (modal, as the others).
    virtual UINT ShowAddContactDialog(HWND owner, ObserverImpl<int, SkinChangedParam>& observer,
                                      const Look& look) = 0;
    // Someone's request to be added, shown without waiting; `ended` runs with the requester's id when
    // the dialog goes, answered or not. False when no dialog could be made (`ended` does not run).
    virtual bool ShowRequestDialog(HWND owner, ObserverImpl<int, SkinChangedParam>& observer,
                                   const Look& look, const PendingContactRequest& request,
                                   std::function<void(int requesterId)> ended) = 0;
    // The address book: one window, not owned; an open one comes to the front.
    virtual void ShowAddressBook() = 0;
};
