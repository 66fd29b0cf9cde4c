/*
 * Gives the cards their shared pointer, timer and click behaviour. A mouse move shows the card and
 * cancels the close timer, a mouse leave starts it, and when it fires the card closes unless the
 * cursor is still within its rectangle. A click on a label with text copies that text and posts
 * kCardCopied to the card's own window, whose handler opens the toast. Other messages go to
 * HandleCardMessage, which a derived card can override.
 */
#include "foundation/CCardDialog.h"

#include <utility>

#include "foundation/CCopyDialog.h"
#include "foundation/CommonHelper.h"

namespace {
constexpr DWORD kLabelColour = 0xFFFFFFFF;
constexpr DWORD kLabelHotColour = 0xFFF3F3F3;
}  // namespace

CCardDialog::CCardDialog(HWND owner, const wchar_t* className, const wchar_t* skinFile,
                         std::vector<const wchar_t*> textLabels)
    // The cards take no part in skin changes.
    : CSkinnedWindow(className, skinFile, kToolWindow | kKeepsItsSkin),
      m_owner(owner),
      m_textLabels(std::move(textLabels)) {}

CCardDialog::~CCardDialog() = default;

void CCardDialog::ShowCard() {
    ShowAndActivate();
    KillTimer(m_hWnd, ProgramTimer::kCardAutoClose);
}

void CCardDialog::StartAutoCloseTimer() {
    // Setting a timer with the same window and id replaces the running one, so another leave
    // restarts the wait instead of adding a second timer.
    SetTimer(m_hWnd, ProgramTimer::kCardAutoClose, kAutoCloseMs, nullptr);
}

bool CCardDialog::PointerOverCard() const {
    POINT cursor{};
    RECT card{};
    // If either position cannot be read the result is false, and the card closes as if the pointer
    // were elsewhere.
    return ::GetCursorPos(&cursor) && ::GetWindowRect(m_hWnd, &card) && ::PtInRect(&card, cursor);
}

void CCardDialog::SetLabelText(const wchar_t* name, const std::wstring& text) {
    // A name that the skin does not contain is skipped.
    if (DuiLib::CControlUI* label = m_PaintManager.FindControl(name)) {
        label->SetText(text.c_str());
    }
}

void CCardDialog::ClearLabels() {
    for (const wchar_t* name : m_textLabels) {
        SetLabelText(name, std::wstring());
    }
}

bool CCardDialog::IsTextLabel(DuiLib::CControlUI* control) const {
    if (control == nullptr) {
        return false;
    }
    for (const wchar_t* name : m_textLabels) {
        // Only the pointer values are compared and the control is not dereferenced, so a value
        // taken from a message parameter can be tested before it is used.
        if (m_PaintManager.FindControl(name) == control) {
            return true;
        }
    }
    return false;
}

void CCardDialog::OnPointerMoved(POINT client) {
    ShowCard();
    DuiLib::CControlUI* under = m_PaintManager.FindControl(client);
    for (const wchar_t* name : m_textLabels) {
        if (DuiLib::CControlUI* label = m_PaintManager.FindControl(name)) {
            // An empty label is not highlighted, in line with Notify, which copies nothing from
            // it.
            const bool hot = label == under && !label->GetText().IsEmpty();
            label->SetBkColor(hot ? kLabelHotColour : kLabelColour);
        }
    }
}

void CCardDialog::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_CLICK) != 0 || msg.pSender == nullptr) {
        return;
    }
    if (msg.pSender->GetName() == L"btnClose") {
        KillTimer(m_hWnd, ProgramTimer::kCardAutoClose);
        Close();
        return;
    }
    if (IsTextLabel(msg.pSender) && !msg.pSender->GetText().IsEmpty()) {
        // The toast is requested by a posted message, so it opens after this click notification
        // has returned.
        CopyTextToClipboard(msg.pSender->GetText().GetData(), m_hWnd);
        ::PostMessageW(m_hWnd, ProgramMessage::kCardCopied, reinterpret_cast<WPARAM>(msg.pSender), 0);
    }
}

LRESULT CCardDialog::HandleCardMessage(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT CCardDialog::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    bHandled = FALSE;
    switch (uMsg) {
        case WM_TIMER:
            // Timers with other ids stay unhandled. This timer repeats, so while the pointer is
            // over the card the test runs again each second until the card closes or ShowCard
            // stops the timer.
            if (wParam == ProgramTimer::kCardAutoClose) {
                bHandled = TRUE;
                // A leave also comes when the pointer only went onto a window over the card (the
                // copied toast): the card waits on until the pointer is really elsewhere.
                if (PointerOverCard())
                    return 0;
                KillTimer(m_hWnd, ProgramTimer::kCardAutoClose);
                Close();
            }
            return 0;
        case WM_MOUSEMOVE:
            // The casts to short keep the sign of the coordinates: 0xFFFF becomes -1, not 65535.
            OnPointerMoved(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            return 0;
        case WM_MOUSELEAVE:
            StartAutoCloseTimer();
            return 0;
        case ProgramMessage::kCardCopied: {
            // Only a label of this card: the parameter must name one of its own controls.
            auto* label = reinterpret_cast<DuiLib::CControlUI*>(wParam);
            if (IsTextLabel(label)) {
                CCopyDialog::ShowFor(m_hWnd, label);
            }
            bHandled = TRUE;
            return 0;
        }
        default:
            return HandleCardMessage(uMsg, wParam, lParam, bHandled);
    }
}
