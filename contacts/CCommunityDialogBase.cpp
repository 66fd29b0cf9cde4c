/*
 * Gives the derived dialogs a common life cycle. Open creates the window, InitWindow dresses the
 * background and calls OnInit, Notify and HandleMessage offer events to the derived window's hooks
 * before the default handling, and OnFinalMessage closes the cycle with OnEnded. The text and
 * visibility helpers find controls by name and skip a missing one, so a skin may leave a control
 * out.
 */
#include "contacts/CCommunityDialogBase.h"

#include "Msg.pb.h"

#include "contacts/ListControlFactory.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/ProgramMessages.h"

// The class name and skin file are kept as bare pointers, so they must outlive the dialog, as
// string literals do.
CCommunityDialogBase::CCommunityDialogBase(const wchar_t* className, const wchar_t* skinFile,
                                           const ICommunityDialogs::Look& look, bool withColour)
    : m_className(className), m_skinFile(skinFile), m_look(look), m_withColour(withColour) {}

int CCommunityDialogBase::Receive(SkinChangedParam param) {
    return ApplySkinChange(m_PaintManager, param);
}

DuiLib::CControlUI* CCommunityDialogBase::CreateControl(LPCTSTR pstrClass) {
    return CreateListControl(pstrClass, &m_PaintManager);
}

bool CCommunityDialogBase::Open(const wchar_t* title, HWND owner) {
    if (Create(owner, title, kStyle, 0, 0, 0, 0, 0) == nullptr) {
        return false;
    }
    CenterWindow();
    ShowAndActivate();
    return true;
}

void CCommunityDialogBase::InitWindow() {
    InitShadow();
    if (DuiLib::CControlUI* bg = Find(L"bg")) {
        bg->SetBkImage(L"file='dlgbk0.png' corner='200,100,6,6'");
        // Colour 0 means that none was given, and the background keeps the colour from the skin.
        if (m_withColour && m_look.colour != 0) {
            bg->SetBkColor(m_look.colour);
        }
    }
    OnInit();
}

void CCommunityDialogBase::OnFinalMessage(HWND hWnd) {
    // OnEnded comes first, while the object is still whole; nothing here touches the dialog after
    // DialogFinalMessage has received it.
    OnEnded();
    DialogFinalMessage(hWnd, this);
}

void CCommunityDialogBase::Notify(DuiLib::TNotifyUI& msg) {
    // Notifications without a sender stop here, so OnNotify and OnClick overrides may use pSender
    // without a check.
    if (msg.pSender == nullptr || OnNotify(msg)) {
        return;
    }
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_CLICK) == 0) {
        const DuiLib::CDuiString& name = msg.pSender->GetName();
        // Asked before the built-in names, so a derived window can give "closebtn" its own meaning
        // by returning true.
        if (OnClick(name)) {
            return;
        }
        if (name.CompareNoCase(L"closebtn") == 0 || name.CompareNoCase(L"cancelbtn") == 0) {
            Close(kClosed);
        } else if (name.CompareNoCase(L"minbtn") == 0) {
            ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        }
    }
}

LRESULT CCommunityDialogBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // OnMessage returns nothing, so a derived window can watch a message here but not stop it.
    OnMessage(uMsg, wParam, lParam);
    return DialogHandleMessage(uMsg, wParam, lParam);
}

std::wstring CCommunityDialogBase::TextOf(const wchar_t* name) const {
    DuiLib::CControlUI* control = Find(name);
    // A missing control reads as empty text and cannot be told from an empty field.
    return control ? std::wstring(control->GetText().GetData()) : std::wstring();
}

void CCommunityDialogBase::SetTextOf(const wchar_t* name, const std::wstring& text) {
    if (DuiLib::CControlUI* control = Find(name)) {
        control->SetText(text.c_str());
    }
}

void CCommunityDialogBase::Show(const wchar_t* name, bool visible) {
    if (DuiLib::CControlUI* control = Find(name)) {
        control->SetVisible(visible);
    }
}

void CCommunityDialogBase::Message(const std::wstring& text) {
    ShowMessageBox(m_hWnd, 0, text.c_str(), kNoticeCaption);
}

bool CCommunityDialogBase::ClickedAnswer(const DuiLib::CDuiString& name, int* result) {
    if (name.CompareNoCase(L"agreebtn") == 0)
        *result = Msg::res_agree;
    else if (name.CompareNoCase(L"refusbtn") == 0)
        *result = Msg::res_refuse;
    else
        return false;
    return true;
}
