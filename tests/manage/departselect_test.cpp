// The department picker's tree over a small company: which departments can be chosen in either scope,
// where it opens, the expanders, and a company 5,000 departments deep.
#include <gtest/gtest.h>

#include "Msg.pb.h"
#include "organisation/COrgRowTemplate.h"
#include "organisation/manage/CDepartHideList.h"
#include "organisation/manage/CDepartSelectList.h"
#include "tests/lists/ListFixtures.h"

using namespace lists_test;

namespace {

class DepartSelectTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseSourceSkins();
        SmallCompany();
    }
    void TearDown() override {
        CSessionData::Instance().SetMyUserInfo(Msg::UserInfo());
        ClearSession();
    }
    // Signed in as the member with the rights string.
    void SignedInAs(int memId, const char* rights) {
        Msg::UserInfo me;
        me.set_memid(memId);
        me.set_compid(1);
        me.set_username("x");
        me.set_authstr(rights);
        CSessionData::Instance().SetMyUserInfo(me);
        CSessionData::Instance().SetMyMember(CSessionData::Instance().FindMember(memId));
    }
    // (department, enabled, visible) of every row in order.
    std::vector<std::tuple<int, bool, bool>> Rows() {
        std::vector<std::tuple<int, bool, bool>> rows;
        for (int i = 0; i < list.GetCount(); ++i)
            rows.emplace_back(CDepartSelectList::DepIdOf(list.NodeAt(i)), list.GetItemAt(i)->IsEnabled(),
                              list.GetItemAt(i)->IsVisible());
        return rows;
    }

    CDepartSelectList list{nullptr};
};

// Company 1: 销售部 2 {采购组 4}, 采购部 3, 空部门 5.
TEST_F(DepartSelectTest, WithoutFullScopeOnlyTheOwnDepartmentAndBelowCanBeChosen) {
    SignedInAs(1001, "000001000000000");
    list.Fill(CSessionData::Instance());
    using Row = std::tuple<int, bool, bool>;
    EXPECT_EQ(Rows(),
              (std::vector<Row>{
                  {1, false, true}, {2, true, true}, {4, true, true}, {3, false, true}, {5, false, true}}));
    // It opens on the own department.
    EXPECT_EQ(list.GetSelectedDepId(), 2);

    SignedInAs(1001, "000000100000000");
    list.Fill(CSessionData::Instance());
    for (const Row& row : Rows())
        EXPECT_TRUE(std::get<1>(row)) << std::get<0>(row);
}

TEST_F(DepartSelectTest, ExpandersShowOnlyWhereThereAreSubDepartmentsAndFoldTheirRows) {
    SignedInAs(1004, "111111111111111");
    list.Fill(CSessionData::Instance());
    auto expander = [&](int index) {
        return std::wstring(COrgRowTemplate::Part(list.GetItemAt(index), L"expante")->GetText().GetData());
    };
    EXPECT_EQ(expander(4), L"<x 11>");  // 空部门
    EXPECT_EQ(expander(2), L"<x 11>");  // 采购组
    EXPECT_EQ(expander(1), L"<i list_collapse.png>");
    EXPECT_FALSE(list.GetItemAt(2)->IsVisible());
    list.OnRowActivated(list.GetItemAt(1));
    EXPECT_TRUE(list.GetItemAt(2)->IsVisible());
    EXPECT_EQ(expander(1), L"<i list_expand.png>");
    list.OnRowActivated(list.GetItemAt(0));
    EXPECT_FALSE(list.GetItemAt(1)->IsVisible());
    EXPECT_FALSE(list.GetItemAt(2)->IsVisible());
    // Nothing selected: OK reads 0.
    list.SelectItem(-1);
    EXPECT_EQ(list.GetSelectedDepId(), 0);
}

TEST_F(DepartSelectTest, ADeepCompanyFillsAndOpensOnTheBottomDepartment) {
    constexpr int kDepth = 5000;
    for (int i = 0; i < kDepth; ++i)
        AddDepartment(100 + i, i == 0 ? 5 : 99 + i, 1, L"层" + std::to_wstring(i));
    AddMember(2000, 100 + kDepth - 1, 1, L"底层");
    SignedInAs(2000, "000001000000000");
    list.Fill(CSessionData::Instance());
    ASSERT_EQ(list.GetCount(), 5 + kDepth);
    EXPECT_EQ(list.GetSelectedDepId(), 100 + kDepth - 1);
    EXPECT_TRUE(list.GetItemAt(list.GetCount() - 1)->IsVisible());
    EXPECT_TRUE(list.GetItemAt(list.GetCount() - 1)->IsEnabled());
    EXPECT_FALSE(list.GetItemAt(list.GetCount() - 2)->IsEnabled());
}

}  // namespace

namespace {

class DepartHideTest : public DepartSelectTest {
protected:
    // The marked departments and the logo of each row, in row order.
    std::vector<int> Hidden() {
        std::vector<int> ids;
        hide.GetHiddenIds(ids);
        return ids;
    }
    std::wstring Logo(int row) {
        DuiLib::CControlUI* logo = COrgRowTemplate::Part(hide.GetItemAt(row), L"logo");
        return logo != nullptr ? std::wstring(logo->GetBkImage()) : L"";
    }
    CListTreeNode* Node(int depId) {
        for (int i = 0; i < hide.GetCount(); ++i)
            if (CDepartSelectList::DepIdOf(hide.NodeAt(i)) == depId)
                return hide.NodeAt(i);
        return nullptr;
    }

    CDepartHideList hide{nullptr};
};

// Rows: 1 company, 2 销售部, 4 采购组 (under 2), 3 采购部, 5 空部门.
TEST_F(DepartHideTest, MarksGoDownTheTreeAndAParentStaysMarkedOnlyWhileAllItsChildrenAre) {
    SignedInAs(1001, "000000100000000");
    hide.FillAll(CSessionData::Instance());
    EXPECT_EQ(hide.GetCurSel(), -1);
    hide.SetHidden(Node(2), true);
    EXPECT_EQ(Hidden(), (std::vector<int>{2, 4}));
    EXPECT_EQ(Logo(2), L"DepartHide.png");
    // Showing the child again shows its parent; the company row is never marked.
    hide.SetHidden(Node(4), false);
    hide.UpdateParentHidden(Node(4)->GetParent());
    EXPECT_TRUE(Hidden().empty());
    EXPECT_EQ(Logo(1), L"Department.png");
    hide.SetHidden(Node(1), true);
    EXPECT_TRUE(Hidden().empty());
    EXPECT_EQ(Logo(0), L"Corp.png");

    // A member's stored text, with empty and bad parts and a number the tree does not have.
    hide.SetHiddenIds(CUserInfoByAdmin::HiddenDepartmentIds(",3,,5,99,x1,"));
    EXPECT_EQ(Hidden(), (std::vector<int>{3, 5}));
    hide.SetHiddenIds({});
    EXPECT_TRUE(Hidden().empty());
    // Rows that go take their marks with them.
    hide.SetHidden(Node(2), true);
    hide.RemoveAll();
    hide.FillAll(CSessionData::Instance());
    EXPECT_TRUE(Hidden().empty());
}

}  // namespace
