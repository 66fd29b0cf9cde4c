// The main window itself: class, skin, virtual operations, the controls it builds and its messages.
// The login page is MainFrame_Login.cpp.
#include "core/interfaces/ICommunityDialogs.h"
#include "core/mainwindow/MainFrame.h"

#include "core/CAppContext.h"
#include "core/config/CLoginInfoDB.h"
#include "core/wire/COperatorApp.h"
#include "core/interfaces/IChatHost.h"
#include "core/interfaces/IMainPanelLists.h"
#include "core/interfaces/ITradeHost.h"
#include "foundation/ProgramMessages.h"

namespace {

// A null class name matches nothing; the test comes before the string is built from it.
bool IsClass(LPCTSTR pstrClass, LPCTSTR name) {
    return pstrClass != nullptr && DuiLib::CDuiString(pstrClass).CompareNoCase(name) == 0;
}

}  // namespace

// The window offers itself as chat and trade host from construction on, before its HWND exists.
MainFrame::MainFrame() {
    IChatHost::Install(this);
    ITradeHost::Install(this);
}

MainFrame::~MainFrame() {
    RemoveMenuHost();
    // The engine attached by this window goes with it, while everything it reports to still exists.
    COperatorApp::Instance().Close();
    COperatorApp::Instance().SetEngine(nullptr);
    // Uninstalls only itself: if another object has been installed as host since, that one stays.
    if (IChatHost::Installed() == this) {
        IChatHost::Install(nullptr);
    }
    if (ITradeHost::Installed() == this) {
        ITradeHost::Install(nullptr);
    }
    // The entry learns here that a window which failed during its own creation has already ended.
    if (CAppContext::Instance().mainWindow == this) {
        CAppContext::Instance().mainWindow = nullptr;
    }
    // Ends the program's message loop; the worker is a member and goes with the object.
    PostQuitMessage(0);
    // A sign-in still in progress is cancelled before the worker is stopped, and both happen
    // before the socket and the login database are closed.
    if (m_signInRunning) {
        m_loginThread.Cancel();
    }
    m_loginThread.Stop();
    // A socket still held here was never handed to the engine, so this window has to close it.
    if (m_signedInSocket != INVALID_SOCKET) {
        closesocket(m_signedInSocket);
    }
    CLoginInfoDB::Instance().Close();
}

// Leaves the colour untouched and returns false when the skin has no "bg" control.
bool MainFrame::MainBackgroundColor(DWORD& color) const {
    DuiLib::CControlUI* bg = m_PaintManager.FindControl(L"bg");
    if (bg == nullptr) {
        return false;
    }
    color = bg->GetBkColor();
    return true;
}

LPCTSTR MainFrame::GetWindowClassName() const {
    return L"ZEGuiMainFrame";
}

