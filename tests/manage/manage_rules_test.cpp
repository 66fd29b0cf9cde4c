// The management centre's form rules and the matching of answers to the centre's own requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/ProgramMessages.h"
#include "organisation/manage/CAuthorityRights.h"
#include "organisation/manage/CManageFormRules.h"
#include "organisation/manage/CManageRequests.h"

namespace {

using Rules = CManageFormRules;

// Both sides of the length limit are tried: 29 characters pass and 30 fail, as does the empty
// account. The hyphen, underscore and digit of "qian-qi_7" are accepted, while a capital, a full
// stop, a space and Chinese characters each spoil an account of permitted length.
TEST(ManageFormRules, AccountsHoldOneTo29LowerCaseCharacters) {
    const struct {
        std::wstring account;
        bool valid;
    } cases[] = {
        {L"a", true},
        {L"qian-qi_7", true},
        {std::wstring(29, L'x'), true},
        {std::wstring(30, L'x'), false},
        {L"", false},
        {L"QianQi", false},
        {L"qian.qi", false},
        {L"钱七", false},
        {L"qian qi", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rules::IsValidAccount(c.account), c.valid) << c.account.size();
}

// Five and 33 characters fail where six and 32 pass. The last three cases have a permitted length
// and fail for one character each; the hyphen is among them, although accounts may hold it.
TEST(ManageFormRules, PasswordsHoldSixTo32LettersDigitsAndMarks) {
    const struct {
        std::wstring password;
        bool valid;
    } cases[] = {
        {L"abc123", true},
        {L"A1~!@#$%^&*()_+", true},
        {std::wstring(32, L'p'), true},
        {L"abc12", false},
        {std::wstring(33, L'p'), false},
        {L"abc 123", false},
        {L"abc123密", false},
        {L"abc-123", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rules::IsValidMemberPassword(c.password), c.valid) << c.password.size();
}

TEST(ManageFormRules, NewMemberChecksRunInTheirOrder) {
    EXPECT_EQ(Rules::NewMemberRefusal(L"", L"", L"", false, L""), Rules::kNoAccount);
    EXPECT_EQ(Rules::NewMemberRefusal(L"qq", L"", L"", false, L""), Rules::kNoRealName);
    EXPECT_EQ(Rules::NewMemberRefusal(L"qq", L"钱七", L"", false, L""), Rules::kNoPassword);
    // Two inputs are wrong here, the capital in the account and the one-character password. The
    // account's text is expected, so the account's form must be checked before the password's.
    EXPECT_EQ(Rules::NewMemberRefusal(L"Qq", L"钱七", L"x", false, L""), Rules::kBadAccount);
    EXPECT_EQ(Rules::NewMemberRefusal(L"qq", std::wstring(1000, L'名'), L"pass123", false, L""),
              Rules::kRealNameTooLong);
    // The last argument is the full account that the message quotes. It matters only when the flag
    // before it is true: the accepted case below passes the same "qq@1" with false and gets the
    // empty text, which means no refusal.
    EXPECT_EQ(Rules::NewMemberRefusal(L"qq", L"钱七", L"pass123", true, L"qq@1"),
              std::wstring(L"\"qq@1\"") + Rules::kAccountExists);
    EXPECT_EQ(Rules::NewMemberRefusal(L"qq", L"钱七", L"pass", false, L"qq@1"), Rules::kBadPassword);
    EXPECT_EQ(Rules::NewMemberRefusal(L"qq", L"钱七", L"pass123", false, L"qq@1"), L"");
    EXPECT_EQ(Rules::FullAccount(L"qq", 17), L"qq@17");
}

TEST(ManageFormRules, DepartmentNamesAreNeededAndBounded) {
    EXPECT_EQ(Rules::DepartmentNameRefusal(L""), Rules::kNoDepartmentName);
    // 50 characters pass and 1000 are refused, so the limit lies somewhere between and this test
    // does not fix it exactly.
    EXPECT_EQ(Rules::DepartmentNameRefusal(std::wstring(50, L'部')), L"");
    EXPECT_EQ(Rules::DepartmentNameRefusal(std::wstring(1000, L'部')), Rules::kDepartmentNameTooLong);
}

TEST(ManageFormRules, AnOptionalTextChangesWhenItAppearsGoesOrDiffers) {
    // A missing value and an empty text count as equal, so a field that was never set and is left
    // blank is no change to send.
    EXPECT_FALSE(Rules::OptionalChanged(std::nullopt, L""));
    EXPECT_TRUE(Rules::OptionalChanged(std::nullopt, L"x"));
    EXPECT_TRUE(Rules::OptionalChanged(std::wstring(L"x"), L""));
    EXPECT_TRUE(Rules::OptionalChanged(std::wstring(L"x"), L"y"));
    EXPECT_FALSE(Rules::OptionalChanged(std::wstring(L"x"), L"x"));
}

TEST(ManageRequests, EachAnswerClearsOnlyItsOwnRequest) {
    CManageRequests requests;
    requests.Expect(ProgramMessage::kMemberMoved, 7);
    requests.Expect(ProgramMessage::kDepartmentRemoved, 3);
    // Another administrator's change, and an answer of another kind for the same number.
    EXPECT_FALSE(requests.Answered(ProgramMessage::kMemberMoved, 8));
    // A request is matched by kind and number together: 7 is awaited, but for a move and not for a
    // removal.
    EXPECT_FALSE(requests.Answered(ProgramMessage::kMemberRemoved, 7));
    EXPECT_TRUE(requests.Answered(ProgramMessage::kMemberMoved, 7));
    EXPECT_TRUE(requests.Busy());
    // The matching answer above used the request up, so a repeat of it is treated like an answer
    // nobody here asked for.
    EXPECT_FALSE(requests.Answered(ProgramMessage::kMemberMoved, 7));
    EXPECT_TRUE(requests.Answered(ProgramMessage::kDepartmentRemoved, 3));
    EXPECT_FALSE(requests.Busy());
}

TEST(ManageFormRules, WipedTextsAreEmpty) {
    std::string utf8 = "secret";
    std::wstring wide = L"secret";
    Rules::Wipe(utf8);
    Rules::Wipe(wide);
    EXPECT_TRUE(utf8.empty());
    EXPECT_TRUE(wide.empty());
}

}  // namespace

// Right number i is the character at index i, counted from the left: ticking 0, 6 and 9 puts a 1
// at those three places and 0 at the other twelve.
TEST(AuthorityRights, StringsHoldFifteenRightsAndHeadingsCountTheirGroup) {
    struct Case {
        std::vector<unsigned> ticked;
        const char* rights;
    };
    const Case cases[] = {
        {{}, "000000000000000"},
        {{14}, "000000000000001"},
        {{0, 6, 9}, "100000100100000"},
    };
    for (const Case& c : cases) {
        auto ticked = [&](unsigned i) {
            return std::find(c.ticked.begin(), c.ticked.end(), i) != c.ticked.end();
        };
        EXPECT_EQ(CAuthorityRights::Build(ticked), c.rights);
    }
    // The trade group holds rights 9 to 14.
    auto granted = [](unsigned i) { return i == 9 || i == 14 || i == 6; };
    // Rights 9 and 14 fall in this group of six, giving 2/6. Right 6 is the one counted in group
    // 1, and group 0 has none of the three.
    EXPECT_EQ(CAuthorityRights::Heading(3, granted), L"{x 10}买卖专区权限 (2/6)");
    EXPECT_EQ(CAuthorityRights::Heading(1, granted), L"{x 10}管理权限 (1/5)");
    EXPECT_EQ(CAuthorityRights::Heading(0, granted), L"{x 10}常规权限 (0/2)");
    // The two check box columns differ where the dialog's skin names them differently.
    EXPECT_STREQ(CAuthorityRights::At(12).pageBox, L"ckAllowConfig");
    EXPECT_STREQ(CAuthorityRights::At(12).dialogBox, L"ckAllowAutoCfg");
    // 10000 and 10001 are the built-in ids, and 10002 is the first one past them.
    EXPECT_TRUE(CAuthorityRights::IsBuiltIn(10000) && CAuthorityRights::IsBuiltIn(10001));
    EXPECT_FALSE(CAuthorityRights::IsBuiltIn(10002));
}
