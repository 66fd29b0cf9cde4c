// The business card: a small window beside a list that shows a person's picture, names, company,
// signature and ways to reach them from the session data and the record store's card cache, asks the
// server for a card that is missing or cached in an earlier run, copies a clicked text to the
// clipboard, and closes itself a second after the pointer has left it. One card at a time.
#pragma once

#include "foundation/CWndShadowEx.h"
#include "foundation/ProgramMessages.h"

class CVCardDialog : public CWndShadowEx, public ReceiverImpl<int, SkinChangedParam> {
public:
    static constexpr UINT kAutoCloseMs = 1000;
    static constexpr int kWidthPx = 380;
    static constexpr int kHeightPx = 190;

    explicit CVCardDialog(HWND owner);
    ~CVCardDialog() override;

    // The card on screen, or null.
    static CVCardDialog* Current();

    void ShowCard();
    void StartAutoCloseTimer();
    void LoadMember(int memId);
    int MemberId() const { return m_memId; }

    int Receive(SkinChangedParam param) override;
    HWND GetNotifyWnd() override { return m_hWnd; }

protected:
    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    DuiLib::CDuiString GetSkinFolder() override;
    DuiLib::CDuiString GetSkinFile() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

private:
    // The labels from the card cache; false when the store has no card for the person.
    bool FillFromStore(int& updateStamp);
    void SetLabel(const wchar_t* name, const std::string& utf8);
    void ShowHeadPicture(const std::string& address);
    void OnPointerMoved(POINT client);
    bool IsTextLabel(DuiLib::CControlUI* control) const;

    HWND m_owner;
    int m_memId = 0;
};
