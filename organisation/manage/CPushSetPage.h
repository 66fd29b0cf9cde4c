// Page 4 of the management centre ("PushSet.xml"): the members who receive the company's pushed
// inquiries (at most 20, chosen with the people picker), whether in turns or all of them, which
// buyers and which models. The chosen members are this page's set; the stored settings are the
// session's. UI thread only.
#pragma once

#include <set>

#include "duilib/UIManager.h"

class IManagePageHost;

class CPushSetPage {
public:
    explicit CPushSetPage(IManagePageHost& host) : m_host(host) {}

    // Fills the page from the stored settings. Settings that name members replace the chosen set
    // (a refill never keeps members the server no longer holds); settings without members leave the
    // set and select in turns, all buyers and all models.
    void Fill();
    // A click on one of the page's buttons; false for other controls.
    bool OnClick(const DuiLib::CDuiString& name);
    // The answer to a save (2049), the centre's own or another administrator's.
    void OnSaved(bool success);

    const std::set<int>& Members() const { return m_members; }

private:
    void ChooseMembers();
    void Save();
    void ShowNames();
    void Select(const wchar_t* option);
    bool IsSelected(const wchar_t* option);

    IManagePageHost& m_host;
    std::set<int> m_members;
};
