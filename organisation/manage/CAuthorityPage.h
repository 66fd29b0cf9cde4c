// The management centre's authorities page ("AuthoSet.xml"): the list of the company's authorities,
// the rights of the chosen one as labels or, in edit mode, as check boxes, and the add, save and
// delete actions. It works on the centre's controls and sends through the centre's request list, so
// the centre's loading mark covers its requests too.
#pragma once

#include <functional>

#include "organisation/manage/CManagePageHost.h"

class CAuthRecord;

class CAuthorityPage {
public:
    // openAddDialog opens the new-authority dialog modally as the centre's child.
    CAuthorityPage(CManagePageHost host, std::function<void()> openAddDialog)
        : m_host(std::move(host)), m_openAddDialog(std::move(openAddDialog)) {}

    // Refills "authlist" (the centre fills its member form's authority box itself), keeping the chosen
    // authority chosen while it exists.
    void Fill();
    // True when the notification was the page's.
    bool Notify(DuiLib::TNotifyUI& msg);
    // The answers 2034 to 2036.
    void OnAnswer(UINT message, WPARAM wParam, LPARAM lParam);

    void LeaveEdit();
    void ShowRights(int authId);
    void Edit();
    void Save();
    void Delete();

private:
    DuiLib::CControlUI* Find(const wchar_t* name) { return m_host.manager.FindControl(name); }
    DuiLib::CListUI* List();
    // The authority of the chosen row, null without one.
    const CAuthRecord* Selected();
    void Tell(const wchar_t* text);
    bool Editing();

    CManagePageHost m_host;
    std::function<void()> m_openAddDialog;
    bool m_filling = false;  // the refill's own selection is no choice of the administrator's
};
