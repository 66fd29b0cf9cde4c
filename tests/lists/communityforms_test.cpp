// The rules of the community and group windows: the names sent, the limits of a new group, the
// number typed into the apply window, the checks of an application and the texts of the windows.
#include <gtest/gtest.h>

#include "contacts/CommunityFormRules.h"

namespace {

using namespace community_forms;

TEST(CommunityForms, NamesLoseControlCharactersAndOverridesButKeepMarkupAsText) {
    struct Case {
        std::wstring typed;
        std::wstring sent;
    };
    const Case cases[] = {
        {L"  新品群  ", L"新品群"},
        {L"新\x01品\x7f群\x85", L"新品群"},
        {L"\u202e群品新", L"群品新"},
        {L"<c #ff0000>红</c>", L"<c #ff0000>红</c>"},
        {L"\t\r\n", L""},
        {std::wstring(500, L'群'), std::wstring(kMaxNameChars, L'群')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CleanName(c.typed), c.sent);
    }
    EXPECT_EQ(CleanNotice(L"第一行\n第二行\x07"), L"第一行\n第二行");
    EXPECT_EQ(CleanNotice(std::wstring(100, L'告')).size(), kMaxNoticeChars);
}

TEST(CommunityForms, DiscussionGroupLimitsInTheirOrder) {
    struct Case {
        bool subjectEmpty;
        size_t groups;
        size_t members;
        std::wstring refusal;
    };
    const Case cases[] = {
        {true, 99, 1, L"请输入主题"},  // the subject first
        {false, 51, 5, L"你加入的讨论组太多，不能再创建讨论。"},
        {false, 50, 5, L""},
        {false, 0, 1, L"请选择讨论组成员"},
        {false, 0, 200, L""},
        {false, 0, 201, L"讨论组成员不能多于200人"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DiscGroupRefusal(c.subjectEmpty, c.groups, c.members), c.refusal)
            << c.groups << "/" << c.members;
    }
}

TEST(CommunityForms, ApplicationChecks) {
    for (const wchar_t* bad : {L"", L"50x1", L"-5", L"12345678901", L"2147483648", L"５００１"}) {
        EXPECT_FALSE(IsCommunityNumber(bad)) << bad;
    }
    EXPECT_TRUE(IsCommunityNumber(L"5001"));
    EXPECT_TRUE(IsCommunityNumber(L"2147483647"));
    EXPECT_EQ(ApplyRefusal(true, 2, 1, 1), L"您已经是该群的成员了，不能重复添加");
    EXPECT_EQ(ApplyRefusal(false, 2, 7, 1), L"");  // public, another company
    EXPECT_EQ(ApplyRefusal(false, 1, 7, 1), L"该群为非对外公开群，仅组织内成员可以申请加入。");
    EXPECT_EQ(ApplyRefusal(false, 0, 1, 1), L"");  // own company, whatever the visibility
}

TEST(CommunityForms, WindowTexts) {
    EXPECT_EQ(ApplicantText(L"赵六", L"admin@1", 1, false), L"本组织内成员【赵六 admin@1】");
    EXPECT_EQ(ApplicantText(L"陈七", L"chen@9", 1, false), L"非本组织成员【陈七 chen@9】");
    // Without an at sign the whole name is read as the company id.
    EXPECT_EQ(ApplicantText(L"某人", L"1", 1, false), L"本组织内成员【某人 1】");
    EXPECT_EQ(ApplicantText(L"某人", L"someone", 1, false), L"非本组织成员【某人 someone】");
    // A colleague whose account carries no company is still one of the organisation.
    EXPECT_EQ(ApplicantText(L"赵六", L"admin", 1, true), L"本组织内成员【赵六 admin】");
    EXPECT_EQ(InvitationText(L"张三", L"", L"新品群"), L"【张三】邀请你加入群【新品群】");
    EXPECT_EQ(InvitationText(L"陈七", L"chen@9", L"新品群"), L"【陈七(chen@9)】邀请你加入群【新品群】");
    EXPECT_EQ(RefusalText(L"", L"chen@9", L"新品群"), L"【(chen@9)】拒绝加入群【新品群】");
    EXPECT_EQ(HandledElsewhereText(L"其它管理员", false), L"其它管理员已经拒绝该成员加群");
}

}  // namespace
