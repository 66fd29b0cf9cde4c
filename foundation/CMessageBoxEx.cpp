/*
 * Builds a modal box, runs it and returns the button's result, with the object owning itself on
 * the way. Run lists the box in the window registry, creates the window, fills in the texts and
 * waits in ShowModal; Notify turns a click into a result through Close. OnFinalMessage takes the
 * box off the list and deletes it, so the registry's list also tells whether the object still
 * exists.
 */
#include "foundation/CMessageBoxEx.h"

#include "foundation/CWindowRegistry.h"

namespace {

constexpr DWORD kMessageBoxStyle =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// Compares addresses only and never reads through box, so it may be called with a pointer whose
// object is already deleted.
bool IsListed(CMessageBoxEx* box) {
    for (CMessageBoxEx* listed : CWindowRegistry::Instance().MessageBoxes()) {
        if (listed == box) {
            return true;
        }
    }
    return false;
}

}  // namespace

UINT ShowMessageBox(HWND hParent, int nType, LPCTSTR lpText, LPCTSTR lpCaption) {
    // The box must come from new, because Run and OnFinalMessage end it with delete.
    return (new CMessageBoxEx(nType))->Run(hParent, lpText, lpCaption);
}

UINT CMessageBoxEx::Run(HWND hParent, LPCTSTR lpText, LPCTSTR lpCaption) {
    // Listed before the window is created, so that after a failed Create a missing entry can only
    // mean that the box has already been removed.
    CWindowRegistry::Instance().AddMessageBox(this);
    if (Create(hParent, L"MessageBox", kMessageBoxStyle, 0, 0, 0, 0, 0, nullptr) == nullptr) {
        // A window that existed for a moment has ended the box through OnFinalMessage; otherwise the box
        // is still here to drop. Only the pointer's value is compared until then.
        CMessageBoxEx* self = this;
        // Still listed means OnFinalMessage has not run, and the box is deleted here. Not listed
        // means it is gone already, and a second delete would corrupt the heap.
        if (IsListed(self)) {
            CWindowRegistry::Instance().RemoveMessageBox(self);
            delete self;
        }
        // A static constant, so returning it reads nothing from the deleted object.
        return kResultCancel;
    }
    CenterWindow();
    SetTexts(lpCaption, lpText);
    // The box deletes itself when its window goes; only the result is left to read.
    return ShowModal();
}

CMessageBoxEx::CMessageBoxEx(int nType) : m_nType(nType) {}

CMessageBoxEx::~CMessageBoxEx() = default;

void CMessageBoxEx::SetTexts(LPCTSTR lpTitle, LPCTSTR lpText) {
    if (DuiLib::CControlUI* title = m_PaintManager.FindControl(L"MsgTitle")) {
        title->SetText(lpTitle);
    }
    if (DuiLib::CControlUI* text = m_PaintManager.FindControl(L"TipMsg")) {
        text->SetText(lpText);
    }
}

void CMessageBoxEx::SetupButtons() {
    DuiLib::CControlUI* middleOk = m_PaintManager.FindControl(L"ButtonMiddleOK");
    DuiLib::CControlUI* ok = m_PaintManager.FindControl(L"ButtonOK");
    DuiLib::CControlUI* cancel = m_PaintManager.FindControl(L"ButtonCancel");
    // Cancel is left visible in the other branch, so any type but 0 offers both choices. Each
    // control is tested for null because a skin may lack it.
    if (m_nType == 0) {
        if (ok != nullptr) {
            ok->SetVisible(false);
        }
        if (cancel != nullptr) {
            cancel->SetVisible(false);
        }
        if (middleOk != nullptr) {
            middleOk->SetFocus();
        }
    } else {
        if (middleOk != nullptr) {
            middleOk->SetVisible(false);
        }
        if (ok != nullptr) {
            ok->SetFocus();
        }
    }
}

LPCTSTR CMessageBoxEx::GetWindowClassName() const {
    return L"MessageBoxDialog";
}

LRESULT CMessageBoxEx::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return DialogHandleMessage(uMsg, wParam, lParam);
}

// The base class finishes with the window first, as nothing may touch a member after the delete.
// The entry is removed before it so the registry never lists a dead box.
void CMessageBoxEx::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    CWindowRegistry::Instance().RemoveMessageBox(this);
    delete this;
}

void CMessageBoxEx::InitWindow() {
    InitShadow();
}

DuiLib::CDuiString CMessageBoxEx::GetSkinFolder() {
    return DialogSkinFolder();
}

DuiLib::CDuiString CMessageBoxEx::GetSkinFile() {
    return L"MessageBoxEx.xml";
}

LRESULT CMessageBoxEx::ResponseDefaultKeyEvent(WPARAM wParam) {
    return DialogResponseDefaultKeyEvent(wParam);
}

LRESULT CMessageBoxEx::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL&) {
    // Goes straight to CWindowWnd and skips this class's own HandleMessage; the answer is 0
    // whatever the handler returns.
    CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    return 0;
}

void CMessageBoxEx::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_WINDOWINIT) == 0) {
        // The buttons are set up on this notification because the skin's controls must exist
        // before they can be found, hidden or focused.
        SetupButtons();
        return;
    }
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_CLICK) != 0 || msg.pSender == nullptr) {
        return;
    }
    const DuiLib::CDuiString name = msg.pSender->GetName();
    if (name.CompareNoCase(L"closebtn") == 0) {
        // The value given to Close is what ShowModal returns to Run's caller. A click on a control
        // with another name leaves the box open.
        Close(kResultCancel);
    } else if (name.CompareNoCase(L"ButtonOK") == 0) {
        Close(kResultOk);
    } else if (name.CompareNoCase(L"ButtonMiddleOK") == 0) {
        Close(kResultOk);
    } else if (name.CompareNoCase(L"ButtonCancel") == 0) {
        Close(kResultCancel);
    }
}

DuiLib::CControlUI* CMessageBoxEx::CreateControl(LPCTSTR) {
    return nullptr;
}
