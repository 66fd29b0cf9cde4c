// The member list of a community chat window: rows from "CommMemberListItem.xml" with the member's
// real name, presence picture and role mark (creator or administrator). Sorting and the selected
// member are the discussion-group list's. UI thread only.
#pragma once

#include "contacts/CMemberList.h"

class CCommMemberList : public CMemberList {
public:
    static constexpr const wchar_t* kRowTemplate = L"CommMemberListItem.xml";
    static constexpr const wchar_t* kAdminIcon = L"admin_icon.png";
    static constexpr const wchar_t* kCreatorIcon = L"creater_icon.png";

    explicit CCommMemberList(DuiLib::CPaintManagerUI* manager);

    // The community the rows belong to; set whenever the list is filled.
    void SetCommunityId(int cid) { m_communityId = cid; }
    int CommunityId() const { return m_communityId; }

    // A row for the member at the index, with the role the community gives the member; false (and no
    // row) for a person neither list knows.
    bool AddMember(int memId, int index);
    // The member's row gets the current picture and real name.
    void UpdateMember(int memId);
    // The first row of the member is selected.
    void SelectMember(int memId);

private:
    int m_communityId = 0;
};
