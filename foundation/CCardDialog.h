// The base of the small cards that pop up beside a list (a person's business card, a department's
// card): no task-bar button, shown and kept while the pointer is over it, closed a second after the
// pointer left it or on "btnClose", and a click on one of its text labels copies that text with the
// "copied" toast. Each card names its window class, skin and labels.
#pragma once

#include <vector>

#include "foundation/CSkinnedWindow.h"
#include "foundation/ProgramMessages.h"

class CCardDialog : public CSkinnedWindow {
public:
    static constexpr UINT kAutoCloseMs = 1000;
    static constexpr int kWidthPx = 380;
    static constexpr int kHeightPx = 190;
    static constexpr DWORD kCardStyle = WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW;

    CCardDialog(HWND owner, const wchar_t* className, const wchar_t* skinFile,
                std::vector<const wchar_t*> textLabels);
    ~CCardDialog() override;

    // Shows and activates the card and stops its auto-close.
    void ShowCard();
    void StartAutoCloseTimer();

protected:
    // A message of the card's own (its WM_USER range); bHandled set when it was.
    virtual LRESULT HandleCardMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

    void SetLabelText(const wchar_t* name, const std::wstring& text);
    void ClearLabels();
    HWND Owner() const { return m_owner; }

    void Notify(DuiLib::TNotifyUI& msg) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    bool IsTextLabel(DuiLib::CControlUI* control) const;
    bool PointerOverCard() const;
    void OnPointerMoved(POINT client);

    HWND m_owner;
    std::vector<const wchar_t*> m_textLabels;
};
