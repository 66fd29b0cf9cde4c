#include "contacts/CChatSearchPopup.h"

#include "contacts/CSearchDialog.h"

namespace {
constexpr DWORD kPopupStyle = 0xCF0000;
constexpr DWORD kPopupExStyle = 0x8000081;  // no activation, tool window, modal frame
}  // namespace

CChatSearchPopup& CChatSearchPopup::Instance() {
    static CChatSearchPopup popup;
    return popup;
}

bool CChatSearchPopup::IsOpen() const {
    return Window() != nullptr;
}

HWND CChatSearchPopup::Window() const {
    CSearchDialog* popup = CSearchDialog::Instance();
    return popup != nullptr && ::IsWindow(popup->GetHWND()) ? popup->GetHWND() : nullptr;
}

bool CChatSearchPopup::Open(HWND notifyWindow, HWND resultWindow, const RECT& screenRect, bool growUpward,
                            bool fitToResults) {
    if (IsOpen()) {
        return true;
    }
    auto* popup = new CSearchDialog(notifyWindow, resultWindow);
    popup->SetAutoHeight(fitToResults);
    popup->SetGrowUpward(growUpward);
    if (popup->Create(notifyWindow, L"search_dlg", kPopupStyle, kPopupExStyle) == nullptr) {
        delete popup;
        return false;
    }
    CSearchDialog::Instance() = popup;
    ::MoveWindow(popup->GetHWND(), screenRect.left, screenRect.top, screenRect.right - screenRect.left,
                 screenRect.bottom - screenRect.top, FALSE);
    ::ShowWindow(popup->GetHWND(), SW_SHOWNOACTIVATE);
    return true;
}

void CChatSearchPopup::Search(int communityId, const std::wstring& text, HWND focusWindow) {
    CSearchDialog* popup = CSearchDialog::Instance();
    if (popup == nullptr) {
        return;
    }
    if (communityId != 0) {
        popup->SearchCommunityMembers(communityId, text, focusWindow);
    } else {
        popup->SearchWithWeb(text, focusWindow);
    }
}
