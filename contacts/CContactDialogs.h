// The contact and contact-group dialogs and the address book as the main window opens them; installed by the
// program's entry behind IContactDialogs.
#pragma once

#include "core/interfaces/IContactDialogs.h"

class CContactDialogs : public IContactDialogs {
public:
    static CContactDialogs& Instance();

    UINT ShowGroupNameDialog(HWND owner, ObserverImpl<int, SkinChangedParam>& observer, const Look& look,
                             int mode, int groupType, int groupId) override;
    UINT ShowSelectGroupDialog(HWND owner, ObserverImpl<int, SkinChangedParam>& observer, const Look& look,
                               int personId, int mode) override;
    UINT ShowAddContactDialog(HWND owner, ObserverImpl<int, SkinChangedParam>& observer,
                              const Look& look) override;
    bool ShowRequestDialog(HWND owner, ObserverImpl<int, SkinChangedParam>& observer, const Look& look,
                           const PendingContactRequest& request, std::function<void(int)> ended) override;
    void ShowAddressBook() override;
};
