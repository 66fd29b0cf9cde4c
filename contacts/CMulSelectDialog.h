// The people picker: colleagues from the organisation tree, contacts from the contact groups, or whole
// departments, groups or the company at once, chosen with check boxes and listed on the right. On OK
// every chosen entry is expanded into member ids, the opener's rules are checked, and the dialog
// closes with 1; "closebtn" and "cancelbtn" close it with 2.
#pragma once

#include <set>
#include <string>

#include "contacts/CMemberChoicePage.h"
#include "core/interfaces/IPeoplePicker.h"
#include "foundation/CWndShadowEx.h"

class CMulSelectDialog : public CWndShadowEx, public ReceiverImpl<int, SkinChangedParam> {
public:
    static constexpr UINT kChosen = 1;
    static constexpr UINT kClosed = 2;
    static constexpr const wchar_t* kSkinFile = L"mulselect.xml";

    // The result is filled on OK only; the options stay the opener's.
    CMulSelectDialog(const IPeoplePicker::Options& options, IPeoplePicker::Result& result);

    void SetTitle(const std::wstring& title) { m_options.title = title; }
    void SetExcludedIds(const std::set<int>& ids) { m_options.excludedIds.insert(ids.begin(), ids.end()); }

    int Receive(SkinChangedParam param) override;
    HWND GetNotifyWnd() override { return m_hWnd; }

protected:
    LPCTSTR GetWindowClassName() const override { return L"MulSelectDialog"; }
    DuiLib::CDuiString GetSkinFolder() override { return DialogSkinFolder(); }
    DuiLib::CDuiString GetSkinFile() override { return kSkinFile; }
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override { return DialogResponseDefaultKeyEvent(wParam); }
    void OnFinalMessage(HWND hWnd) override { DialogFinalMessage(hWnd, this); }
    void InitWindow() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    CMemberChoicePage::Trees OfferedTrees() const;
    void Choose();
    void SwapMaxRestore();

    IPeoplePicker::Options m_options;
    IPeoplePicker::Result& m_result;
    CMemberChoicePage m_page;
};
