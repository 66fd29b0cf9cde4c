// The rules of the options window that need no window: the idle-time list, the account's two halves,
// the privacy items, whether the profile changed and the request that carries it, and the checks of
// the own password change.
#pragma once

#include <string>
#include <vector>

#include "Msg.pb.h"

// The my-information page's fields as typed, in UTF-8.
struct TypedProfile {
    std::string realName;
    int sex = 0;  // 0 male, 1 female
    std::string job;
    std::string workTel;
    std::string introduce;
    std::string email;
    std::string tel;
    std::string birthday;
    std::string workSign;
    Msg::UserPrivateAttr privacy = Msg::attr_public;
};

class SystemSetRules {
public:
    // The idle-time list opens on this item when none shows the configured minutes.
    static constexpr int kFallbackIdleItem = 5;
    // Idle minutes longer than this many digits are no number a person means.
    static constexpr size_t kMaxIdleDigits = 6;
    static constexpr const wchar_t* kEmptyNameText = L"真实姓名不能为空！";
    static constexpr const wchar_t* kNoticeCaption = L"提示";

    // The minutes a text of the idle-time list starts with; 0 when it does not start with a digit.
    static int IdleMinutesOf(const std::wstring& text);
    // The item whose text is the minutes in decimal; kFallbackIdleItem when none is.
    static int IdleItemFor(int minutes, const std::vector<std::wstring>& items);
    // "name@company": "name" and "@company"; a name without "@" gives two empty texts.
    static void SplitAccount(const std::wstring& account, std::wstring& name, std::wstring& domain);
    static int PrivacyItemOf(Msg::UserPrivateAttr privacy);
    static Msg::UserPrivateAttr PrivacyOfItem(int item);

    // Whether the typed name, sex or any text differs from the own records; a text the user info lacks
    // counts as changed only when something was typed.
    static bool ProfileChanged(const TypedProfile& typed, const Msg::UserInfo& own,
                               const std::string& memberName, int memberSex);
    // Whether the request is sent: a change, or another privacy.
    static bool ProfileToSend(const TypedProfile& typed, const Msg::UserInfo& own,
                              const std::string& memberName, int memberSex);
    // Every field, emptied ones too, so the server holds what the page shows.
    static Msg::UpdateMemInfo UpdateOf(int memId, const TypedProfile& typed);

    // The own password change's checks in order; empty when all pass. `focus` names the box to focus
    // for the first three (empty otherwise).
    static std::wstring PasswordProblem(const std::wstring& oldPassword, const std::wstring& newPassword,
                                        const std::wstring& confirmation, const std::wstring& savedPassword,
                                        std::wstring* focus);
};
