/*
 * Fills the department list when the window opens, then routes its notifications: clicks go to the
 * named buttons, row events to the list. The list keeps the choice until OK copies it out. The
 * variable given to SetResult must therefore live until the dialog has closed.
 */
#include "organisation/manage/CSelectDepartDialog.h"

#include "core/session/CSessionData.h"
#include "organisation/manage/CDepartSelectList.h"

CSelectDepartDialog::CSelectDepartDialog(const std::wstring& background, DWORD colour)
    : CManageChildDialog(background, colour, L"SelectDepart.xml") {}

void CSelectDepartDialog::OnInit() {
    if (auto* list = dynamic_cast<CDepartSelectList*>(Find(L"depsellist")))
        list->Fill(CSessionData::Instance());
}

void CSelectDepartDialog::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.pSender == nullptr)
        return;
    const DuiLib::CDuiString& name = msg.pSender->GetName();
    auto* list = dynamic_cast<CDepartSelectList*>(Find(L"depsellist"));
    if (msg.sType == DUI_MSGTYPE_CLICK) {
        if (name == L"closebtn" || name == L"cancelbtn") {
            Close(kClosed);
        } else if (name == L"minbtn") {
            SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        } else if (name == L"maxbtn") {
            SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        } else if (name == L"restorebtn") {
            SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
        } else if (name == L"okbtn") {
            // Without a list or a result pointer the caller's variable keeps its value, yet the
            // dialog still ends with kOk.
            if (list != nullptr && m_result != nullptr)
                *m_result = list->GetSelectedDepId();
            Close(kOk);
        }
    } else if (list != nullptr && msg.pSender->GetParent() != nullptr &&
               list->GetItemIndex(msg.pSender) >= 0) {
        // Only senders that are rows of the list get here.
        if (msg.sType == DUI_MSGTYPE_ITEMACTIVATE)
            list->OnRowActivated(msg.pSender);
        else if (msg.sType == DUI_MSGTYPE_ITEMCLICK)
            list->OnRowClicked(msg.pSender, msg.ptMouse.x - msg.pSender->GetPos().left);
    }
}
