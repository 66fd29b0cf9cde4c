// The box that says a newer client is out and offers its download address from the last sign-in
// answer. It has no owner, so it shows even while the main window is hidden.
#pragma once

#include "core/dialogs/CSkinnedDialog.h"

class CNewVerMessageBox : public CSkinnedDialog {
public:
    static constexpr const wchar_t* kTip = L"检测到ZIzEDE有新版本了，为避免数据错误，请下载安装新版本！";

    CNewVerMessageBox();

protected:
    void OnWindowInit() override;
    bool OnClick(const DuiLib::CDuiString& name) override;
    void OnGone() override;
};
