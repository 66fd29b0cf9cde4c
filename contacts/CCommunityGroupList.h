// The lists of the user's communities ("CommunityList") and discussion groups ("GroupList"): one
// show-html row per group, tagged with the group's id.
#pragma once

#include <string>

#include "foundation/CInertialListUI.h"

class CCommunityGroupList : public CInertialListUI {
public:
    static constexpr int kRowHeight = 28;
    static constexpr int kIndent = 8;

    explicit CCommunityGroupList(DuiLib::CPaintManagerUI* manager);

    bool AddItem(bool community, const std::wstring& name, int id, int index);
    // The main window's rebuild from the session data: communities or discussion groups in list order.
    void Rebuild(bool communities);
    // Selects, without focus, the first row of the id; false when there is none.
    bool SelectById(int id);

    bool Add(DuiLib::CControlUI* control) override;
    bool AddAt(DuiLib::CControlUI* control, int index) override;
    bool Remove(DuiLib::CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

private:
    DuiLib::CPaintManagerUI* m_manager;
};
