// The pickers' check-box trees over small companies and contact groups: the check rules up and down,
// the reading of the choice, opening and closing, lazy rows that show the checks, contact fills and
// the people order.
#include <gtest/gtest.h>

#include "ListFixtures.h"
#include "organisation/CCheckRowList.h"
#include "organisation/COrgRowTemplate.h"

using namespace lists_test;
using DuiLib::CControlUI;

namespace {

class CheckRowListTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseSourceSkins();
        SmallCompany();
    }
    void TearDown() override { ClearSession(); }

    CListTreeNode* Dep(int id) { return list.FindNode(id, CCheckRowList::kDepartment); }
    CListTreeNode* Mem(int id) { return list.FindNode(id, CCheckRowList::kMember); }
    // A person's click on a check box, as the pickers apply it.
    void Click(CListTreeNode* node, bool checked) {
        list.SetNodeChecked(node, checked);
        list.UpdateCheckUpward(node->GetParent());
    }
    std::vector<std::pair<int, int>> Chosen() {
        std::vector<std::pair<int, int>> out;
        list.ForEachChosen([&](CListTreeNode* n, bool) {
            out.push_back({CCheckRowList::KindOf(n), CCheckRowList::IdOf(n)});
        });
        return out;
    }
    static bool BoxChecked(CListTreeNode* node) {
        auto* box = static_cast<DuiLib::CCheckBoxUI*>(
            COrgRowTemplate::Part(node->GetRowControl(), L"ckselect")->GetInterface(L"CheckBox"));
        return box->GetCheck();
    }

    CCheckRowList list{nullptr};
};

// Company 1: 销售部 2 {采购组 4 {1005}, 1001, 1002}, 采购部 3 {1003}, 空部门 5, 1004.
TEST_F(CheckRowListTest, CheckRulesRunDownTheSubtreeAndUpToTheTop) {
    list.FillOrganisation(CSessionData::Instance());
    struct Step {
        int member;  // 0: a department id in `department`
        int department;
        bool checked;
        std::vector<std::pair<int, int>> chosen;
    };
    const Step steps[] = {
        // The whole sales department: one choice, not its members.
        {0, 2, true, {{1, 2}}},
        // One of its members off: the department and the company are not whole any more.
        {1001, 0, false, {{1, 4}, {0, 1002}}},
        // Back on: the department is whole again.
        {1001, 0, true, {{1, 2}}},
        // Every other child of the company: the company is whole, read as one choice. The empty
        // department never becomes whole from below; it is checked as itself.
        {0, 3, true, {{1, 2}, {1, 3}}},
        {0, 5, true, {{1, 2}, {1, 3}, {1, 5}}},
        {1004, 0, true, {{1, 1}}},
        // A member deep down off: every department above it loses its check.
        {1005, 0, false, {{0, 1001}, {0, 1002}, {1, 3}, {1, 5}, {0, 1004}}},
    };
    for (const Step& step : steps) {
        Click(step.member ? Mem(step.member) : Dep(step.department), step.checked);
        EXPECT_EQ(Chosen(), step.chosen) << "after " << step.member << "/" << step.department;
    }
    EXPECT_FALSE(CCheckRowList::IsChecked(Dep(1)));
    EXPECT_FALSE(CCheckRowList::IsChecked(Dep(2)));
    EXPECT_FALSE(CCheckRowList::IsChecked(Dep(4)));
    EXPECT_TRUE(CCheckRowList::IsChecked(Mem(1001)));
    list.UncheckAll();
    EXPECT_TRUE(Chosen().empty());
}

