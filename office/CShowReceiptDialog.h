// Who read a bulletin the user sent with read receipts: the receivers who confirmed and those who did
// not, each name a link to a chat with that person. Modal over the bulletin window; one at a time, so
// that the receive side hands it the server's answer. UI thread only.
#pragma once

#include <richedit.h>

#include <string>
#include <vector>

#include "foundation/CSkinnedWindow.h"
#include "recordstore/RecordTypes.h"

namespace ChatMsgPack {
class GetNotifyReceiptResp;
}

class CShowReceiptDialog : public CSkinnedWindow {
public:
    static constexpr COLORREF kLinkColour = 0xFE8000;

    struct ReceiptLink {
        int personId;
        long first;
        long end;
    };

    CShowReceiptDialog() : CSkinnedWindow(L"CShowReceiptDialog", L"showreceiptmember.xml") {}

    static CShowReceiptDialog* Current();
    // Asks the server for the receipts of the record and shows them, modal over the owner.
    static void ShowFor(HWND owner, const st_SendNotify& record,
                        ObserverImpl<int, SkinChangedParam>* observer);

    // The bulletin whose receipts are shown; before the window is made.
    void SetRecord(const st_SendNotify& record) { m_record = record; }
    // The server's receipts: filled in when they are for this bulletin; the loading mark goes either way.
    void ShowReceiptState(const ChatMsgPack::GetNotifyReceiptResp& answer);

protected:
    void OnGone() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    void OnWindowInit();
    void FillNames(const wchar_t* editName, const std::vector<std::string>& ids,
                   std::vector<ReceiptLink>& links);
    // A press on a name of one of the two lists (the box whose text services sent it).
    void OpenLink(const ENLINK& link);

    st_SendNotify m_record;
    std::vector<ReceiptLink> m_confirmed;
    std::vector<ReceiptLink> m_unconfirmed;
};
