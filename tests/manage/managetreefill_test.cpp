// The centre's organisation tree filled from the session data: departments before the members of each
// department, the rows outside a department manager's scope greyed, and a company of 5,000 departments
// 20 levels deep.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Msg.pb.h"
#include "foundation/CMultiFunctionList.h"
#include "foundation/CMultiFunctionNode.h"
#include "organisation/manage/CManageTreeFill.h"
#include "tests/lists/ListFixtures.h"

using namespace lists_test;

namespace {

class ManageTreeFillTest : public ::testing::Test {
protected:
    void SetUp() override { SmallCompany(); }
    void TearDown() override {
        CSessionData::Instance().SetMyUserInfo(Msg::UserInfo());
        ClearSession();
    }
    void SignedInAs(int memId, const char* rights) {
        Msg::UserInfo me;
        me.set_memid(memId);
        me.set_compid(1);
        me.set_username("x");
        me.set_authstr(rights);
        CSessionData::Instance().SetMyUserInfo(me);
        CSessionData::Instance().SetMyMember(CSessionData::Instance().FindMember(memId));
    }
    // "kind:id" of each row, with "-" after a greyed one.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int i = 0; i < list.GetCount(); ++i) {
            auto* node = reinterpret_cast<CMultiFunctionNode*>(list.GetItemAt(i)->GetTag());
            rows.push_back(std::to_string(node->GetKind()) + ":" + std::to_string(node->GetId()) +
                           (list.GetItemAt(i)->IsEnabled() ? "" : "-"));
        }
        return rows;
    }

    CMultiFunctionList list{nullptr};
};

// Company 1: 销售部 2 {采购组 4 {1005}, 1001, 1002}, 采购部 3 {1003}, 空部门 5, 1004.
TEST_F(ManageTreeFillTest, DepartmentsComeBeforeMembersAndTheScopeGreysTheRest) {
    SignedInAs(1004, "111111111111111");
    CManageTreeFill::Fill(list, CSessionData::Instance());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"6:1", "7:2", "7:4", "9:1005", "9:1001", "10:1002", "7:3", "9:1003",
                                                "7:5", "10:1004"}));

    SignedInAs(1001, "000001000000000");
    CManageTreeFill::Fill(list, CSessionData::Instance());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"6:1-", "7:2", "7:4", "9:1005", "9:1001", "10:1002", "7:3-",
                                                "9:1003-", "7:5-", "10:1004-"}));
}

TEST_F(ManageTreeFillTest, FiveThousandDepartmentsTwentyLevelsDeepFillInTreeOrder) {
    constexpr int kDepartments = 5000;
    constexpr int kLevels = 20;
    // 250 chains of 20 under the empty department, each with one member at the bottom.
    int id = 100;
    for (int chain = 0; chain < kDepartments / kLevels; ++chain) {
        for (int level = 0; level < kLevels; ++level, ++id)
            AddDepartment(id, level == 0 ? 5 : id - 1, chain, L"分支" + std::to_wstring(id));
        AddMember(10000 + chain, id - 1, 1, L"成员" + std::to_wstring(chain));
    }
    SignedInAs(1004, "111111111111111");
    CManageTreeFill::Fill(list, CSessionData::Instance());
    ASSERT_EQ(list.GetCount(), 10 + kDepartments + kDepartments / kLevels);
    // Each chain's rows follow one another, its member last.
    const std::vector<std::string> rows = Rows();
    const auto first = std::find(rows.begin(), rows.end(), "7:100");
    ASSERT_NE(first, rows.end());
    for (int level = 0; level < kLevels; ++level)
        EXPECT_EQ(*(first + level), "7:" + std::to_string(100 + level));
    EXPECT_EQ(*(first + kLevels), "9:10000");
}

}  // namespace

namespace {

// A slice at a time, the rows are those of the whole fill; a department that goes between slices is
// left out with what is below it, and a department of more members than a slice goes on where it
// stopped.
TEST_F(ManageTreeFillTest, SlicesGiveTheWholeFillAndFollowARemovalBetweenThem) {
    for (int i = 0; i < 7; ++i)
        AddMember(2000 + i, 5, i, L"新人" + std::to_wstring(i));
    SignedInAs(1004, "111111111111111");
    CManageTreeFill::Fill(list, CSessionData::Instance());
    const std::vector<std::string> whole = Rows();
    ASSERT_EQ(whole.size(), 17u);

    // The list holds the whole tree: it is emptied a slice at a time from its end, then filled again.
    for (size_t slice : {size_t(1), size_t(3), size_t(4)}) {
        CManageTreeFill fill;
        fill.Begin(list, CSessionData::Instance());
        EXPECT_EQ(size_t(list.GetCount()), whole.size());
        size_t before = whole.size();
        bool emptied = false;
        while (!fill.Step(CSessionData::Instance(), slice)) {
            const size_t now = size_t(list.GetCount());
            ASSERT_LE(now > before ? now - before : before - now, slice);
            emptied = emptied || now == 0 || now < before;
            // What is left of the old tree is its first rows, every one still named by its node.
            if (now < before) {
                ASSERT_EQ(std::vector<std::string>(whole.begin(), whole.begin() + now), Rows());
            }
            before = now;
        }
        EXPECT_TRUE(emptied);
        EXPECT_FALSE(fill.Filling());
        EXPECT_EQ(Rows(), whole) << slice;
    }

    // 采购部 3 goes after the first four rows are made.
    list.RemoveAll();
    CManageTreeFill fill;
    fill.Begin(list, CSessionData::Instance());
    ASSERT_FALSE(fill.Step(CSessionData::Instance(), 4));
    CSessionData::Instance().RemoveDepartmentTree(3);
    while (!fill.Step(CSessionData::Instance(), 2)) {
    }
    std::vector<std::string> expected = whole;
    expected.erase(std::remove_if(expected.begin(), expected.end(),
                                  [](const std::string& row) { return row == "7:3" || row == "9:1003"; }),
                   expected.end());
    EXPECT_EQ(Rows(), expected);
}

}  // namespace
