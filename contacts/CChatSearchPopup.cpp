/*
 * Opens a single search popup and passes search text to it. Open creates the CSearchDialog and
 * stores it in the shared slot CSearchDialog::Instance(), which Window and SearchIn read back;
 * this class holds no pointer of its own. A search goes through a table indexed by scope to a
 * small function that makes the matching CSearchDialog call, so a search before a successful Open
 * does nothing.
 */
#include "contacts/CChatSearchPopup.h"

#include "contacts/CSearchDialog.h"

#include <list>

#include "recordstore/RecordStore.h"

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
    // A filled slot is not enough: a popup whose window no longer exists counts as closed and
    // yields null.
    return popup != nullptr && ::IsWindow(popup->GetHWND()) ? popup->GetHWND() : nullptr;
}

bool CChatSearchPopup::Open(HWND notifyWindow, HWND resultWindow, const RECT& screenRect, bool growUpward,
                            bool fitToResults) {
    // An open popup is left as it is: the new rectangle, windows and flags are ignored, yet the
    // call reports success.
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
    // Filled only after creation has succeeded, so a failed Open leaves the slot unchanged.
    CSearchDialog::Instance() = popup;
    ::MoveWindow(popup->GetHWND(), screenRect.left, screenRect.top, screenRect.right - screenRect.left,
                 screenRect.bottom - screenRect.top, FALSE);
    ::ShowWindow(popup->GetHWND(), SW_SHOWNOACTIVATE);
    return true;
}

void CChatSearchPopup::Search(int communityId, const std::wstring& text, HWND focusWindow) {
    // Id 0 stands for "no community" and searches with the web; any other id searches that
    // community's members.
    SearchIn(communityId != 0 ? Scope::kCommunityMembers : Scope::kWithWeb, text, focusWindow, communityId);
}

namespace {

using ScopeSearch = void (*)(CSearchDialog& popup, const std::wstring& text, HWND focus, int communityId);

void WithWeb(CSearchDialog& popup, const std::wstring& text, HWND focus, int) {
    popup.SearchWithWeb(text, focus);
}
void All(CSearchDialog& popup, const std::wstring& text, HWND focus, int) {
    popup.SearchAll(text, focus);
}
void People(CSearchDialog& popup, const std::wstring& text, HWND focus, int) {
    popup.SearchPeople(text, focus);
}
void ContactGroups(CSearchDialog& popup, const std::wstring& text, HWND focus, int) {
    popup.SearchContactGroups(text, focus);
}
void CommunityMembers(CSearchDialog& popup, const std::wstring& text, HWND focus, int communityId) {
    popup.SearchCommunityMembers(communityId, text, focus);
}
void AddressBook(CSearchDialog& popup, const std::wstring& text, HWND focus, int) {
    // The entries belong to this function and are freed as soon as the search returns, so
    // SearchAddressBook must not keep pointers to them.
    std::list<st_ContactBook*> book;
    GetAllContactBook(book);  // a failed read searches an empty book
    popup.SearchAddressBook(text, focus, book);
    for (st_ContactBook* entry : book) {
        delete entry;
    }
}

// In the order of IChatSearchPopup::Scope.
constexpr ScopeSearch kScopeSearches[] = {&WithWeb,          &All,        &People, &ContactGroups,
                                          &CommunityMembers, &AddressBook};
// Compares lengths only: six entries require kAddressBook to be 5. Two swapped entries would still
// compile, so the order must be kept by hand.
static_assert(sizeof kScopeSearches / sizeof kScopeSearches[0] ==
                  static_cast<size_t>(IChatSearchPopup::Scope::kAddressBook) + 1,
              "one search per scope");

}  // namespace

void CChatSearchPopup::SearchIn(Scope scope, const std::wstring& text, HWND focusWindow, int communityId) {
    CSearchDialog* popup = CSearchDialog::Instance();
    const auto index = static_cast<size_t>(scope);
    // A negative scope turns into a huge size_t and is caught by the same upper bound.
    if (popup == nullptr || index >= sizeof kScopeSearches / sizeof kScopeSearches[0]) {
        return;
    }
    kScopeSearches[index](*popup, text, focusWindow, communityId);
}
