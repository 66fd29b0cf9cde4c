/*
 * Answers the window framework's questions from two strings and a set of form bits fixed at
 * construction, and passes the shared behaviour on to the dialog helpers. The strings are kept as
 * pointers, so they must outlive the window.
 */
#include "foundation/CSkinnedWindow.h"

CSkinnedWindow::CSkinnedWindow(const wchar_t* className, const wchar_t* skinFile, unsigned form)
    : m_className(className), m_skinFile(skinFile), m_form(form) {}

CSkinnedWindow::~CSkinnedWindow() = default;

int CSkinnedWindow::Receive(SkinChangedParam param) {
    return (m_form & kKeepsItsSkin) != 0 ? 1 : ApplySkinChange(m_PaintManager, param);
}

LPCTSTR CSkinnedWindow::GetWindowClassName() const {
    return m_className;
}

void CSkinnedWindow::OnFinalMessage(HWND hWnd) {
    OnGone();
    DialogFinalMessage(hWnd, this);
}

void CSkinnedWindow::InitWindow() {
    InitShadow();
    if ((m_form & kToolWindow) != 0) {
        const LONG_PTR exStyle = GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE);
        // The app-window style would force a task-bar button, so it is cleared along with setting
        // the tool style; other bits stay.
        SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, (exStyle & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW);
    }
}

DuiLib::CDuiString CSkinnedWindow::GetSkinFolder() {
    return DialogSkinFolder();
}

DuiLib::CDuiString CSkinnedWindow::GetSkinFile() {
    return m_skinFile;
}

DuiLib::CControlUI* CSkinnedWindow::CreateControl(LPCTSTR) {
    return nullptr;
}

LRESULT CSkinnedWindow::ResponseDefaultKeyEvent(WPARAM wParam) {
    return DialogResponseDefaultKeyEvent(wParam);
}
