// The drop-down result window under a search box ("SearchDialog", skin "Search.xml"): runs one of
// the searches as the person types, shows the hits with the matched characters in red, and reports
// the pick (click, or the Up, Down and Return keys forwarded as message 1224) to its result window
// with 1225 (id, kind) and then 1226 to its notify window. One popup exists at a time.
#pragma once

#include <list>
#include <string>

#include <UIlib.h>

#include "contacts/SearchQuery.h"
#include "foundation/ProgramMessages.h"

class CSearchList;

class CSearchDialog : public DuiLib::WindowImplBase {
public:
    static constexpr WPARAM kKeyUp = 1;
    static constexpr WPARAM kKeyDown = 2;
    static constexpr WPARAM kKeyReturn = 3;
    static constexpr int kMaxAutoHeight = 320;

    CSearchDialog(HWND notifyWindow, HWND resultWindow);

    // The one popup of the process; cleared when its window is destroyed.
    static CSearchDialog*& Instance();

    void SetAutoHeight(bool autoHeight) { m_autoHeight = autoHeight; }
    void SetGrowUpward(bool growUpward) { m_growUpward = growUpward; }

    void SearchWithWeb(const std::wstring& query, HWND focusWindow);
    void SearchAll(const std::wstring& query, HWND focusWindow);
    void SearchPeople(const std::wstring& query, HWND focusWindow);
    void SearchContactGroups(const std::wstring& query, HWND focusWindow);
    void SearchCommunityMembers(int communityId, const std::wstring& query, HWND focusWindow);
    void SearchAddressBook(const std::wstring& query, HWND focusWindow,
                           const std::list<st_ContactBook*>& book);
    void Choose(const CSearchResult& result);

    CSearchList* List() const { return m_list; }
    const std::wstring& Query() const { return m_query; }

protected:
    LPCTSTR GetWindowClassName() const override { return L"SearchDialog"; }
    DuiLib::CDuiString GetSkinFolder() override;
    DuiLib::CDuiString GetSkinFile() override { return L"Search.xml"; }
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    void InitWindow() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    void Fill(const search_query::Request& request, HWND focusWindow);
    void OnKey(WPARAM key);

    HWND m_notifyWindow;
    HWND m_resultWindow;
    bool m_autoHeight = false;
    bool m_growUpward = false;
    CSearchList* m_list = nullptr;
    std::wstring m_query;
};
