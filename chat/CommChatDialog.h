// The conversation window of one community: the shared group window with the community's member list
// and roles (creator, administrators, members), silencing everybody, the notice, the member search,
// inviting, leaving or dismissing, and removing a member.
#pragma once

#include "chat/CGroupChatBase.h"

class CCommMemberList;

class CommChatDialog : public CGroupChatBase {
public:
    static constexpr const wchar_t* kClassName = L"CommChatDialog";
    static constexpr const wchar_t* kSkinFile = L"commchatbox.xml";

    CommChatDialog(int communityId, CSessionData& session, COperatorApp& sender);

    // The community's name, notice, members, counts, roles and silence, from the session data.
    void LoadCommunityInfo();
    void InviteMembers();
    void LeaveOrDismiss();
    void ToggleSilenced();
    void ConfirmRemoveMember(int memId);
    // While the user may not speak, the input box gives way to "silencedtip".
    void SetInputSilenced(bool silenced);

protected:
    LPCTSTR GetWindowClassName() const override { return kClassName; }
    DuiLib::CDuiString GetSkinFile() override { return kSkinFile; }
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    const wchar_t* TitleLabelName() const override { return L"commname"; }
    const wchar_t* MemberListName() const override { return L"commember"; }
    void LoadInfo() override { LoadCommunityInfo(); }
    bool OnGroupClick(DuiLib::TNotifyUI& msg) override;
    bool OnGroupNotify(DuiLib::TNotifyUI& msg) override;
    void OnGroupMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void Unregister() override;
    void ShowMemberMenu(int memId, POINT screenPoint) override;

private:
    void OnSilencedChanged(int state);
    void OnMembersChanged(int joinedId);
    void OnMemberStateChanged(int memId);
    void OnInfoChanged();
    void ShowNameAndNotice();
    void ShowSilenceOption();
    void ShowMemberSearch(bool on);
    CCommMemberList* Members() const;
};
