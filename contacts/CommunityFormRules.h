// The rules of the create, join and settings dialogs of communities and discussion groups, pure so
// that tests call them directly: the name a community gets, the limits of a new group, the checks of
// an application, and the texts of the application, invitation and refusal windows.
#pragma once

#include <string>

namespace community_forms {

constexpr size_t kMaxDiscGroups = 50;
constexpr size_t kMaxDiscGroupMembers = 200;
constexpr size_t kMaxNoticeChars = 80;
constexpr size_t kMaxNameChars = 30;

// The name as it is sent: control characters (C0, C1) and bidirectional overrides removed, blanks at
// both ends trimmed, at most kMaxNameChars characters. Mark-up stays text: every list escapes it.
std::wstring CleanName(const std::wstring& typed);
// The notice as it is sent: control characters other than line breaks removed, at most
// kMaxNoticeChars characters.
std::wstring CleanNotice(const std::wstring& typed);

// The refusal of a new discussion group, checked in this order; empty when it may be sent.
std::wstring DiscGroupRefusal(bool subjectEmpty, size_t groupsJoined, size_t members);

// A community number as typed: decimal digits only, not empty, and within 32 bits.
bool IsCommunityNumber(const std::wstring& text);
// The refusal of an application before it is sent; empty when it may be sent.
std::wstring ApplyRefusal(bool alreadyMember, int attribute, int communityCompany, int ownCompany);

// The company id of an account name: the text after its first at sign; the whole name without one.
std::wstring CompanyOfAccount(const std::wstring& account);
// "本组织内成员【" or "非本组织成员【", the applicant's real name, a space, the account, "】". An applicant
// the organisation lists (`colleague`) is one of its own whatever the account reads.
std::wstring ApplicantText(const std::wstring& realName, const std::wstring& account, int ownCompany,
                           bool colleague);
// "【" inviter ("(" account ")" when given) "】邀请你加入群【" community "】".
std::wstring InvitationText(const std::wstring& inviter, const std::wstring& inviterAccount,
                            const std::wstring& community);
// "【" responder ("(" account ")" when given) "】拒绝加入群【" community "】".
std::wstring RefusalText(const std::wstring& responder, const std::wstring& account,
                         const std::wstring& community);
// What an administrator's open application window says when another one answered first.
std::wstring HandledElsewhereText(const std::wstring& operatorName, bool agreed);

}  // namespace community_forms
