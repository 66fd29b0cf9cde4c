/*
 * Runs a window around one embedded browser, from loading its skin to leaving its registry slot.
 * InitWindow finds the controls, hooks this object up as the browser's event handler and starts
 * loading the address the derived class supplies. Completions then arrive in the inherited
 * handler, which reveals the page, while clicks pass through Notify.
 */
#include "foundation/CWebPageWindow.h"

#include <cwchar>

#include "foundation/CZEWebBrowser.h"

// Both strings are kept as bare pointers, so they must outlive the window.
CWebPageWindow::CWebPageWindow(const wchar_t* className, const wchar_t* skinFile, bool bridge)
    : m_className(className), m_skinFile(skinFile), m_bridge(bridge) {}

CWebPageWindow::~CWebPageWindow() = default;

LPCTSTR CWebPageWindow::GetWindowClassName() const {
    return m_className;
}

DuiLib::CDuiString CWebPageWindow::GetSkinFolder() {
    return DialogSkinFolder();
}

DuiLib::CDuiString CWebPageWindow::GetSkinFile() {
    return m_skinFile;
}

LRESULT CWebPageWindow::ResponseDefaultKeyEvent(WPARAM wParam) {
    return DialogResponseDefaultKeyEvent(wParam);
}

int CWebPageWindow::Receive(SkinChangedParam param) {
    return ApplySkinChange(m_PaintManager, param);
}

// S_OK tells the browser the menu has been dealt with, where the base's E_NOTIMPL lets it show its
// own.
HRESULT CWebPageWindow::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) {
    return S_OK;
}

void CWebPageWindow::NavigateError(IDispatch*, LPCTSTR) {
    if (DuiLib::CControlUI* tip = m_PaintManager.FindControl(L"loadingtip"))
        tip->SetText(kPageFailedText);
}

DuiLib::CControlUI* CWebPageWindow::CreateControl(LPCTSTR pstrClass) {
    if (m_bridge && pstrClass && wcscasecmp(pstrClass, L"ZEWebBrowser") == 0)
        return new CZEWebBrowser;
    return nullptr;
}

void CWebPageWindow::InitWindow() {
    InitShadow();
    m_browser = m_PaintManager.FindControl<DuiLib::CWebBrowserUI>(L"webcontact");
    auto* switcher = m_PaintManager.FindControl<DuiLib::CTabLayoutUI>(L"selectswitch");
    if (m_browser == nullptr)
        return;
    // Everything is set up before the load starts, so that the first completion is already
    // counted.
    RevealOnSecondNavigation(m_browser, switcher);
    m_browser->SetWebBrowserEventHandler(this);
    m_browser->SetVisible(false);
    NavigateToPage();
}

void CWebPageWindow::NavigateToPage() {
    if (m_browser != nullptr)
        m_browser->Navigate2(PageAddress().c_str());
}

void CWebPageWindow::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_CLICK) != 0 || msg.pSender == nullptr)
        return;
    const DuiLib::CDuiString name = msg.pSender->GetName();
    // Closing comes first, then the caption buttons; only names neither takes reach the derived
    // window.
    if (name.CompareNoCase(L"closebtn") == 0) {
        Close(IDCANCEL);
        return;
    }
    if (DialogCaptionButton(name))
        return;
    OnPageClick(name);
}

// The slot is cleared only while it still holds this window, so an entry for another one survives.
void CWebPageWindow::OnFinalMessage(HWND hWnd) {
    // The object is deleted by the base: the registry's pointer goes first.
    if (m_slot != nullptr && m_slot->Window() == this)
        m_slot->Clear();
    DialogFinalMessage(hWnd, this);
}
