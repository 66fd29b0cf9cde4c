// The contact-group dialogs as the main window opens them; installed by the program's entry behind
// IContactDialogs.
#pragma once

#include "core/interfaces/IContactDialogs.h"

class CContactDialogs : public IContactDialogs {
public:
    static CContactDialogs& Instance();

    UINT ShowGroupNameDialog(HWND owner, ObserverImpl<int, SkinChangedParam>& observer, const Look& look,
                             int mode, int groupType, int groupId) override;
    UINT ShowSelectGroupDialog(HWND owner, ObserverImpl<int, SkinChangedParam>& observer, const Look& look,
                               int personId, int mode) override;
};
