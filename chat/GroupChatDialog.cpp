/*
 * Keeps the window of one discussion group in step with the session data and turns its buttons
 * into requests to the sender. The base window calls in through the overrides; program messages
 * reach OnGroupMessage, which picks the handler. The handlers look the group up again by GroupId()
 * instead of keeping a pointer, and do nothing once it is gone. Inviting, leaving and removing
 * only send a request: the rows change later, when kDiscGroupMembersChanged leads to
 * LoadGroupInfo.
 */
#include "chat/GroupChatDialog.h"

#include "chat/GroupChatRules.h"
#include "contacts/CMemberList.h"
#include "core/interfaces/IPeoplePicker.h"
#include "core/session/CSessionData.h"
#include "core/wire/COperatorApp.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/CWindowRegistry.h"
#include "foundation/menus/CGroupManageMenu.h"

GroupChatDialog::GroupChatDialog(int groupId, CSessionData& session, COperatorApp& sender)
    : CGroupChatBase(groupId, GroupChatRules::kDiscGroupKind, GroupChatRules::kDiscGroupChatType, session, sender) {}

// Returning null leaves other class names to the caller. Members() depends on the type made here.
DuiLib::CControlUI* GroupChatDialog::CreateControl(LPCTSTR pstrClass) {
    if (pstrClass != nullptr && std::wcscmp(pstrClass, L"MemberListUI") == 0) {
        return new CMemberList(&m_PaintManager);
    }
    return nullptr;
}

// The cast is unchecked: it holds only while the skin gives the control named by MemberListName()
// the class "MemberListUI".
CMemberList* GroupChatDialog::Members() const {
    return static_cast<CMemberList*>(MemberList());
}

void GroupChatDialog::Unregister() {
    CWindowRegistry::Instance().RemoveGroupChatDialog(GroupId());
}

// Rebuilds the rows from nothing. The checks come before RemoveAll, so a missing group leaves the
// old rows standing.
void GroupChatDialog::LoadGroupInfo() {
    const CDiscGroupData* group = Session().FindDiscGroup(GroupId());
    CMemberList* list = Members();
    if (group == nullptr || list == nullptr) {
        return;
    }
    list->RemoveAll();
    ShowTitle(group->GetName(), group->GetName());
    int index = 0;
    for (int memId : group->MemberIds) {
        // The index moves on only when the list took the member, so rows have no gaps: if the
        // second of three is refused, the third gets index 1.
        if (list->AddMember(memId, index, memId == group->CreateId)) {
            ++index;
        }
    }
    int total = 0;
    int online = 0;
    Session().CountDiscGroupMembers(group->DId, &total, &online);
    ShowMemberLine(online, total);
}

// The order matters: the reload puts rows in MemberIds order, so sorting comes last. A joinedId of
// 0 or less reloads without a notice, as does a person without a known name.
void GroupChatDialog::OnMembersChanged(int joinedId) {
    LoadGroupInfo();
    if (joinedId > 0) {
        const std::wstring name = RealNameOf(joinedId);
        if (!name.empty()) {
            AppendNotice(name + GroupChatRules::kJoinedDiscGroupSuffix);
        }
    }
    SortMembers();
}

// Refreshes the counts and one icon without rebuilding the rows. The message may concern a person
// outside this group, hence the membership test.
void GroupChatDialog::OnMemberStateChanged(int memId) {
    const CDiscGroupData* group = Session().FindDiscGroup(GroupId());
    if (group == nullptr || group->MemberIds.count(memId) == 0 || Members() == nullptr) {
        return;
    }
    int total = 0;
    int online = 0;
    Session().CountDiscGroupMembers(group->DId, &total, &online);
    ShowMemberLine(online, total);
    Members()->UpdateMemberIcon(memId);
    SortMembers();
}

void GroupChatDialog::OnGroupMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // Holds only for messages whose wParam is a group id. For kMemberChanged it is a person's id,
    // so that case leaves this flag alone.
    const bool mine = static_cast<int>(wParam) == GroupId();
    switch (uMsg) {
        case ProgramMessage::kRemoveGroupMember:
            if (mine) {
                ConfirmRemoveMember(static_cast<int>(lParam));
            }
            break;
        case ProgramMessage::kMemberChanged:
            OnMemberStateChanged(static_cast<int>(wParam));
            break;
        case ProgramMessage::kDiscGroupMembersChanged:
            if (mine) {
                OnMembersChanged(static_cast<int>(lParam));
            }
            break;
        case ProgramMessage::kDiscGroupGone:
            if (mine) {
                CloseWindow();
            }
            break;
        default:
            break;
    }
}

bool GroupChatDialog::OnGroupClick(DuiLib::TNotifyUI& msg) {
    const DuiLib::CDuiString& name = msg.pSender->GetName();
    if (name == L"btn_invitegroup") {
        InviteMembers();
    } else if (name == L"btn_leavegroup") {
        ConfirmLeave();
    } else {
        return false;
    }
    return true;
}

void GroupChatDialog::ShowMemberMenu(int memId, POINT screenPoint) {
    (new CGroupManageMenu(GroupId(), memId))->Show(this, screenPoint.x, screenPoint.y);
}

void GroupChatDialog::InviteMembers() {
    IPeoplePicker* picker = IPeoplePicker::Installed();
    if (picker == nullptr || Session().FindDiscGroup(GroupId()) == nullptr) {
        return;
    }
    std::set<int> members;
    std::set<int> outsiders;
    if (picker->ChoosePeople(m_hWnd, OwnObserver(), GroupChatRules::kPickerTitle, members, outsiders) != 1) {
        return;
    }
    // The group is looked up again because it may have changed or gone while the picker was open.
    const CDiscGroupData* group = Session().FindDiscGroup(GroupId());
    if (group == nullptr) {
        return;
    }
    members.insert(outsiders.begin(), outsiders.end());
    const std::set<int> fresh = GroupChatRules::NewInvitees(members, group->MemberIds);
    if (fresh.empty()) {
        return;
    }
    // Only new people are counted, so choosing existing members takes no places. With 198 members,
    // 2 new people fit; with 3 the whole invitation is dropped, not cut down.
    if (!GroupChatRules::DiscGroupInviteFits(fresh.size(), group->MemberIds.size())) {
        ShowMessageBox(m_hWnd, kNoticeBox, GroupChatRules::kDiscGroupFullText, kNoticeCaption);
        return;
    }
    Sender().SendInviteJoinDiscGroup(fresh, GroupId());
}

void GroupChatDialog::ConfirmLeave() {
    if (ShowMessageBox(m_hWnd, kConfirmBox, GroupChatRules::kLeaveDiscGroupQuestion, kNoticeCaption) ==
        CMessageBoxEx::kResultOk) {
        Sender().SendLeaveDiscGroup(GroupId());
    }
}

// Without a known name there is nobody to show in the question, so nothing is asked or sent.
void GroupChatDialog::ConfirmRemoveMember(int memId) {
    const std::wstring name = RealNameOf(memId);
    if (name.empty()) {
        return;
    }
    if (ShowMessageBox(m_hWnd, kConfirmBox, GroupChatRules::RemoveQuestion(name).c_str(), kNoticeCaption) ==
        CMessageBoxEx::kResultOk) {
        Sender().SendKickGroupNotify(GroupId(), memId);
    }
}
