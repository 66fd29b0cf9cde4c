// The drop-down of the one-to-one chat window's file button: send a file, or open the folder
// received files go to.
#pragma once

#include "foundation/menus/CMenuWnd.h"
#include "foundation/ProgramMessages.h"

class CSendFileAndOpenFloderMenu : public CMenuWnd {
public:
    static constexpr LPCTSTR kSkinFile = L"sendfile_and_openfolder.xml";

    explicit CSendFileAndOpenFloderMenu(HWND hChatWnd);
    ~CSendFileAndOpenFloderMenu() override;

protected:
    void Notify(DuiLib::TNotifyUI& msg) override;

private:
    HWND m_hChatWnd;
};
