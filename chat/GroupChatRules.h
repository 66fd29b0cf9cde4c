// The pure rules of the community and discussion-group windows: roles, titles, the member count line
// and who an invitation still has to reach.
#pragma once

#include <set>
#include <string>

class CCommunityData;

class GroupChatRules {
public:
    // Conversation kinds of the history and the chat types on the wire.
    static constexpr int kCommunityKind = 1;
    static constexpr int kDiscGroupKind = 2;
    static constexpr int kCommunityChatType = 3;
    static constexpr int kDiscGroupChatType = 2;
    // The history window's pick kinds ("btnChatMgn").
    static constexpr int kCommunityPickKind = 4;
    static constexpr int kDiscGroupPickKind = 5;
    static constexpr int kMaxDiscGroupMembers = 200;
    static constexpr int kCommunityRightPartWidthPx = 178;

    enum class Role { kCreator, kAdmin, kMember };
    static Role RoleOf(const CCommunityData& community, int memId);

    // "%s【%d】": the community's name and number.
    static std::wstring CommunityTitle(const std::wstring& name, int cid);
    // "成员列表(%d/%d)": on-line and known members.
    static std::wstring MemberLine(int online, int total);
    // The chosen people who are not members yet.
    static std::set<int> NewInvitees(const std::set<int>& chosen, const std::set<int>& members);
    // A discussion group takes the new people only while it stays within its 200 members.
    static bool DiscGroupInviteFits(size_t newPeople, size_t currentMembers);

    static constexpr const wchar_t* kJoinedCommunitySuffix = L" 加入该群";
    static constexpr const wchar_t* kJoinedDiscGroupSuffix = L" 加入该讨论组";
    static constexpr const wchar_t* kSilencedOnNotice = L"管理员已开启全员禁言";
    static constexpr const wchar_t* kSilencedOffNotice = L"管理员已取消全员禁言";
    static constexpr const wchar_t* kDismissQuestion = L"您确定要解散该群？";
    static constexpr const wchar_t* kLeaveCommunityQuestion = L"您确定要离开该群？";
    static constexpr const wchar_t* kLeaveDiscGroupQuestion = L"您确定要离开该讨论组？";
    static constexpr const wchar_t* kSilenceQuestion = L"您确定要开启全员禁言吗？";
    static constexpr const wchar_t* kUnsilenceQuestion = L"您确定要取消全员禁言吗？";
    static constexpr const wchar_t* kTooManyAdminsText = L"最多能设置5名管理员";
    static constexpr const wchar_t* kDiscGroupFullText = L"对不起，讨论组最多容纳200人";
    static constexpr const wchar_t* kPickerTitle = L"选择联系人";
    static constexpr const wchar_t* kMemberSearchPrompt = L"查找群成员(支持简拼)";
    // "您确定要移除“name”吗？"
    static std::wstring RemoveQuestion(const std::wstring& name);
};
