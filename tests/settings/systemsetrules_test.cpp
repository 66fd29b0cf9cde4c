// The options window's rules without a window: the idle-time list, the account's halves, privacy
// items, when the profile is sent and what it carries, and the own password change's checks.
#include <gtest/gtest.h>

#include "settings/SystemSetRules.h"

namespace {

TEST(SystemSetRules, IdleTimeAccountAndPrivacyTable) {
    const std::vector<std::wstring> items = {L"1", L"3", L"5", L"10", L"15", L"20", L"30", L"60"};
    // The result is a zero-based position in the list: 15 stands fifth, so it gives 4. A value
    // that is not listed, such as 7, and an empty list both give the fallback item.
    EXPECT_EQ(SystemSetRules::IdleItemFor(15, items), 4);
    EXPECT_EQ(SystemSetRules::IdleItemFor(7, items), SystemSetRules::kFallbackIdleItem);
    EXPECT_EQ(SystemSetRules::IdleItemFor(15, {}), SystemSetRules::kFallbackIdleItem);

    struct Minutes {
        const wchar_t* text;
        int minutes;
    };
    // Leading digits count and the text after them is dropped, so "30分钟" gives 30. Text without
    // digits gives 0, and a number too long for an int stops at 999999 instead of overflowing.
    const Minutes texts[] = {{L"20", 20}, {L"30分钟", 30}, {L"abc", 0}, {L"", 0}, {L"9999999999999", 999999}};
    for (const Minutes& m : texts)
        EXPECT_EQ(SystemSetRules::IdleMinutesOf(m.text), m.minutes) << m.text;

    std::wstring name, domain;
    // The cut is made at the first @, and the domain keeps that sign along with everything behind
    // it, a second @ included.
    SystemSetRules::SplitAccount(L"zhang@hx.example@x", name, domain);
    EXPECT_EQ(name, L"zhang");
    EXPECT_EQ(domain, L"@hx.example@x");
    // Both strings still hold the halves of the call before, so this also shows that an account
    // without @ clears them.
    SystemSetRules::SplitAccount(L"zhangsan", name, domain);
    EXPECT_TRUE(name.empty() && domain.empty());

    for (int item = 0; item < 3; ++item)
        EXPECT_EQ(SystemSetRules::PrivacyItemOf(SystemSetRules::PrivacyOfItem(item)), item);
    EXPECT_EQ(SystemSetRules::PrivacyOfItem(7), Msg::attr_private);
}

TEST(SystemSetRules, ProfileIsSentWhenSomethingChangedWithEveryFieldEvenEmptied) {
    Msg::UserInfo own;
    own.set_memid(1001);
    own.set_job("销售经理");
    own.set_privateauth(Msg::attr_protected);
    TypedProfile typed;
    typed.realName = "张三";
    typed.job = "销售经理";
    typed.privacy = Msg::attr_protected;
    EXPECT_FALSE(SystemSetRules::ProfileToSend(typed, own, "张三", 0)) << "nothing changed";

    TypedProfile emptied = typed;
    emptied.job.clear();
    EXPECT_TRUE(SystemSetRules::ProfileChanged(emptied, own, "张三", 0));
    const Msg::UpdateMemInfo info = SystemSetRules::UpdateOf(1001, emptied);
    EXPECT_TRUE(info.has_job()) << "an emptied field travels as empty, so the server forgets it too";
    EXPECT_EQ(info.job(), "");
    EXPECT_TRUE(info.has_tel());

    TypedProfile typedAbsent = typed;
    typedAbsent.tel = "";  // the user info has no phone: an empty box is no change
    EXPECT_FALSE(SystemSetRules::ProfileChanged(typedAbsent, own, "张三", 0));
    typedAbsent.tel = "138";
    EXPECT_TRUE(SystemSetRules::ProfileChanged(typedAbsent, own, "张三", 0));

    // ProfileChanged leaves privacy out, and ProfileToSend adds it together with the sex flag in
    // its last argument. A caller that asked only ProfileChanged would miss both.
    TypedProfile privacyOnly = typed;
    privacyOnly.privacy = Msg::attr_public;
    EXPECT_FALSE(SystemSetRules::ProfileChanged(privacyOnly, own, "张三", 0));
    EXPECT_TRUE(SystemSetRules::ProfileToSend(privacyOnly, own, "张三", 0));
    EXPECT_TRUE(SystemSetRules::ProfileToSend(typed, own, "张三", 1)) << "sex changed";
}

TEST(SystemSetRules, PasswordChecksInTheirOrder) {
    const std::wstring rule = L"密码长度为6-32个字符，且必需为大小写字母、数字或常见符号中的一种或多种组合。";
    const std::wstring tooLong(33, L'a');
    struct Case {
        const wchar_t *old, *next, *confirm;
        std::wstring problem;
        const wchar_t* focus;
    };
    // The first three rows show the order of the empty checks: with all boxes empty the old
    // password is named first. Only these rows name a box to focus. The rule's limits are met from
    // both sides: 5 and 33 characters fail, while the last row has 2 * 16 = 32 and passes.
    const Case cases[] = {
        {L"", L"", L"", L"请输入旧密码", L"edtOldPwd"},
        {L"demo123", L"", L"", L"请输入新密码", L"edtNewPwd"},
        {L"demo123", L"abcdef", L"", L"请输入确认密码", L"edtConfirmPwd"},
        {L"demo123", L"abcdef", L"abcdeg", L"确认密码输入不正确", L""},
        {L"DEMO123", L"abcdef", L"abcdef", L"旧密码不正确", L""},
        {L"demo123", L"abcde", L"abcde", rule, L""},
        {L"demo123", L"abc def", L"abc def", rule, L""},
        {L"demo123", L"abc.def", L"abc.def", rule, L""},
        {L"demo123", L"abcdéf", L"abcdéf", rule, L""},
        {L"demo123", tooLong.c_str(), tooLong.c_str(), rule, L""},
        {L"demo123", L"Aa1~!@#$%^&*()_+Aa1~!@#$%^&*()_+", L"Aa1~!@#$%^&*()_+Aa1~!@#$%^&*()_+", L"", L""},
    };
    for (const Case& c : cases) {
        // The start value matches no expected focus, so a call that leaves the output untouched
        // fails, even in rows that expect an empty one.
        std::wstring focus = L"unset";
        EXPECT_EQ(SystemSetRules::PasswordProblem(c.old, c.next, c.confirm, L"demo123", &focus), c.problem)
            << c.next;
        EXPECT_EQ(focus, c.focus) << c.next;
    }
}

}  // namespace
