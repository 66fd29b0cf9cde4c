/*
 * Decides whether a typed account can be added to a contact group and builds the account text to
 * send. Check tests the form's inputs first, then hands over to the internal or external rule, and
 * the first failure is the one returned. The output account is written only together with kNone.
 */
#include "contacts/AddContactRules.h"

AddContactRules::Refusal AddContactRules::InternalAccount(const std::string& typed, int ownCompanyId,
                                                          std::string& account) {
    const std::string company = std::to_string(ownCompanyId);
    const size_t at = typed.find('@');
    // An at sign as the first character names no account before it, so it counts as none.
    if (at == std::string::npos || at == 0) {
        account = typed + "@" + company;
        return Refusal::kNone;
    }
    // With company 12, "li@12" passes unchanged, while "li@", "li@7" and "li@12@7" are refused,
    // because everything after the first at sign is compared.
    if (typed.compare(at + 1, std::string::npos, company) != 0)
        return Refusal::kNoInternalContact;
    account = typed;
    return Refusal::kNone;
}

AddContactRules::Refusal AddContactRules::ExternalAccount(const std::string& typed, std::string& account) {
    const size_t at = typed.find('@');
    if (at == std::string::npos || at == 0)
        return Refusal::kNoContact;
    account = typed;
    return Refusal::kNone;
}

AddContactRules::Refusal AddContactRules::Check(const std::string& typed, bool internal, int groupId,
                                                size_t groupMembers, int ownCompanyId, std::string& account) {
    if (typed.empty())
        return Refusal::kNoAccount;
    if (groupId <= 0)
        return Refusal::kNoGroup;
    // A group of 199 still takes one more member; at 200 it is full.
    if (groupMembers >= kMaxGroupMembers)
        return Refusal::kGroupFull;
    return internal ? InternalAccount(typed, ownCompanyId, account) : ExternalAccount(typed, account);
}

const wchar_t* AddContactRules::Message(Refusal refusal) {
    switch (refusal) {
        case Refusal::kNoAccount:
            return L"请输入联系人账号";
        case Refusal::kNoGroup:
            return L"请选择要存放联系人的组";
        case Refusal::kGroupFull:
            return L"您选择存放联系人的组已满员，请换其它组存放";
        case Refusal::kNoInternalContact:
            return L"该内部联系人不存在";
        case Refusal::kNoContact:
            return L"该联系人不存在";
        case Refusal::kNone:
            // kNone leaves the switch and gets the empty text, so the result is never null.
            break;
    }
    return L"";
}
