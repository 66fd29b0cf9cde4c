// The version history: the program's own page of what is new, "html/versioninfo.html". The browser
// control shows it once its second navigation has completed; until then, and wherever no page engine
// draws pages, the window shows the page's text.
#pragma once

#include <UIlib.h>

#include "core/dialogs/CSkinnedDialog.h"

class CVersionInfoDialog : public CSkinnedDialog, public DuiLib::CWebBrowserEventHandler {
public:
    CVersionInfoDialog();

    void NavigateComplete2(IDispatch* pDisp, LPCTSTR url) override;

protected:
    void InitWindow() override;
    bool OnClick(const DuiLib::CDuiString& name) override;
    void OnGone() override;

private:
    DuiLib::CWebBrowserUI* m_browser = nullptr;
    int m_completedNavigations = 0;
};
