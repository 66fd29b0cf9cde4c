// The member-choice page of the people picker and the create-community and create-group dialogs: the
// organisation and contact check-box trees, the list of what is chosen and the two search boxes.
// The window that shows it hands over its notifications and messages; the page answers those it
// handles. UI thread only.
#pragma once

#include <UIlib.h>

#include <set>
#include <string>
#include <vector>

#include "contacts/MemberChoiceRules.h"

class CCheckRowList;
class CRowList;
class COrgDepData;

class CMemberChoicePage {
public:
    // Which trees the page offers; the company's tree by default, or one department's.
    struct Trees {
        bool organisation = true;
        bool contacts = true;
        const COrgDepData* top = nullptr;
    };

    CMemberChoicePage() = default;

    // After the window's skin is up: looks the page's controls up and fills the trees.
    void Init(DuiLib::CPaintManagerUI& manager, HWND window, const Trees& trees);

    // The window's notification; true when the page took it.
    bool Notify(DuiLib::TNotifyUI& msg);
    // Messages 161, 1143, 1225 and 1226; the default processing still runs after them.
    void HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);

    // The chosen rows in order, and the people they mean.
    std::vector<member_choice::Entry> Entries() const;
    void Expand(std::set<int>& inside, std::set<int>& outside) const;
    // The names of the chosen rows, each followed by ",".
    std::wstring NamesText() const;

    // Checks the colleagues and the outside contacts as clicks on their boxes do (an opener's
    // preselection), in one walk of each tree.
    void Preselect(const std::set<int>& ids);
    CCheckRowList* OrganisationTree() const { return m_org; }
    CCheckRowList* ContactTree() const { return m_contacts; }

private:
    struct SearchBox {
        const wchar_t* edit;
        const wchar_t* tip;
        const wchar_t* searchButton;
        const wchar_t* closeButton;
        const wchar_t* tipText;
        bool contacts;
    };
    static const SearchBox kBoxes[2];

    CCheckRowList* CurrentTree() const;
    void RebuildChosen();
    void RemoveChosen(bool all);
    void Uncheck(int id, int nodeKind);
    const SearchBox* BoxOf(DuiLib::CControlUI* control, bool byTip, bool byClose) const;
    void OpenBox(const SearchBox& box);
    void CloseBox(const SearchBox& box);
    void OpenSearch(const SearchBox& box, const std::wstring& text);
    DuiLib::CControlUI* Find(const wchar_t* name) const;

    DuiLib::CPaintManagerUI* m_manager = nullptr;
    HWND m_window = nullptr;
    CCheckRowList* m_org = nullptr;
    CCheckRowList* m_contacts = nullptr;
    CRowList* m_chosen = nullptr;
    DuiLib::CTabLayoutUI* m_switch = nullptr;
    bool m_pendingCheck = false;
};