// Hot keys, tray messages and the claimed timers end here with 0. Pointer messages are only
// observed and still go on to the base class, which needs them for the skin's own hover handling.
LRESULT MainFrame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_HOTKEY) {
        OnHotKey(static_cast<int>(wParam));
        return 0;
    }
    if (uMsg == ProgramMessage::kTrayNotify) {
        OnTrayNotify(static_cast<UINT>(lParam));
        return 0;
    }
    if (uMsg == WM_TIMER && wParam == ProgramTimer::kAutoLogin) {
        // A window timer repeats until killed; without this the automatic sign-in would be started
        // again at each interval.
        KillTimer(m_hWnd, ProgramTimer::kAutoLogin);
        OnLoginClick();
        return 0;
    }
    // Timer ids that OnLifeTimer does not claim fall through to the base class.
    if (uMsg == WM_TIMER && OnLifeTimer(wParam)) {
        return 0;
    }
    if (uMsg == WM_MOUSEMOVE || uMsg == WM_MOUSELEAVE) {
        // The casts to short keep negative coordinates: 0xFFFF becomes -1, not 65535.
        // WM_MOUSELEAVE carries no position, so the flag and not the point tells that the pointer
        // has left.
        OnPointerMoved(uMsg == WM_MOUSEMOVE,
                       POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
    }
    if (uMsg == WM_MOUSEHOVER) {
        OnPointerRests(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
    }
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

void MainFrame::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    // The window owns itself, so it must be created with new, and nothing may touch the object
    // after this line. The destructor then does the remaining shutdown.
    delete this;
}

void MainFrame::InitWindow() {
    const LONG exStyle = GetWindowLongW(m_hWnd, GWL_EXSTYLE);
    // Swapping the application style for the tool-window style keeps the window out of the taskbar
    // and the Alt+Tab list.
    SetWindowLongW(m_hWnd, GWL_EXSTYLE, (exStyle & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW);
    InitShadow();
    InstallMenuHost();
    // The community windows the receive side opens take this window's broadcasts and look.
    if (ICommunityDialogs* dialogs = ICommunityDialogs::Installed()) {
        // The look is passed as a callback, so it is worked out when called and not fixed at
        // start-up.
        dialogs->SetHost(&m_observer, [this] { return DialogLook(); });
    }
}

// The program folder's skins, wherever the program was started from.
DuiLib::CDuiString MainFrame::GetSkinFolder() {
    return DuiLib::CPaintManagerUI::GetInstancePath() + L"skin\\";
}

DuiLib::CDuiString MainFrame::GetSkinFile() {
    return L"MainFrame.xml";
}

LRESULT MainFrame::ResponseDefaultKeyEvent(WPARAM wParam) {
    // TRUE ends Esc here, so it does not close the window. Enter gets FALSE and can reach the
    // edits, whose return event starts the sign-in in Notify.
    return wParam == VK_ESCAPE ? TRUE : FALSE;
}

DuiLib::UILIB_RESOURCETYPE MainFrame::GetResourceType() const {
    return DuiLib::UILIB_FILE;
}

LRESULT MainFrame::OnChar(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

// The base class carries out the command, so the zoom state is read before and after it. Only a
// real change swaps the two buttons: maximised shows "restorebtn", otherwise "maxbtn" is shown.
LRESULT MainFrame::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const BOOL wasZoomed = IsZoomed(m_hWnd);
    const LRESULT result = WindowImplBase::OnSysCommand(uMsg, wParam, lParam, bHandled);
    const BOOL zoomed = IsZoomed(m_hWnd);
    if (wasZoomed != zoomed) {
        if (DuiLib::CControlUI* maxbtn = Find(L"maxbtn")) {
            maxbtn->SetVisible(!zoomed);
        }
        if (DuiLib::CControlUI* restorebtn = Find(L"restorebtn")) {
            restorebtn->SetVisible(zoomed != FALSE);
        }
    }
    return result;
}

DuiLib::CControlUI* MainFrame::BuildSubSkin(LPCTSTR skinFile) {
    DuiLib::CDialogBuilder builder;
    // Passing this window as the callback sends custom classes inside the nested skin back through
    // CreateControl; sharing the paint manager lets Find reach its controls by name.
    return builder.Create(skinFile, (LPCTSTR) nullptr, this, &m_PaintManager);
}

// The organisation, contact, community, group and recent lists live above the core: they come from
// the installed main-panel lists, and without them the skin builder skips those controls.
DuiLib::CControlUI* MainFrame::CreateControl(LPCTSTR pstrClass) {
    if (IsClass(pstrClass, L"UserLoginLayout")) {
        return BuildSubSkin(L"Login.xml");
    }
    if (IsClass(pstrClass, L"GroupPanel")) {
        return BuildSubSkin(L"GroupPanel.xml");
    }
    if (IMainPanelLists* lists = IMainPanelLists::Installed()) {
        return lists->CreateList(pstrClass, &m_PaintManager);
    }
    return nullptr;
}

// The order matters: the window-init event is handled before the sender is looked at, and a null
// sender is dropped before its name is read. The panel and then the workspace get the first say;
// only what both decline is compared with the login page's control names.
void MainFrame::Notify(DuiLib::TNotifyUI& msg) {
    KORVANE_DCHECK_UI_THREAD();
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_WINDOWINIT) == 0) {
        OnWindowInit();
        return;
    }
    if (msg.pSender == nullptr) {
        return;
    }
    if (OnPanelNotify(msg) || WorkspaceNotify(msg)) {
        return;
    }
    const DuiLib::CDuiString name = msg.pSender->GetName();
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_CLICK) == 0) {
        if (name.CompareNoCase(L"btnlogin") == 0) {
            OnLoginClick();
        } else if (name.CompareNoCase(L"btnlogcancel") == 0) {
            OnLoginCancel();
        } else if (name.CompareNoCase(L"btnregedit") == 0) {
            OnSignUpClick();
        } else if (name.CompareNoCase(L"btnShowList") == 0) {
            if (auto* combo = m_PaintManager.FindControl<DuiLib::CComboUI>(L"comboaccount")) {
                combo->Activate();
            }
        }
    } else if (msg.sType.CompareNoCase(DUI_MSGTYPE_RETURN) == 0) {
        // Enter in the account or password box does the same as a click on "btnlogin".
        if (name.CompareNoCase(L"username") == 0 || name.CompareNoCase(L"userpwd") == 0) {
            OnLoginClick();
        }
    } else if (msg.sType.CompareNoCase(DUI_MSGTYPE_ITEMSELECT) == 0) {
        if (name.CompareNoCase(L"comboaccount") == 0) {
            OnAccountSelected();
        }
    } else if (msg.sType.CompareNoCase(DUI_MSGTYPE_SELECTCHANGED) == 0) {
        if (name.CompareNoCase(L"chkautologin") == 0) {
            auto* autoLogin = static_cast<DuiLib::CCheckBoxUI*>(msg.pSender);
            auto* remember = m_PaintManager.FindControl<DuiLib::CCheckBoxUI>(L"chkremeberpwd");
            // Signing in automatically needs a remembered password, so ticking this box ticks the
            // other too. Unticking it leaves the other as it is.
            if (autoLogin->GetCheck() && remember != nullptr) {
                remember->SetCheck(true);
            }
        }
    }
}

int MainFrame::Receive(SkinChangedParam param) {
    return ApplySkinChange(m_PaintManager, param);
}

DuiLib::CControlUI* MainFrame::Find(LPCTSTR name) {
    return m_PaintManager.FindControl(name);
}

std::wstring MainFrame::DialogBackgroundName() {
    KORVANE_DCHECK_UI_THREAD();
    DuiLib::CControlUI* bg = Find(L"bg");
    // The picture only decides whether a name is returned; the name itself comes from
    // m_backgroundIndex, so index 3 gives "bg3.png".
    if (bg == nullptr || bg->GetBkImage() == nullptr || bg->GetBkImage()[0] == L'\0') {
        return std::wstring();
    }
    // Room enough for any int: "bg-2147483648.png" takes 17 characters and the terminator.
    wchar_t name[32];
    swprintf(name, 32, L"bg%d.png", m_backgroundIndex);
    return name;
}
