// The add-contact dialog's checks before it sends anything: the account as the server is to get it,
// and whether the chosen group still has room. Pure, so every case is tried without a window.
#pragma once

#include <string>

class AddContactRules {
public:
    static constexpr size_t kMaxGroupMembers = 200;
    static constexpr size_t kMaxNoteChars = 128;

    // What stops an add, or kNone with the account to send.
    enum class Refusal { kNone, kNoAccount, kNoGroup, kGroupFull, kNoInternalContact, kNoContact };

    // The account of a colleague: without an at sign after its first character the own company is
    // appended; with one, the text after the first at sign must be the own company id.
    static Refusal InternalAccount(const std::string& typed, int ownCompanyId, std::string& account);
    // The account of someone of another company: it has to name the company after an at sign.
    static Refusal ExternalAccount(const std::string& typed, std::string& account);
    // The account, the group and its size in order, as the dialog reports them.
    static Refusal Check(const std::string& typed, bool internal, int groupId, size_t groupMembers,
                         int ownCompanyId, std::string& account);
    static const wchar_t* Message(Refusal refusal);
};
