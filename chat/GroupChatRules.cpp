/*
 * Works out roles, texts and invitation limits from its arguments alone, so results depend on no
 * window or session state.
 */
#include "chat/GroupChatRules.h"

#include "core/session/CCommunityData.h"

// The creator is tested first, so a creator who is also in AdminIds still gets kCreator.
GroupChatRules::Role GroupChatRules::RoleOf(const CCommunityData& community, int memId) {
    if (community.CreateId == memId) {
        return Role::kCreator;
    }
    return community.AdminIds.count(memId) != 0 ? Role::kAdmin : Role::kMember;
}

std::wstring GroupChatRules::CommunityTitle(const std::wstring& name, int cid) {
    return name + L"【" + std::to_wstring(cid) + L"】";
}

std::wstring GroupChatRules::MemberLine(int online, int total) {
    return L"成员列表(" + std::to_wstring(online) + L"/" + std::to_wstring(total) + L")";
}

// Chosen {3, 7, 9} with members {7, 8} gives {3, 9}; an empty result means nobody is left to
// invite.
std::set<int> GroupChatRules::NewInvitees(const std::set<int>& chosen, const std::set<int>& members) {
    std::set<int> fresh;
    for (int id : chosen) {
        if (members.count(id) == 0) {
            fresh.insert(id);
        }
    }
    return fresh;
}

// The limit is inclusive: 1 + 199 fits, 2 + 199 does not.
bool GroupChatRules::DiscGroupInviteFits(size_t newPeople, size_t currentMembers) {
    return newPeople + currentMembers <= static_cast<size_t>(kMaxDiscGroupMembers);
}

std::wstring GroupChatRules::RemoveQuestion(const std::wstring& name) {
    return L"您确定要移除“" + name + L"”吗？";
}
