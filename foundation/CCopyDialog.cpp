/*
 * Keeps one toast window behind g_pCopyDialog, created when ShowFor finds none and reused until it
 * goes. The window's init notification starts the close timer, its tick closes the window, and
 * OnGone clears the pointer so that the next ShowFor builds a new toast.
 */
#include "foundation/CCopyDialog.h"

#include <new>
#include "foundation/ProgramMessages.h"

namespace {

constexpr DWORD kToastStyle =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr UINT kToastResult = 1;

CCopyDialog* g_pCopyDialog = nullptr;

}  // namespace

CCopyDialog::CCopyDialog() : CSkinnedWindow(L"COPY", L"copydialog.xml", kKeepsItsSkin) {}

CCopyDialog::~CCopyDialog() = default;

CCopyDialog* CCopyDialog::Current() {
    return g_pCopyDialog;
}

void CCopyDialog::ShowFor(HWND hOwner, DuiLib::CControlUI* pControl) {
    if (pControl == nullptr) {
        return;
    }
    if (g_pCopyDialog == nullptr) {
        CCopyDialog* toast = new (std::nothrow) CCopyDialog;
        if (toast == nullptr) {
            return;
        }
        if (toast->Create(hOwner, L"COPY", kToastStyle, 0, 0, 0, 0, 0) == nullptr) {
            return;  // the toast has ended itself
        }
        // Stored only after Create succeeded, so a toast without a window never becomes the
        // current one.
        g_pCopyDialog = toast;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    const RECT rc = pControl->GetPos();
    // GetPos is in client coordinates, while a popup is moved in screen ones. A control top at
    // screen y 300 puts the toast at 278, and its 24 px height ends 2 px below that top.
    POINT top{rc.left, rc.top};
    ClientToScreen(hOwner, &top);
    MoveWindow(g_pCopyDialog->GetHWND(), cursor.x, top.y - kAboveControlPx, kWidthPx, kHeightPx, FALSE);
}

void CCopyDialog::OnGone() {
    if (g_pCopyDialog == this) {
        g_pCopyDialog = nullptr;
    }
}

LRESULT CCopyDialog::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
    if (uMsg == WM_TIMER && wParam == ProgramTimer::kCopyDialogClose) {
        // A window timer repeats until it is killed, and one close is enough.
        KillTimer(m_hWnd, ProgramTimer::kCopyDialogClose);
        Close(kToastResult);
        return 0;
    }
    bHandled = FALSE;
    return 0;
}

void CCopyDialog::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_WINDOWINIT) == 0) {
        SetTimer(m_hWnd, ProgramTimer::kCopyDialogClose, kCloseDelayMs, nullptr);
    }
}