TEST_F(CheckRowListTest, PreselectedPeopleMakeTheirDepartmentsWhole) {
    list.FillOrganisation(CSessionData::Instance());
    list.CheckIds({1001, 1002, 1005, 4242}, CCheckRowList::kMember);
    EXPECT_EQ(Chosen(), (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_TRUE(BoxChecked(Dep(2)));
    EXPECT_FALSE(BoxChecked(Dep(1)));
}

TEST_F(CheckRowListTest, RowsMadeLaterShowTheChecksOfTheirNodes) {
    list.FillOrganisation(CSessionData::Instance());
    // Only the company's own children have rows yet.
    EXPECT_EQ(list.GetCount(), 5);
    EXPECT_EQ(Mem(1005)->GetRowControl(), nullptr);
    Click(Dep(1), true);
    EXPECT_TRUE(BoxChecked(Dep(2)));
    list.ExpandNode(Dep(2), true);
    list.ExpandNode(Dep(4), true);
    EXPECT_TRUE(BoxChecked(Mem(1005)));
    EXPECT_TRUE(BoxChecked(Mem(1001)));
    Click(Mem(1005), false);
    EXPECT_FALSE(BoxChecked(Dep(1)));
    EXPECT_FALSE(BoxChecked(Dep(4)));
    EXPECT_TRUE(BoxChecked(Dep(3)));
    // The count and the row parts.
    EXPECT_EQ(PartText(Dep(1)->GetRowControl(), L"linecount"), L"<x 1><c #808080>[2/5]</c>");
    EXPECT_EQ(std::wstring(COrgRowTemplate::Part(Dep(1)->GetRowControl(), L"logo")->GetBkImage()),
              L"Corp.png");
    EXPECT_EQ(PartText(Mem(1001)->GetRowControl(), L"expante"), L"<x 11></x>");
    EXPECT_EQ(COrgRowTemplate::IndentOf(Mem(1005)->GetRowControl()), 1 + 14 * 3);
}

TEST_F(CheckRowListTest, OpeningKeepsRowsUnderClosedDepartmentsHidden) {
    list.FillOrganisation(CSessionData::Instance());
    list.ExpandNode(Dep(2), true);
    list.ExpandNode(Dep(4), true);
    list.ExpandNode(Dep(4), false);
    list.ExpandNode(Dep(2), false);
    list.ExpandNode(Dep(2), true);
    EXPECT_EQ(VisibleNames(list), (std::vector<std::wstring>{L"华芯电子", L"销售部", L"采购组", L"张三",
                                                             L"李四", L"采购部", L"空部门", L"赵六"}));
    list.ExpandNode(Dep(1), false);
    list.ExpandNode(Dep(4), true);
    EXPECT_EQ(VisibleNames(list), (std::vector<std::wstring>{L"华芯电子"}));
    // A click opens a row only inside its expander; a double-click anywhere.
    list.ExpandNode(Dep(1), true);
    CControlUI* sales = Dep(2)->GetRowControl();
    list.OnRowClicked(sales, 40);
    EXPECT_TRUE(Dep(2)->IsExpanded());
    list.OnRowClicked(sales, 14);
    EXPECT_FALSE(Dep(2)->IsExpanded());
    list.OnRowActivated(sales);
    EXPECT_TRUE(Dep(2)->IsExpanded());
    EXPECT_FALSE(list.CanExpand(Mem(1004)));
    EXPECT_TRUE(list.CanExpand(Dep(5)));
    EXPECT_FALSE(list.CanExpand(list.GetRoot()));
}

TEST_F(CheckRowListTest, LocatingOpensThePathAndSelectsTheRow) {
    list.FillOrganisation(CSessionData::Instance());
    list.LocateMember(1005);
    ASSERT_NE(Mem(1005)->GetRowControl(), nullptr);
    EXPECT_TRUE(Mem(1005)->GetRowControl()->IsVisible());
    EXPECT_EQ(list.GetCurSel(), list.GetItemIndex(Mem(1005)->GetRowControl()));
    list.LocateDepartment(3);
    EXPECT_EQ(list.GetCurSel(), list.GetItemIndex(Dep(3)->GetRowControl()));
    list.LocateMember(9999);
    EXPECT_EQ(list.GetCurSel(), list.GetItemIndex(Dep(3)->GetRowControl()));
    EXPECT_EQ(list.FindNode(2, CCheckRowList::kMember), nullptr);
}

TEST_F(CheckRowListTest, ContactTreeListsGroupsWithTheirPeopleAndReadsHeadingsWhole) {
    AddOutsider(7001, L"外一", 0, 0, 3);
    AddOutsider(7002, L"外二");
    AddContactGroup(11, 0, L"同事", {1003, 1001, 1002});
    AddContactGroup(12, 1, L"客户", {7002, 7001, 7999});  // 7999 is not a known outside person
    list.FillContacts(CSessionData::Instance());
    CListTreeNode* inner = list.FindNode(11, CCheckRowList::kInternalGroup);
    CListTreeNode* outer = list.FindNode(12, CCheckRowList::kExternalGroup);
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(outer, nullptr);
    // Contacts: on line first, then MemId.
    std::vector<int> innerIds;
    for (CListTreeNode* n : inner->Children())
        innerIds.push_back(CCheckRowList::IdOf(n));
    EXPECT_EQ(innerIds, (std::vector<int>{1001, 1003, 1002}));
    std::vector<int> outerIds;
    for (CListTreeNode* n : outer->Children())
        outerIds.push_back(CCheckRowList::IdOf(n));
    EXPECT_EQ(outerIds, (std::vector<int>{7001, 7002}));
    CListTreeNode* innerHeading = list.GetRoot()->GetChild(0);
    EXPECT_EQ(PartText(innerHeading->GetRowControl(), L"nickname"), L"内部联系人组");
    // The last person of the only external group: the group and its heading become whole.
    Click(list.FindNode(7001, CCheckRowList::kExternalContact), true);
    Click(list.FindNode(7002, CCheckRowList::kExternalContact), true);
    EXPECT_TRUE(CCheckRowList::IsChecked(outer));
    std::vector<std::pair<CListTreeNode*, bool>> chosen;
    list.ForEachChosen([&](CListTreeNode* n, bool top) { chosen.push_back({n, top}); });
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(CCheckRowList::KindOf(chosen[0].first), CCheckRowList::kExternalGroup);
    EXPECT_TRUE(chosen[0].second);
}

TEST_F(CheckRowListTest, RemovingANodeTakesItsRowsAndRemoveAllStartsOver) {
    list.FillOrganisation(CSessionData::Instance());
    list.ExpandNode(Dep(2), true);
    const int before = list.GetCount();
    EXPECT_TRUE(list.Remove(Dep(2)->GetRowControl()));
    EXPECT_EQ(list.GetCount(), before - 4);  // 销售部, 采购组, 张三, 李四
    EXPECT_EQ(Dep(2), nullptr);
    EXPECT_FALSE(list.RemoveAt(-1));
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.GetRoot()->HasChildren());
    EXPECT_EQ(list.GetRoot()->GetLevel(), -1);
}

// A company of ten thousand members in five hundred departments: the check of the root reaches every
// node, and the choice reads as the one company.
TEST(CheckRowListLarge, CheckingTheCompanyReachesEveryMemberAndReadsAsOne) {
    UseSourceSkins();
    ClearSession();
    AddDepartment(1, 0, 0, L"公司");
    for (int d = 2; d <= 500; ++d) {
        AddDepartment(d, d <= 20 ? 1 : (d % 19) + 2, d, L"部门" + std::to_wstring(d));
    }
    for (int m = 0; m < 10000; ++m) {
        AddMember(100000 + m, (m % 500) + 1, m, L"员工" + std::to_wstring(m));
    }
    CCheckRowList list(nullptr);
    list.FillOrganisation(CSessionData::Instance());
    CListTreeNode* company = list.GetRoot()->GetChild(0);
    EXPECT_EQ(PartText(company->GetRowControl(), L"linecount"), L"<x 1><c #808080>[0/10000]</c>");
    list.SetNodeChecked(company, true);
    int chosen = 0;
    list.ForEachChosen([&](CListTreeNode*, bool top) { chosen += top ? 1 : 100; });
    EXPECT_EQ(chosen, 1);
    CListTreeNode* someone = list.FindNode(109999, CCheckRowList::kMember);
    ASSERT_NE(someone, nullptr);
    EXPECT_TRUE(CCheckRowList::IsChecked(someone));
    // Everybody preselected one by one reads as the company too.
    list.UncheckAll();
    std::set<int> everybody;
    for (int m = 0; m < 10000; ++m) {
        everybody.insert(100000 + m);
    }
    list.CheckIds(everybody, CCheckRowList::kMember);
    chosen = 0;
    list.ForEachChosen([&](CListTreeNode*, bool top) { chosen += top ? 1 : 100; });
    EXPECT_EQ(chosen, 1);
    ClearSession();
}

}  // namespace
