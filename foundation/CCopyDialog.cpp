#include "foundation/CCopyDialog.h"

#include <new>
#include "foundation/ProgramMessages.h"

namespace {

constexpr DWORD kToastStyle =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr UINT kToastResult = 1;

CCopyDialog* g_pCopyDialog = nullptr;

}  // namespace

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
        g_pCopyDialog = toast;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    const RECT rc = pControl->GetPos();
    POINT top{rc.left, rc.top};
    ClientToScreen(hOwner, &top);
    MoveWindow(g_pCopyDialog->GetHWND(), cursor.x, top.y - kAboveControlPx, kWidthPx, kHeightPx, FALSE);
}

LPCTSTR CCopyDialog::GetWindowClassName() const {
    return L"COPY";
}

void CCopyDialog::OnFinalMessage(HWND hWnd) {
    RemoveObserver();
    WindowImplBase::OnFinalMessage(hWnd);
    if (g_pCopyDialog == this) {
        g_pCopyDialog = nullptr;
    }
    delete this;
}

DuiLib::CDuiString CCopyDialog::GetSkinFolder() {
    return DialogSkinFolder();
}

DuiLib::CDuiString CCopyDialog::GetSkinFile() {
    return L"copydialog.xml";
}

LRESULT CCopyDialog::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
    if (uMsg == WM_TIMER && wParam == ProgramTimer::kCopyDialogClose) {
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

DuiLib::CControlUI* CCopyDialog::CreateControl(LPCTSTR) {
    return nullptr;
}
