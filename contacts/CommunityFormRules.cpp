/*
 * Turns typed text and plain counts into either the text to send or a refusal message, keeping no
 * state between calls. The two cleaners filter character by character and cut to length last, so
 * removed characters do not use up the limit. The refusal functions return at the first rule that
 * fails, which makes the order of their checks decide the message shown. The remaining functions
 * put window texts together from their arguments exactly as given.
 */
#include "contacts/CommunityFormRules.h"

#include <cwctype>

namespace community_forms {

namespace {

// The first range includes tab, carriage return and line feed, so a caller that wants line breaks
// has to exempt them itself, as CleanNotice does.
bool IsControl(wchar_t ch) {
    return ch < 0x20 || (ch >= 0x7f && ch <= 0x9f);
}

// Covers embeddings, overrides, isolates and the two direction marks: invisible characters that
// can make the text around them display in another order than it is stored.
bool IsBidiOverride(wchar_t ch) {
    return (ch >= 0x202a && ch <= 0x202e) || (ch >= 0x2066 && ch <= 0x2069) || ch == 0x200e || ch == 0x200f;
}

}  // namespace

std::wstring CleanName(const std::wstring& typed) {
    std::wstring name;
    for (wchar_t ch : typed) {
        if (!IsControl(ch) && !IsBidiOverride(ch)) {
            name += ch;
        }
    }
    // Trims ordinary and ideographic spaces. The filter ran first, so a blank that stood behind a
    // leading tab is at the front by now and goes too.
    const size_t first = name.find_first_not_of(L" \u3000");
    if (first == std::wstring::npos) {
        return std::wstring();
    }
    // A non-blank character exists here, so the backward search finds one. Both positions are
    // inclusive, hence the + 1: two blanks, "ab" and a blank give first 2, last 3 and length 2.
    name = name.substr(first, name.find_last_not_of(L" \u3000") - first + 1);
    return name.size() > kMaxNameChars ? name.substr(0, kMaxNameChars) : name;
}

std::wstring CleanNotice(const std::wstring& typed) {
    std::wstring notice;
    for (wchar_t ch : typed) {
        // Carriage return and line feed are kept as two characters, so a CR LF break takes two of
        // the 80 places.
        if ((!IsControl(ch) || ch == L'\n' || ch == L'\r') && !IsBidiOverride(ch)) {
            notice += ch;
        }
    }
    return notice.size() > kMaxNoticeChars ? notice.substr(0, kMaxNoticeChars) : notice;
}

std::wstring DiscGroupRefusal(bool subjectEmpty, size_t groupsJoined, size_t members) {
    if (subjectEmpty) {
        return L"请输入主题";
    }
    if (groupsJoined > kMaxDiscGroups) {
        return L"你加入的讨论组太多，不能再创建讨论。";
    }
    if (members < 2) {
        return L"请选择讨论组成员";
    }
    if (members > kMaxDiscGroupMembers) {
        return L"讨论组成员不能多于200人";
    }
    return std::wstring();
}

bool IsCommunityNumber(const std::wstring& text) {
    // Ten digits is the length of 2147483647. The largest text let through, 9999999999, fits the
    // 64-bit value, so the loop cannot overflow; leading zeros count towards the ten.
    constexpr size_t kMaxDigits = 10;
    if (text.empty() || text.size() > kMaxDigits) {
        return false;
    }
    unsigned long long value = 0;
    for (wchar_t ch : text) {
        if (ch < L'0' || ch > L'9') {
            return false;
        }
        value = value * 10 + static_cast<unsigned>(ch - L'0');
    }
    // The bound is that of a signed 32-bit int: 2147483647 passes, 2147483648 does not.
    return value <= 0x7fffffffULL;
}

std::wstring ApplyRefusal(bool alreadyMember, int attribute, int communityCompany, int ownCompany) {
    if (alreadyMember) {
        return L"您已经是该群的成员了，不能重复添加";
    }
    // Only attributes 0 and 1 tie a community to its own company; with any other value the two
    // company ids are not compared.
    if ((attribute == 0 || attribute == 1) && communityCompany != ownCompany) {
        return L"该群为非对外公开群，仅组织内成员可以申请加入。";
    }
    return std::wstring();
}

std::wstring CompanyOfAccount(const std::wstring& account) {
    const size_t at = account.find(L'@');
    return at == std::wstring::npos ? account : account.substr(at + 1);
}

std::wstring ApplicantText(const std::wstring& realName, const std::wstring& account, int ownCompany,
                           bool colleague) {
    // The company is compared as text against the plain decimal form: for company 12 the account
    // "li@12" matches, "li@012" does not.
    const bool own = colleague || CompanyOfAccount(account) == std::to_wstring(ownCompany);
    return std::wstring(own ? L"本组织内成员【" : L"非本组织成员【") + realName + L" " + account + L"】";
}

std::wstring InvitationText(const std::wstring& inviter, const std::wstring& inviterAccount,
                            const std::wstring& community) {
    return L"【" + inviter + (inviterAccount.empty() ? std::wstring() : L"(" + inviterAccount + L")") +
           L"】邀请你加入群【" + community + L"】";
}

std::wstring RefusalText(const std::wstring& responder, const std::wstring& account,
                         const std::wstring& community) {
    return L"【" + responder + (account.empty() ? std::wstring() : L"(" + account + L")") +
           L"】拒绝加入群【" + community + L"】";
}

std::wstring HandledElsewhereText(const std::wstring& operatorName, bool agreed) {
    return operatorName + (agreed ? L"已经同意该成员加群" : L"已经拒绝该成员加群");
}

}  // namespace community_forms
