// The About window: the client's version and a button to the maker's web site. Shown modally over the
// main window; a second request while it is up brings it to the front.
#pragma once

#include "core/dialogs/CSkinnedDialog.h"

class CAboutDialog : public CSkinnedDialog {
public:
    CAboutDialog();

    // The one on screen, or null.
    static CAboutDialog* Current();

protected:
    void InitWindow() override;
    bool OnClick(const DuiLib::CDuiString& name) override;
    void OnGone() override;

private:
    DuiLib::CControlUI* m_version = nullptr;
};
