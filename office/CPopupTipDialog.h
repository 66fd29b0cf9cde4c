// The pop-up tip: a small topmost notice at the lower right of the screen through which the main window
// shows short texts about events from the server (a colleague on line, an offline file, a contact's
// answer, a reminder that is due). Texts queue in it and can be paged; after a while without the mouse
// over it, the window fades out and closes itself.
#pragma once

#include <string>
#include <vector>

#include "foundation/CSkinnedWindow.h"
#include "foundation/ProgramMessages.h"

class CPopupTipDialog : public CSkinnedWindow {
public:
    static constexpr UINT kFirstWaitMs = 8000;
    static constexpr UINT kTipWaitMs = 10000;
    static constexpr UINT kLeaveWaitMs = 5000;
    static constexpr UINT kFadeStepMs = 80;
    static constexpr int kOpaque = 255;
    static constexpr int kFadeStart = 220;
    static constexpr int kFadeStep = 5;
    static constexpr int kFadeEnd = 15;

    CPopupTipDialog() : CSkinnedWindow(L"SysTipDialog", L"popuptip.xml", kToolWindow) {}
    ~CPopupTipDialog() override;

    // The tip on screen, or null; ShowFor makes it on the first text and queues the later ones.
    static CPopupTipDialog* Current();
    static CPopupTipDialog* ShowFor(const std::wstring& text, ObserverImpl<int, SkinChangedParam>& observer);

    void AddTip(const std::wstring& text);
    void NextTip();
    void PrevTip();

    const std::vector<std::wstring>& Tips() const { return m_tips; }
    int CurrentIndex() const { return m_index; }

protected:
    void OnGone() override;
    void InitWindow() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void RefreshPage();
    void ShowCurrent();
    void OnFadeTimer(UINT_PTR id);
    void OnMouseMove(bool left);

    std::vector<std::wstring> m_tips;
    int m_index = 0;
    bool m_hovering = false;
    DuiLib::CControlUI* m_text = nullptr;
    DuiLib::CControlUI* m_pageUp = nullptr;
    DuiLib::CControlUI* m_pageDown = nullptr;
    DuiLib::CControlUI* m_title = nullptr;
};
