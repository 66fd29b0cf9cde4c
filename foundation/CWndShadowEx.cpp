/*
 * Ties a shadow to a skinned dialog and supplies the shared answers to skin changes, caption
 * buttons, keys and window messages. InitShadow needs an existing m_hWnd, and DialogFinalMessage
 * ends the object's life, so the dialog must have been created with new.
 */
#include "foundation/CWndShadowEx.h"

#include <cwchar>

namespace {

// The longest picture name a skin change takes.
constexpr int kMaxSkinImageChars = 258;

}  // namespace

CWndShadowEx::~CWndShadowEx() = default;

void CWndShadowEx::InitShadow() {
    LONG style = GetWindowLongW(m_hWnd, GWL_STYLE);
    style &= ~WS_CAPTION;
    style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    SetWindowLongW(m_hWnd, GWL_STYLE, style);

    m_WndShadow.Create(m_hWnd);
    // On a dialog that is still hidden the setters only store their values, and the first picture
    // is drawn once it is shown; on a visible one each call redraws.
    m_WndShadow.SetSize(kDialogShadowSizePx);
    m_WndShadow.SetPosition(0, 0);
    m_WndShadow.SetDarkness(kDialogShadowDarkness);
}

void CWndShadowEx::ShowAndActivate() {
    ShowWindow(true, true);
    SetForegroundWindow(m_hWnd);
}

int CWndShadowEx::ApplySkinChange(DuiLib::CPaintManagerUI& manager, const SkinChangedParam& param) {
    DuiLib::CControlUI* bg = manager.FindControl(L"bg");
    if (bg == nullptr) {
        return 1;
    }
    // An empty name clears the old picture, so that the colour set below shows alone.
    if (param.bgimage.IsEmpty()) {
        bg->SetBkImage(L"");
    } else {
        const std::wstring name = param.bgimage.str().substr(0, kMaxSkinImageChars);
        DuiLib::CDuiString image;
        image.Format(L"file='%ls' corner='600,200,1,1'", name.c_str());
        bg->SetBkImage(image);
    }
    bg->SetBkColor(param.bkcolor);
    return 1;
}

DuiLib::CDuiString CWndShadowEx::DialogSkinFolder() {
    return DuiLib::CPaintManagerUI::GetInstancePath() + L"skin\\";
}

LRESULT CWndShadowEx::DialogResponseDefaultKeyEvent(WPARAM wParam) {
    return wParam == VK_ESCAPE ? 1 : 0;
}

bool CWndShadowEx::DialogCaptionButton(const DuiLib::CDuiString& name) {
    static const struct {
        const wchar_t* name;
        WPARAM command;
    } kButtons[] = {{L"minbtn", SC_MINIMIZE}, {L"maxbtn", SC_MAXIMIZE}, {L"restorebtn", SC_RESTORE}};
    for (const auto& button : kButtons) {
        if (name.CompareNoCase(button.name) == 0) {
            ::SendMessageW(m_hWnd, WM_SYSCOMMAND, button.command, 0);
            return true;
        }
    }
    return false;
}

LRESULT CWndShadowEx::DialogHandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_NCLBUTTONDBLCLK) {
        return 0;
    }
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

void CWndShadowEx::DialogFinalMessage(HWND hWnd, ReceiverImplBase<int, SkinChangedParam>* receiver) {
    // Unsubscribing comes first, so no notification can reach a dialog that is being deleted.
    if (receiver != nullptr) {
        receiver->RemoveObserver();
    }
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;
}
