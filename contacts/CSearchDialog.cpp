/*
 * Runs a contact search for the text typed, shows the hits in a popup and turns a click or a
 * forwarded key into posted messages. The public search methods differ only in the request they
 * build; Fill saves the query, runs the search and hands the hits to the list. Clicks through
 * Notify and Return through OnKey both end in Choose, which posts the pick and then closes the
 * window. InitWindow has to run before a search can show anything, because it finds the list the
 * other methods check for.
 */
#include "contacts/CSearchDialog.h"

#include <algorithm>

#include "contacts/CSearchList.h"
#include "core/session/CSessionData.h"
#include "win32/shell.h"
#include "foundation/ProgramMessages.h"

using namespace DuiLib;

CSearchDialog::CSearchDialog(HWND notifyWindow, HWND resultWindow)
    : m_notifyWindow(notifyWindow), m_resultWindow(resultWindow) {}

CSearchDialog*& CSearchDialog::Instance() {
    static CSearchDialog* instance = nullptr;
    return instance;
}

CDuiString CSearchDialog::GetSkinFolder() {
    return CPaintManagerUI::GetInstancePath() + L"skin/";
}

CControlUI* CSearchDialog::CreateControl(LPCTSTR pstrClass) {
    if (std::wstring(pstrClass) == L"SearchList") {
        return new CSearchList();
    }
    return nullptr;
}

void CSearchDialog::InitWindow() {
    m_list = static_cast<CSearchList*>(m_PaintManager.FindControl(L"searchlst"));
    if (m_autoHeight) {
        if (CControlUI* bg = m_PaintManager.FindControl(L"bg")) {
            bg->SetAttribute(L"bordersize", L"1");
            bg->SetAttribute(L"bordercolor", L"#FFE2E2E2");
        }
    }
}

void CSearchDialog::Fill(const search_query::Request& request, HWND focusWindow) {
    m_query = request.query;
    if (focusWindow) {
        ::PostMessageW(focusWindow, ProgramMessage::kFocusSearchEdit, 0, 0);
    }
    if (!m_list) {
        return;
    }
    search_query::Hits results;
    search_query::Run(CSessionData::Instance(), request, results);
    const int count = int(results.size());
    const bool addressBook = request.search == search_query::Search::AddressBook;
    // The window takes its height first, so that the list builds the rows that height shows.
    if (addressBook && (!m_autoHeight || count == 0)) {
        // The hits are handed over even though the window is hidden, so rows of an earlier search
        // do not stay behind.
        m_list->SetResults(std::move(results));
        ::ShowWindow(m_hWnd, SW_HIDE);
        return;
    }
    if (addressBook) {
        ::ShowWindow(m_hWnd, SW_SHOW);
    }
    if (m_autoHeight) {
        // With 28-pixel rows, 5 hits give 142 pixels and 12 give 338, cut to 320; the rest is
        // reached by scrolling.
        const int height = std::min(count * CSearchList::kRowHeight + 2, kMaxAutoHeight);
        RECT rc{};
        ::GetWindowRect(m_hWnd, &rc);
        // Growing upward keeps the bottom edge in place: a bottom of 600 and a height of 142 put
        // the top at 458.
        const int top = m_growUpward ? rc.bottom - height : rc.top;
        ::SetWindowPos(m_hWnd, nullptr, rc.left, top, rc.right - rc.left, height,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    m_list->SetResults(std::move(results));
    if (count > 0) {
        // Row 0 exists here because SetResults builds at least one row when there are hits.
        m_list->SelectItem(0, false);
    }
}

void CSearchDialog::SearchWithWeb(const std::wstring& query, HWND focusWindow) {
    Fill({search_query::Search::WithWeb, query, 0, nullptr}, focusWindow);
}

void CSearchDialog::SearchAll(const std::wstring& query, HWND focusWindow) {
    Fill({search_query::Search::All, query, 0, nullptr}, focusWindow);
}

void CSearchDialog::SearchPeople(const std::wstring& query, HWND focusWindow) {
    Fill({search_query::Search::People, query, 0, nullptr}, focusWindow);
}

void CSearchDialog::SearchContactGroups(const std::wstring& query, HWND focusWindow) {
    Fill({search_query::Search::ContactGroups, query, 0, nullptr}, focusWindow);
}

void CSearchDialog::SearchCommunityMembers(int communityId, const std::wstring& query, HWND focusWindow) {
    Fill({search_query::Search::CommunityMembers, query, communityId, nullptr}, focusWindow);
}

void CSearchDialog::SearchAddressBook(const std::wstring& query, HWND focusWindow,
                                      const std::list<st_ContactBook*>& book) {
    Fill({search_query::Search::AddressBook, query, 0, &book}, focusWindow);
}

void CSearchDialog::Choose(const CSearchResult& result) {
    const int kind = result.Kind;
    const int id = result.Id;
    if (kind == search_query::kWebSiteKind || kind == search_query::kWebEngineKind) {
        const std::wstring address = search_query::WebAddress(kind, m_query);
        ::ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
    if (m_resultWindow) {
        ::PostMessageW(m_resultWindow, ProgramMessage::kPeerChosen, WPARAM(id), LPARAM(kind));
    }
    // Copied first so that nothing after Close reads a member, as the object deletes itself when
    // its window ends.
    const HWND notify = m_notifyWindow;
    Close();
    if (notify) {
        ::PostMessageW(notify, ProgramMessage::kSearchPopupClosed, 0, 0);
    }
}

void CSearchDialog::OnKey(WPARAM key) {
    if (!m_list || m_list->ResultCount() == 0) {
        return;
    }
    const int current = m_list->GetCurSel();
    if (key == kKeyReturn) {
        if (current >= 0) {
            if (CSearchResult* result = CSearchList::ResultOf(m_list->GetItemAt(current))) {
                // A copy, because closing removes the rows and frees the hit each one carries.
                const CSearchResult chosen = *result;
                Choose(chosen);
            }
        }
        return;
    }
    // Any key but Up moves down. With 5 results, Down on row 4 gives 5 and is clamped back to 4,
    // and Up on row 0 stays at 0; with no selection, row 0 is taken.
    const int last = m_list->ResultCount() - 1;
    int next = 0;
    if (current >= 0) {
        next = key == kKeyUp ? current - 1 : current + 1;
    }
    // Rows further down are built as the selection reaches them.
    m_list->SelectResult(std::clamp(next, 0, last));
}

void CSearchDialog::Notify(TNotifyUI& msg) {
    // The index check proves that the sender is a row of this list before its tag is read as a
    // hit.
    if (msg.sType == DUI_MSGTYPE_ITEMCLICK && m_list && msg.pSender &&
        m_list->GetItemIndex(msg.pSender) >= 0) {
        if (CSearchResult* result = CSearchList::ResultOf(msg.pSender)) {
            const CSearchResult chosen = *result;
            Choose(chosen);
        }
        return;
    }
    WindowImplBase::Notify(msg);
}

LRESULT CSearchDialog::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg == ProgramMessage::kSearchKey) {
        OnKey(wParam);
        bHandled = TRUE;
        return 0;
    }
    return WindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

LRESULT CSearchDialog::OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (m_list) {
        // Also drops hits not yet built into rows, so a key message that still arrives finds no
        // results and is ignored.
        m_list->RemoveAll();
    }
    return WindowImplBase::OnClose(uMsg, wParam, lParam, bHandled);
}

void CSearchDialog::OnFinalMessage(HWND hWnd) {
    // A newer popup may already be registered, so the entry is cleared only if it is this one.
    if (Instance() == this) {
        Instance() = nullptr;
    }
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;
}
