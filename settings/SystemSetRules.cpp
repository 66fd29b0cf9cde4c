/*
 * Converts between what the options window shows and what is stored or sent, keeping no state
 * between calls. For the profile, ProfileToSend compares the typed fields with the own records,
 * and UpdateOf then builds the complete request. The privacy pair translates list items both ways
 * and must stay in step, or an untouched list would look changed. PasswordProblem returns the
 * message to show, an empty text meaning that the change may go ahead.
 */
#include "settings/SystemSetRules.h"

#include "foundation/CommonHelper.h"
#include "foundation/TextConvert.h"

namespace {

// A missing text equals an empty typed one, while clearing a stored "x" is a change.
bool Differs(bool has, const std::string& stored, const std::string& typed) {
    return has ? stored != typed : !typed.empty();
}

}  // namespace

int SystemSetRules::IdleMinutesOf(const std::wstring& text) {
    int minutes = 0;
    size_t digits = 0;
    for (wchar_t c : text) {
        // Stops at the first other character, so "15 min" gives 15. The digit limit keeps the
        // result at 999999 or less, which cannot overflow an int: "1234567" gives 123456.
        if (c < L'0' || c > L'9' || digits == kMaxIdleDigits)
            break;
        minutes = minutes * 10 + (c - L'0');
        ++digits;
    }
    return minutes;
}

int SystemSetRules::IdleItemFor(int minutes, const std::vector<std::wstring>& items) {
    const std::wstring wanted = std::to_wstring(minutes);
    for (size_t i = 0; i < items.size(); ++i) {
        // The whole text must match: 5 finds "5" but not "05" or "5 min".
        if (items[i] == wanted)
            return static_cast<int>(i);
    }
    return kFallbackIdleItem;
}

void SystemSetRules::SplitAccount(const std::wstring& account, std::wstring& name, std::wstring& domain) {
    const size_t at = account.find(L'@');
    if (at == std::wstring::npos) {
        name.clear();
        domain.clear();
        return;
    }
    name = account.substr(0, at);
    // Starts at the first "@" and keeps it, so "a@b@c" splits into "a" and "@b@c".
    domain = account.substr(at);
}

int SystemSetRules::PrivacyItemOf(Msg::UserPrivateAttr privacy) {
    switch (privacy) {
        case Msg::attr_public:
            return 0;
        case Msg::attr_protected:
            return 1;
        default:
            return 2;
    }
}

Msg::UserPrivateAttr SystemSetRules::PrivacyOfItem(int item) {
    // Everything but items 0 and 1 becomes private, including -1 for no selection.
    return item == 0 ? Msg::attr_public : item == 1 ? Msg::attr_protected : Msg::attr_private;
}

bool SystemSetRules::ProfileChanged(const TypedProfile& typed, const Msg::UserInfo& own,
                                    const std::string& memberName, int memberSex) {
    return typed.realName != memberName || typed.sex != memberSex ||
           Differs(own.has_job(), own.job(), typed.job) ||
           Differs(own.has_worktel(), own.worktel(), typed.workTel) ||
           Differs(own.has_introduce(), own.introduce(), typed.introduce) ||
           Differs(own.has_eamil(), own.eamil(), typed.email) ||
           Differs(own.has_tel(), own.tel(), typed.tel) ||
           Differs(own.has_birthday(), own.birthday(), typed.birthday) ||
           Differs(own.has_worksign(), own.worksign(), typed.workSign);
}

bool SystemSetRules::ProfileToSend(const TypedProfile& typed, const Msg::UserInfo& own,
                                   const std::string& memberName, int memberSex) {
    const Msg::UserPrivateAttr stored = own.has_privateauth() ? own.privateauth() : Msg::attr_private;
    // ProfileChanged leaves privacy out, so it is compared here, with a missing value read as
    // private.
    return ProfileChanged(typed, own, memberName, memberSex) || typed.privacy != stored;
}

Msg::UpdateMemInfo SystemSetRules::UpdateOf(int memId, const TypedProfile& typed) {
    Msg::UpdateMemInfo info;
    info.set_memid(memId);
    info.set_realname(typed.realName);
    info.set_sex(typed.sex == 0 ? Msg::male : Msg::female);
    info.set_privateauth(typed.privacy);
    info.set_job(typed.job);
    info.set_worktel(typed.workTel);
    info.set_introduce(typed.introduce);
    info.set_eamil(typed.email);
    info.set_tel(typed.tel);
    info.set_birthday(typed.birthday);
    info.set_worksign(typed.workSign);
    return info;
}

std::wstring SystemSetRules::PasswordProblem(const std::wstring& oldPassword, const std::wstring& newPassword,
                                             const std::wstring& confirmation,
                                             const std::wstring& savedPassword, std::wstring* focus) {
    struct Empty {
        const std::wstring& text;
        const wchar_t* message;
        const wchar_t* box;
    };
    const Empty empties[] = {{oldPassword, L"请输入旧密码", L"edtOldPwd"},
                             {newPassword, L"请输入新密码", L"edtNewPwd"},
                             {confirmation, L"请输入确认密码", L"edtConfirmPwd"}};
    // Row order decides: with several boxes empty, the first one gives the message and the focus.
    for (const Empty& e : empties) {
        if (e.text.empty()) {
            if (focus != nullptr)
                *focus = e.box;
            return e.message;
        }
    }
    if (focus != nullptr)
        focus->clear();
    if (newPassword != confirmation)
        return L"确认密码输入不正确";
    // Checked after the confirmation, so a mistyped confirmation is reported first even when the
    // old password is wrong too.
    if (oldPassword != savedPassword)
        return L"旧密码不正确";
    std::string utf8;
    // The rules are checked on the UTF-8 form; a text that cannot be converted gets the same
    // message as an invalid one.
    if (!WideToUtf8(newPassword.c_str(), utf8) || !IsValidPassword(utf8))
        return L"密码长度为6-32个字符，且必需为大小写字母、数字或常见符号中的一种或多种组合。";
    return std::wstring();
}
