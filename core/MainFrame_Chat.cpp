// Opening conversations: the chat windows are the chat subsystem's, reached through IChatWindows.
#include <windows.h>

#include "core/IChatWindows.h"
#include "core/MainFrame.h"

HWND MainFrame::OpenChatDialog(int) {
    return nullptr;
}

HWND MainFrame::OpenTempChatDialog(int) {
    return nullptr;
}

// The community and discussion-group windows come with their own subsystems.
HWND MainFrame::OpenGroupChatDialog(int) {
    return nullptr;
}

HWND MainFrame::OpenCommChatDialog(int) {
    return nullptr;
}

HWND MainFrame::ChatDialogWindow(int memId) const {
    IChatWindows* windows = IChatWindows::Installed();
    return windows != nullptr ? windows->FindChatWindow(memId, IChatWindows::kMember) : nullptr;
}

void MainFrame::OnShakeReceived(int) {}

void MainFrame::OpenNextPending() {
    ShowWindow(true, true);
    ::SetForegroundWindow(m_hWnd);
}

void MainFrame::StartMsgUploadTask(int, int, const std::wstring&, const std::list<std::wstring>&) {}
