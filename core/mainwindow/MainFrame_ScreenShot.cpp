// The capture hot key and the end of a capture the main window owns.
#include <windows.h>

#include <ScreenShot.h>

#include "core/config/CClientConfig.h"
#include "core/interfaces/IChatWindows.h"
#include "core/mainwindow/MainFrame.h"
#include "foundation/ClipboardPicture.h"
#include "foundation/ProgramMessages.h"
#include "win32/ui_thread.h"

void MainFrame::StartScreenShotFromHotKey() {
    KORVANE_DCHECK_UI_THREAD();
    // Over a chat window the capture is that window's: it hides itself first when the option says so
    // and takes the picture into its input box.
    HWND active = ::GetForegroundWindow();
    IChatWindows* chats = IChatWindows::Installed();
    if (active != nullptr && chats != nullptr && chats->IsChatWindow(active)) {
        ::SendMessageW(active, ProgramMessage::kStartScreenShot, 0, 0);
        return;
    }
    if (m_screenShot == nullptr) {
        m_screenShot = CreateScreenShotDlg(m_hWnd);
    }
}

void MainFrame::OnScreenShotDone(WPARAM result) {
    KORVANE_DCHECK_UI_THREAD();
    m_screenShot = nullptr;
    if (result != 0) {
        ClipboardPicture::SaveBitmapAsPng(m_hWnd, CClientConfig::Instance().picturesFolder);
    }
}
