// The address book window: the user's private outside contacts grouped by the initial of their names,
// searched from its box, mailed, edited, removed one by one or all at once, imported from a
// comma-separated file whose template it saves. One window at a time, not owned by the main window.
#pragma once

#include <list>
#include <string>

#include "foundation/CWndShadowEx.h"

struct st_ContactBook;
class CWebContactList;

class CWebContactDialog : public CWndShadowEx {
public:
    static constexpr int kImportDropDownPx = 50;
    static constexpr int kMenuOffsetPx = 20;
    static constexpr int kPopupHeightPx = 320;

    CWebContactDialog();
    ~CWebContactDialog() override;

    // Makes the window, or brings the open one to the front.
    static void Open();

    // What an import adds: the file's entries not yet in the book, in one write. False with a message
    // for the user when the file is too large or cannot be read.
    static bool ImportFile(const std::wstring& path, std::wstring& message, size_t* added = nullptr);

    const std::list<st_ContactBook*>& Entries() const { return m_entries; }

protected:
    LPCTSTR GetWindowClassName() const override { return L"WebContactDialog"; }
    DuiLib::CDuiString GetSkinFolder() override;
    DuiLib::CDuiString GetSkinFile() override { return L"webcontact.xml"; }
    void InitWindow() override;
    void OnFinalMessage(HWND hWnd) override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void Load();
    void Fill();
    void FreeEntries();
    st_ContactBook* FindEntry(int id) const;
    void SendEmail(int id);
    void EditEntry(int id);
    void RemoveEntry(int id);
    void RemoveAll();
    void Import();
    void SaveTemplate();
    void AddEntries();
    void OnImportButton(const POINT& at);
    void Search(const std::wstring& text);
    void SyncMaxRestore();

    CWebContactList* m_list = nullptr;
    std::list<st_ContactBook*> m_entries;
};
