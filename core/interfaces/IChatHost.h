// What the chat windows ask of the main window: its handle (popups are owned by it), the sign-in
// state, the message-picture upload, the recent list, the dialogs it owns and the skin observer. The
// main window installs itself while it exists; with none installed (tests of the chat windows alone,
// or after the window is gone) the chat windows skip these calls. UI thread only.
#pragma once

#include "core/interfaces/InstalledInterface.h"

#include <windows.h>

#include <list>
#include <set>
#include <string>

#include "foundation/ObserverImpl.h"

class IChatHost : public InstalledInterface<IChatHost> {
public:
    virtual HWND MainWindowHandle() const = 0;
    virtual bool IsSignedIn() const = 0;
    // Uploads the message's pictures, then sends the message (chatType 1 one-to-one).
    virtual void StartMsgUploadTask(int chatType, int receiverId, const std::wstring& markup,
                                    const std::list<std::wstring>& pictures) = 0;
    // The colour of the main window's "bg" control; false when the skin has none.
    virtual bool MainBackgroundColor(DWORD& color) const = 0;
    // A message was sent or received in a conversation: it moves to the top of the recent list.
    virtual void AddRecentConversation(int id, int conversationType) = 0;
    virtual void ShowSystemSetDialog(int page) = 0;
    // The one-to-one window of the member, opened or brought to the front; null when none could be made.
    virtual HWND OpenChatDialog(int memId) = 0;
    // The community's settings (1237), owned by `owner`.
    virtual int ShowCommunitySetDialog(int communityId, HWND owner) = 0;
    // The discussion-group dialog with these colleagues or outside persons checked at opening (a
    // one-to-one chat's partner); an open dialog only comes to the front.
    virtual void ShowCreateDiscGroupDialog(const std::set<int>& preselected) = 0;
    virtual void OpenMail() = 0;
    virtual void ShowPellithDialog() = 0;
    virtual HWND PellithDialogWindow() const = 0;
    // The window follows the skin changes the main window announces.
    virtual void AddSkinReceiver(ReceiverImpl<int, SkinChangedParam>* receiver) = 0;

protected:
    virtual ~IChatHost() = default;
};
