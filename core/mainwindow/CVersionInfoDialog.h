// What is new in this version ("新版本特性"): the program's own page "html\versioninfo.html", shown
// once it has loaded. One window, owned by the main window.
#pragma once

#include <string>

#include "foundation/CWebPageWindow.h"

class CVersionInfoDialog : public CWebPageWindow {
public:
    CVersionInfoDialog();

    static CVersionInfoDialog* Current();
    static CVersionInfoDialog* Show(HWND owner);

protected:
    std::wstring PageAddress() override;
};
