// The feature tips: three windows, one after another, that explain buttons of the main window. Each sits
// on a layered background window that gives it the outline of its picture. The main window shows the
// first (and disables itself meanwhile); "next" asks it for the following one with
// ProgramMessage::kFunctionTip.
#pragma once

#include <UIlib.h>

#include "foundation/CIrregularWindow.h"
#include "foundation/ObserverImpl.h"
#include "foundation/ProgramMessages.h"

class CFunctionTip : public DuiLib::WindowImplBase, public ReceiverImpl<int, SkinChangedParam> {
public:
    static constexpr UINT kCloseResult = 2;

    // hMainWnd is the window the tips explain: it owns the background and is enabled again when the
    // walk through the tips ends.
    CFunctionTip(int nTip, HWND hMainWnd);
    ~CFunctionTip() override;

    int GetTipNumber() const { return m_nTip; }
    CIrregularWindow* GetBackground() const { return m_pBackground; }

protected:
    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    DuiLib::CDuiString GetSkinFolder() override;
    DuiLib::CDuiString GetSkinFile() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

private:
    CIrregularWindow* m_pBackground;
    int m_nTip;
    DuiLib::CControlUI* m_pTipImage;
    DuiLib::CControlUI* m_pNextButton;
    DuiLib::CControlUI* m_pKnowButton;
    HWND m_hMainWnd;
    // Set when this tip hands over to the next one, which keeps the main window disabled.
    bool m_bHandedOn;
};

// Show tip nTip centred under (or over) a control of the main window; the tip, or NULL when it could not
// be made.
CFunctionTip* ShowFunctionTipBelow(DuiLib::CControlUI* pAnchor, int nTip);
CFunctionTip* ShowFunctionTipAbove(DuiLib::CControlUI* pAnchor, int nTip);
