/*
 * Builds and refreshes the rows of a community's member list. AddMember gets the picture and name
 * from DescribePerson, builds a row, fills it through SetPerson, adds the role mark and hands it
 * to InsertRow; UpdateMember finds the row again and reuses SetPerson. The role mark depends on
 * m_communityId, so SetCommunityId has to come before AddMember.
 */
#include "contacts/CCommMemberList.h"

#include "core/session/CSessionData.h"
#include "foundation/ShowHtmlEscape.h"
#include "organisation/COrgRowTemplate.h"

using namespace DuiLib;

namespace {

void SetPerson(CControlUI* row, int memId, const std::wstring& picture, const std::wstring& realName) {
    if (CControlUI* name = COrgRowTemplate::Part(row, L"memname")) {
        name->SetText(EscapeShowHtml(realName).c_str());
    }
    if (CControlUI* head = COrgRowTemplate::Part(row, L"memhead")) {
        head->SetBkImage(picture.c_str());
        // The head picture carries the member's id, so the control alone tells whose it is.
        head->SetTag(static_cast<UINT_PTR>(memId));
    }
}

}  // namespace

CCommMemberList::CCommMemberList(CPaintManagerUI* manager) : CMemberList(manager) {}

bool CCommMemberList::AddMember(int memId, int index) {
    std::wstring picture;
    std::wstring realName;
    // Checked before the row is built, so an unknown person leaves nothing to free.
    if (!DescribePerson(memId, picture, realName)) {
        return false;
    }
    CListContainerElementUI* row = BuildRow(kRowTemplate);
    if (row == nullptr) {
        return false;
    }
    SetPerson(row, memId, picture, realName);
    // An unknown community is not an error here: the row is still inserted, only without a mark.
    const CCommunityData* community = CSessionData::Instance().FindCommunity(m_communityId);
    if (CControlUI* flag = COrgRowTemplate::Part(row, L"memflag"); flag != nullptr && community != nullptr) {
        // The creator's mark wins when the creator is also listed as an administrator.
        if (community->CreateId == memId) {
            flag->SetBkImage(kCreatorIcon);
            flag->SetToolTip(L"创建者");
        } else if (community->AdminIds.count(memId) != 0) {
            flag->SetBkImage(kAdminIcon);
            flag->SetToolTip(L"管理员");
        }
    }
    return InsertRow(row, memId, index);
}

void CCommMemberList::UpdateMember(int memId) {
    CControlUI* row = FindRow(this, memId);
    std::wstring picture;
    std::wstring realName;
    // Only the name and picture are refreshed; the role mark stays as AddMember set it.
    if (row != nullptr && DescribePerson(memId, picture, realName)) {
        SetPerson(row, memId, picture, realName);
    }
}

void CCommMemberList::SelectMember(int memId) {
    if (CControlUI* row = FindRow(this, memId)) {
        SelectItem(GetItemIndex(row), true);
    }
}
