// The checks of the management centre's forms, kept plain so the tests call them directly: what a
// department or member form must hold before it is sent, whether a form changed, and whether a row may
// be moved or removed. Each check returns the text to show, empty when the input passes.
#pragma once

#include <optional>
#include <string>

class CManageFormRules {
public:
    // Names the server keeps, in characters; the edits stop there too, but pasted text must not pass.
    static constexpr size_t kMaxNameChars = 50;
    static constexpr size_t kMaxAccountChars = 29;
    static constexpr size_t kDepartmentDetailChars = 64;
    static constexpr size_t kMemberDetailChars = 128;

    static const wchar_t* const kNoDepartmentName;
    static const wchar_t* const kDepartmentNameTooLong;
    static const wchar_t* const kNoAccount;
    static const wchar_t* const kNoRealName;
    static const wchar_t* const kRealNameTooLong;
    static const wchar_t* const kNoPassword;
    static const wchar_t* const kBadAccount;
    static const wchar_t* const kBadPassword;
    static const wchar_t* const kAccountExists;
    static const wchar_t* const kNoAuthority;
    static const wchar_t* const kAlreadyThere;
    static const wchar_t* const kNotYourself;

    // A department name as typed: trimmed, not empty, not over the limit.
    static std::wstring DepartmentNameRefusal(const std::wstring& trimmedName);
    static std::wstring RealNameRefusal(const std::wstring& trimmedName);
    // The account before the company suffix: 1 to 29 characters, lower-case letters, digits, "-", "_".
    static bool IsValidAccount(const std::wstring& account);
    // 6 to 32 characters, letters, digits and ~!@#$%^&*()_+ only.
    static bool IsValidMemberPassword(const std::wstring& password);
    // The add-member form in the order its checks run; `exists` says whether the administrator's list
    // already holds the full account.
    static std::wstring NewMemberRefusal(const std::wstring& account, const std::wstring& realName,
                                         const std::wstring& password, bool exists,
                                         const std::wstring& fullAccount);
    // An optional text changed: absent became non-empty, present became empty, or both differ.
    static bool OptionalChanged(const std::optional<std::wstring>& stored, const std::wstring& typed);
    // The text of the refusal to remove the own member or a department holding it; empty otherwise.
    static std::wstring RemoveConfirmation(bool department, const std::wstring& rowText);
    // The full account: the account, "@" and the company id.
    static std::wstring FullAccount(const std::wstring& account, int companyId);
    // The UTF-8 text is wiped before its storage is given back: a password must not linger in freed memory.
    static void Wipe(std::string& text);
    static void Wipe(std::wstring& text);
};
