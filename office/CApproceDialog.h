// The web ERP's workflow approvals ("流程审批"), signed in for the user. The approvals themselves are
// announced by the server; this window only shows the page. There is no reload but reopening.
#pragma once

#include <string>

#include "foundation/CWebPageWindow.h"

class CApproceDialog : public CWebPageWindow {
public:
    CApproceDialog();

    static CApproceDialog* Current();
    static CApproceDialog* Show();

protected:
    std::wstring PageAddress() override;
};
