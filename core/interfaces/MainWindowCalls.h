// What the receive handlers ask of the main window directly (list rebuilds, the switch to the main
// panel, timers). The main window hands itself to the parser it attaches, and the handlers find it in
// their ReceiveContext; with none given (tests of the handlers alone) the calls are skipped. UI thread
// only.
#pragma once

#include <string>

namespace LoginMsgPack {
class GetAppInfoResponse;
}
struct PendingContactRequest;
namespace ChatMsgPack {
class WebNotifyMsg_s2c;
}

class MainWindowCalls {
public:
    virtual void EnterMainPanel() = 0;
    virtual void RebuildOrganizeList() = 0;
    virtual void RebuildContactList() = 0;
    virtual void RebuildCommunityList() = 0;
    virtual void RebuildDiscGroupList() = 0;
    virtual void StartOfflineRequestTimer() = 0;
    virtual void ShowWorkSign() = 0;
    // A short notice at the corner of the screen (a colleague came on line, a file was offered).
    virtual void ShowTip(const std::wstring& text) = 0;
    // The loading chain stopped on an answer that did not inflate or parse.
    virtual void OnLoadingFailed() = 0;
    virtual void OnGetAppInfoResponse(const LoginMsgPack::GetAppInfoResponse& answer) = 0;
    // A shake from the member: its window opens (or comes to the front) and is told to shake.
    virtual void OnShakeReceived(int memId) = 0;
    // A message was sent or received in a conversation: it moves to the top of the recent list.
    virtual void AddRecentConversation(int id, int conversationType) = 0;
    // Someone asks to add the user as a contact; false when that requester's dialog is already open.
    virtual bool ShowRequestAddContactDialog(const PendingContactRequest& request) = 0;
    // A bulletin arrived: the bulletin window comes up (made or raised) and lists it.
    virtual void OnWebNotifyArrived(const ChatMsgPack::WebNotifyMsg_s2c&) {}
    // The server refused a bulletin the user sent: the user is told.
    virtual void OnWebNotifyRefused(int /*errorCode*/) {}
    // The main panel's inquiry-record button: its unread picture while anything waits unread.
    virtual void SetXunbaoRecUnread(bool) {}

protected:
    virtual ~MainWindowCalls() = default;
};
