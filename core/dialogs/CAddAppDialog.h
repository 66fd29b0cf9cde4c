// Adding a program (type 1) or a web address (type 0) to the workspace's own shortcuts: the name and
// the place are checked, the shortcut is stored, and the caller gets its name, command and store id.
#pragma once

#include <string>

#include "core/dialogs/CSkinnedDialog.h"

class CAddAppDialog : public CSkinnedDialog {
public:
    static constexpr int kProgram = 1;
    static constexpr int kWebAddress = 0;

    CAddAppDialog(int type, std::wstring* name, std::wstring* command, int* id);

protected:
    bool OnClick(const DuiLib::CDuiString& name) override;
    void OnWindowInit() override;

private:
    void Apply();
    void Browse();
    std::wstring TextOf(const wchar_t* control);
    void SetText(const wchar_t* control, const wchar_t* text);

    int m_type;
    std::wstring* m_name;
    std::wstring* m_command;
    int* m_id;
};
