// The member-choice rules the picker and the create dialogs share: chosen rows expanded into people,
// tree nodes to rows and back, and the picker's refusals in its approver and copy-to modes.
#include <gtest/gtest.h>

#include "ListFixtures.h"
#include "contacts/CRowList.h"
#include "contacts/MemberChoiceRules.h"
#include "organisation/CCheckRowList.h"

using namespace lists_test;
using member_choice::Entry;

namespace {

class MemberChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        SmallCompany();
        AddOutsider(7001, L"外一");
        AddContactGroup(11, 0, L"同事", {1003, 1001, 7001, 9999});
        AddContactGroup(12, 1, L"客户", {7001, 7999, 1002});
    }
    void TearDown() override { ClearSession(); }
};

TEST_F(MemberChoiceTest, ChosenRowsExpandIntoColleaguesAndOutsidePersons) {
    struct Case {
        std::vector<Entry> entries;
        std::set<int> inside;
        std::set<int> outside;
    };
    const Case cases[] = {
        {{{CRowList::kCompany, 1}}, {1001, 1002, 1003, 1004, 1005}, {}},
        {{{CRowList::kDepartment, 2}}, {1001, 1002, 1005}, {}},
        // An outside contact alone and through its external group land in the same set.
        {{{CRowList::kExternalContact, 7001}}, {}, {7001}},
        {{{CRowList::kExternalGroup, 12}}, {}, {7001}},
        // Groups give only the people of their side that are known.
        {{{CRowList::kInternalGroup, 11}}, {1001, 1003}, {}},
        {{{CRowList::kAllInternal, 0}, {CRowList::kAllExternal, 0}}, {1001, 1003}, {7001}},
        // The same person by two ways is one; unknown groups add nothing.
        {{{CRowList::kPerson, 1001}, {CRowList::kInternalContact, 1001}, {CRowList::kInternalGroup, 77}},
         {1001},
         {}},
    };
    for (const Case& c : cases) {
        std::set<int> inside;
        std::set<int> outside;
        member_choice::Expand(CSessionData::Instance(), c.entries, inside, outside);
        EXPECT_EQ(inside, c.inside) << "first kind " << c.entries[0].kind;
        EXPECT_EQ(outside, c.outside) << "first kind " << c.entries[0].kind;
    }
}

TEST_F(MemberChoiceTest, NodesBecomeRowsAndRowsLeadBackToTheirNodes) {
    using L = CCheckRowList;
    EXPECT_EQ(member_choice::RowKindOfNode(L::kDepartment, true, true), CRowList::kCompany);
    // A limited picker's top is the user's own department: a department row, not the company.
    EXPECT_EQ(member_choice::RowKindOfNode(L::kDepartment, true, false), CRowList::kDepartment);
    EXPECT_EQ(member_choice::RowKindOfNode(L::kInternalGroup, true, false), CRowList::kAllInternal);
    EXPECT_EQ(member_choice::RowKindOfNode(L::kExternalGroup, false, false), CRowList::kExternalGroup);
    for (int row = CRowList::kPerson; row <= CRowList::kAllExternal; ++row) {
        const int node = member_choice::NodeKindOfRow(row);
        ASSERT_GE(node, 0);
        const int back = member_choice::RowKindOfNode(
            node, row == CRowList::kCompany || row >= CRowList::kAllInternal, row == CRowList::kCompany);
        EXPECT_EQ(back, row);
    }
    EXPECT_EQ(member_choice::NodeKindOfRow(CRowList::kCommunity), -1);
}

TEST_F(MemberChoiceTest, PickerRefusesWhatItsModeForbids) {
    IPeoplePicker::Options approver;
    approver.approverMode = true;
    approver.excludedIds = {1003};
    IPeoplePicker::Options copyTo;
    copyTo.copyToMode = true;
    copyTo.approverId = 1002;
    IPeoplePicker::Options limited;
    limited.maxPeople = 2;
    struct Case {
        const IPeoplePicker::Options* options;
        std::set<int> members;
        bool refused;
        std::wstring text;
    };
    const Case cases[] = {
        {&approver, {1001, 1002}, true, L"只能有一个审批人！"},
        {&approver, {1004}, true, L"审批人不能为自已！"},
        {&approver, {1003}, true, L"王五 已经为抄送人或已经审批过，不可以设为审批人。"},
        {&approver, {1005}, false, L""},
        {&copyTo, {1001, 1002}, true, L"李四 已经为审批人，不可以设为抄送人了。"},
        {&copyTo, {1004, 1001}, true, L"抄送人不能为自已！"},
        {&copyTo, {1001, 1003}, false, L""},
        {&limited, {1001, 1002, 1003}, true, L"选择的人数不能多于2人"},
        {&limited, {1001, 1002}, false, L""},
    };
    for (const Case& c : cases) {
        const member_choice::Refusal r =
            member_choice::PickRefusal(CSessionData::Instance(), *c.options, c.members, {}, 1004);
        EXPECT_EQ(r.refused, c.refused) << *c.members.begin();
        EXPECT_EQ(r.text, c.text);
    }
    // A person the message would name who is gone: refused without a message.
    IPeoplePicker::Options gone = copyTo;
    gone.approverId = 4242;
    EXPECT_EQ(member_choice::PickRefusal(CSessionData::Instance(), gone, {4242}, {}, 1004).text, L"");
    EXPECT_TRUE(member_choice::PickRefusal(CSessionData::Instance(), gone, {4242}, {}, 1004).refused);
}

TEST(MemberChoiceSearch, LongSearchTextIsCut) {
    EXPECT_EQ(member_choice::SearchText(std::wstring(5000, L'张')).size(), member_choice::kMaxSearchChars);
    EXPECT_EQ(member_choice::SearchText(L"zs"), L"zs");
}

}  // namespace
