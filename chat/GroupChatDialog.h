// The conversation window of one discussion group: the shared group window with the group's member
// list (the initiator marked), inviting up to the group's 200 members, leaving and removing a member.
#pragma once

#include "chat/CGroupChatBase.h"

class CMemberList;

class GroupChatDialog : public CGroupChatBase {
public:
    static constexpr const wchar_t* kClassName = L"GroupChatDialog";
    static constexpr const wchar_t* kSkinFile = L"groupchatbox.xml";

    GroupChatDialog(int groupId, CSessionData& session, COperatorApp& sender);

    void LoadGroupInfo();
    void InviteMembers();
    void ConfirmLeave();
    void ConfirmRemoveMember(int memId);

protected:
    LPCTSTR GetWindowClassName() const override { return kClassName; }
    DuiLib::CDuiString GetSkinFile() override { return kSkinFile; }
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    const wchar_t* TitleLabelName() const override { return L"groupname"; }
    const wchar_t* MemberListName() const override { return L"groupmember"; }
    void LoadInfo() override { LoadGroupInfo(); }
    bool OnGroupClick(DuiLib::TNotifyUI& msg) override;
    void OnGroupMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void Unregister() override;
    void ShowMemberMenu(int memId, POINT screenPoint) override;

private:
    void OnMembersChanged(int joinedId);
    void OnMemberStateChanged(int memId);
    CMemberList* Members() const;
};
