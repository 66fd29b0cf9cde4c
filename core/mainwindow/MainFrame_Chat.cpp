// Opening conversations: the chat windows are the chat subsystem's, reached through IChatWindows.
#include <windows.h>

#include "Msg.pb.h"
#include "core/menus/CMainWindowMenu.h"
#include "core/wire/CMsgUploadTask.h"
#include "core/wire/CPendingSink.h"
#include "core/session/CSessionData.h"
#include "core/interfaces/IChatWindows.h"
#include "core/mainwindow/MainFrame.h"
#include "foundation/ProgramMessages.h"

namespace {

// Upload indices are unique within a program run: one counter for every task of every window.
int g_nextUploadIndex = 0;
// OpenNextPending picks the kind of window by these values. They are the chat types of waiting
// messages, not the window kinds that IChatWindows defines for itself.
constexpr int kChatPersonal = 1;
constexpr int kChatCommunity = 3;
constexpr int kChatTemp = 4;

}  // namespace

// Gives null when no chat subsystem is installed and also for the user's own id, so nobody opens a
// conversation with himself. The callers here test the handle before they post to it.
HWND MainFrame::OpenChatDialog(int memId) {
    KORVANE_DCHECK_UI_THREAD();
    IChatWindows* windows = IChatWindows::Installed();
    if (windows == nullptr || memId == CSessionData::Instance().GetMyUserInfo().memid()) {
        return nullptr;
    }
    return windows->OpenChatWindow(memId, IChatWindows::kMember);
}

HWND MainFrame::OpenTempChatDialog(int visitorId) {
    KORVANE_DCHECK_UI_THREAD();
    IChatWindows* windows = IChatWindows::Installed();
    return windows != nullptr ? windows->OpenChatWindow(visitorId, IChatWindows::kWebVisitor) : nullptr;
}

// A group window opens only for a group the user still belongs to.
HWND MainFrame::OpenGroupChatDialog(int groupId) {
    KORVANE_DCHECK_UI_THREAD();
    IChatWindows* windows = IChatWindows::Installed();
    if (windows == nullptr || CSessionData::Instance().FindDiscGroup(groupId) == nullptr) {
        return nullptr;
    }
    return windows->OpenChatWindow(groupId, IChatWindows::kDiscGroup);
}

// The session's community list decides: a community that is not in it gives null and no window, as
// with the groups above.
HWND MainFrame::OpenCommChatDialog(int communityId) {
    KORVANE_DCHECK_UI_THREAD();
    IChatWindows* windows = IChatWindows::Installed();
    if (windows == nullptr || CSessionData::Instance().FindCommunity(communityId) == nullptr) {
        return nullptr;
    }
    return windows->OpenChatWindow(communityId, IChatWindows::kCommunity);
}

// Looks up a member's window through FindChatWindow and never asks for one to be opened; that is
// what OpenChatDialog does.
HWND MainFrame::ChatDialogWindow(int memId) const {
    KORVANE_DCHECK_UI_THREAD();
    IChatWindows* windows = IChatWindows::Installed();
    return windows != nullptr ? windows->FindChatWindow(memId, IChatWindows::kMember) : nullptr;
}

// The request is posted, not sent, so the chat window handles it from the message loop after this
// call has returned.
void MainFrame::OpenChatToSendFile(int memId) {
    KORVANE_DCHECK_UI_THREAD();
    if (HWND window = OpenChatDialog(memId)) {
        ::PostMessageW(window, ProgramMessage::kSendFile, 0, 0);
    }
}

void MainFrame::OnShakeReceived(int memId) {
    KORVANE_DCHECK_UI_THREAD();
    if (HWND window = OpenChatDialog(memId)) {
        ::PostMessageW(window, ProgramMessage::kStartShaking, 0, 0);
    }
}

// A waiting entry of type 3 with id 42 goes to OpenCommChatDialog(42). If the user no longer
// belongs to community 42, null comes back and the main window is shown instead, just as when
// nothing was waiting.
void MainFrame::OpenNextPending() {
    KORVANE_DCHECK_UI_THREAD();
    int id = 0;
    int chatType = 0;
    CPendingSink* pending = CPendingSink::Get();
    HWND opened = nullptr;
    if (pending != nullptr && pending->PeekLatest(id, chatType)) {
        switch (chatType) {
            case kChatPersonal:
                opened = OpenChatDialog(id);
                break;
            case kChatCommunity:
                opened = OpenCommChatDialog(id);
                break;
            case kChatTemp:
                opened = OpenTempChatDialog(id);
                break;
            // Every other type is taken for a group. OpenGroupChatDialog still refuses an id the
            // session does not know, so a strange type ends at the main window.
            default:
                opened = OpenGroupChatDialog(id);
                break;
        }
    }
    // Nothing pending, or a conversation no window can show yet: the click still brings the program
    // to the front rather than doing nothing.
    if (opened == nullptr) {
        ShowWindow(true, true);
        ::SetForegroundWindow(m_hWnd);
    }
}

// The list m_uploadTasks owns a task only once its uploads have started. A task that could not
// start is deleted here and never enters the list.
void MainFrame::StartMsgUploadTask(int chatType, int receiverId, const std::wstring& markup,
                                   const std::list<std::wstring>& pictures) {
    KORVANE_DCHECK_UI_THREAD();
    auto* task = new CMsgUploadTask(chatType, receiverId, markup, pictures);
    // The shared counter is handed to the task, and nothing here advances it. The main window goes
    // along as the window the uploads belong to.
    if (task->StartUploads(g_nextUploadIndex, m_hWnd)) {
        m_uploadTasks.push_back(task);
    } else {
        delete task;
    }
}

void MainFrame::OnMsgUploadResult(int index, bool success) {
    KORVANE_DCHECK_UI_THREAD();
    // A result carries only an index from the program-wide counter and does not name its task, so
    // the whole list is handed over.
    CMsgUploadTask::DeliverResult(m_uploadTasks, index, success);
}
