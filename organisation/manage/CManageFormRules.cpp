/*
 * Checks department names, member names, accounts and passwords, and builds the wording for
 * refusals and removal. A refusal method returns the message to show, and an empty string means
 * the input passes. Nothing is kept between calls, so the caller supplies trimmed names and the
 * answer to whether an account exists.
 */
#include "organisation/manage/CManageFormRules.h"

#include <cstring>

#include "foundation/CommonHelper.h"
#include "foundation/TextConvert.h"

const wchar_t* const CManageFormRules::kNoDepartmentName = L"请输入分支名称!";
const wchar_t* const CManageFormRules::kDepartmentNameTooLong = L"分支名称不能超过50个字符!";
const wchar_t* const CManageFormRules::kNoAccount = L"请输入成员登录账号!";
const wchar_t* const CManageFormRules::kNoRealName = L"请输入成员真实姓名!";
const wchar_t* const CManageFormRules::kRealNameTooLong = L"成员真实姓名不能超过50个字符!";
const wchar_t* const CManageFormRules::kNoPassword = L"请输入成员登录密码!";
const wchar_t* const CManageFormRules::kBadAccount =
    L"成员账号格式不正确(允许使用1-29位的小写字母、数字、连字符和下划线)。";
const wchar_t* const CManageFormRules::kBadPassword =
    L"密码长度为6-32个字符，且必需为大小写字母、数字或常见符号中的一种或多种组合。";
// Shown after the quoted full account, so it is not a whole message by itself.
const wchar_t* const CManageFormRules::kAccountExists = L"登录账号已存在！请使用其它账号";
const wchar_t* const CManageFormRules::kNoAuthority = L"请选择身份权限!";
const wchar_t* const CManageFormRules::kAlreadyThere = L"已经在该分支下了!";
const wchar_t* const CManageFormRules::kNotYourself = L"不能移除你自已，及所在部门!";

// Only the empty string counts as missing, so a name of spaces passes unless the caller trims it
// first.
std::wstring CManageFormRules::DepartmentNameRefusal(const std::wstring& trimmedName) {
    if (trimmedName.empty())
        return kNoDepartmentName;
    return trimmedName.size() > kMaxNameChars ? kDepartmentNameTooLong : L"";
}

std::wstring CManageFormRules::RealNameRefusal(const std::wstring& trimmedName) {
    if (trimmedName.empty())
        return kNoRealName;
    return trimmedName.size() > kMaxNameChars ? kRealNameTooLong : L"";
}

bool CManageFormRules::IsValidAccount(const std::wstring& account) {
    // Equal lengths before and after conversion turn away non-ASCII text: "é" is one character but
    // two bytes.
    std::string utf8;
    // The character test alone lets any length through; the length is part of the rule.
    return !account.empty() && account.size() <= kMaxAccountChars && WideToUtf8(account.c_str(), utf8) &&
           utf8.size() == account.size() && IsValidUserName(utf8);
}

bool CManageFormRules::IsValidMemberPassword(const std::wstring& password) {
    std::string utf8;
    const bool valid =
        WideToUtf8(password.c_str(), utf8) && utf8.size() == password.size() && IsValidPassword(utf8);
    // The converted copy is wiped whether or not the password passes; the caller's own string is
    // left as it was.
    Wipe(utf8);
    return valid;
}

// The first failure wins. Missing fields come before format errors, and a taken account is
// reported before a malformed password.
std::wstring CManageFormRules::NewMemberRefusal(const std::wstring& account, const std::wstring& realName,
                                                const std::wstring& password, bool exists,
                                                const std::wstring& fullAccount) {
    if (account.empty())
        return kNoAccount;
    if (realName.empty())
        return kNoRealName;
    if (password.empty())
        return kNoPassword;
    if (!IsValidAccount(account))
        return kBadAccount;
    const std::wstring nameRefusal = RealNameRefusal(realName);
    if (!nameRefusal.empty())
        return nameRefusal;
    if (exists)
        return L"\"" + fullAccount + L"\"" + kAccountExists;
    return IsValidMemberPassword(password) ? L"" : kBadPassword;
}

// With nothing stored, only typed text is a change. With a stored value, an empty box always
// counts as one, even against a stored empty string.
bool CManageFormRules::OptionalChanged(const std::optional<std::wstring>& stored, const std::wstring& typed) {
    if (!stored)
        return !typed.empty();
    return typed.empty() || *stored != typed;
}

std::wstring CManageFormRules::RemoveConfirmation(bool department, const std::wstring& rowText) {
    if (department)
        return L"您确定要移除\"" + rowText + L"\"分支?\n移除该分支后，分支下面的子分支及成员会一起移除。";
    return L"您确定要移除\"" + rowText + L"\"?";
}

// Account "li" in company 12 gives "li@12".
std::wstring CManageFormRules::FullAccount(const std::wstring& account, int companyId) {
    return account + L"@" + std::to_wstring(companyId);
}

void CManageFormRules::Wipe(std::string& text) {
    // Zeroing comes before clear(), which only resets the length; explicit_bzero is not optimised
    // away.
    if (!text.empty())
        explicit_bzero(&text[0], text.size());
    text.clear();
}

void CManageFormRules::Wipe(std::wstring& text) {
    // The length is in bytes, hence the multiplication by the character size.
    if (!text.empty())
        explicit_bzero(&text[0], text.size() * sizeof(wchar_t));
    text.clear();
}
