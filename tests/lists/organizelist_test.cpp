// The organisation tree over small companies in the session data: order, counts, expanders,
// presence pictures, selection heights, locating, refresh, escaping and bad shapes of company.
#include <gtest/gtest.h>

#include "ListFixtures.h"
#include "organisation/COrganizeList.h"
#include "organisation/COrgRowTemplate.h"

using namespace lists_test;
using DuiLib::CControlUI;

namespace {

// Drives COrganizeList over companies set up in the session: a test changes session records, lets
// the list read them through Rebuild or a refresh call, and then checks names, pictures, counts
// and heights on the rows. NodeAt and GetItemAt share one index, which also counts rows folded
// away but not members of a department that has yet to be opened. Opening or locating can
// therefore shift the rows below, and an index taken earlier may then name another row. Ids come
// from separate ranges for departments and members, so a number alone does not tell which of the
// two is meant.
std::wstring Logo(CControlUI* row) {
    return COrgRowTemplate::Part(row, L"logo")->GetBkImage();
}

// Each test gets a fresh list, constructed before SetUp fills the session, so a test arranges its
// records first and then calls Rebuild itself.
class OrganizeListTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseSourceSkins();
        SmallCompany();
    }
    // TearDown runs before the fixture's members are destroyed, so the list outlives the session
    // data it was built from.
    void TearDown() override { ClearSession(); }
    COrganizeList list{nullptr};
};

TEST_F(OrganizeListTest, FillShowsTheCompanyOpenWithDepartmentsBeforeMembersAndSubtreeCounts) {
    list.Rebuild();
    EXPECT_EQ(VisibleNames(list),
              (std::vector<std::wstring>{L"华芯电子", L"销售部", L"采购部", L"空部门", L"赵六"}));
    CControlUI* company = list.GetItemAt(0);
    EXPECT_EQ(Logo(company), L"Corp.png");
    // The expander picture is named after the present state, not the click's effect: the open
    // company has list_expand, the closed 销售部 has list_collapse.
    EXPECT_EQ(PartText(company, L"orgexpante"), L"<i list_expand.png>");
    // On line members over all members of the whole subtree. The two are 张三 at the desk and 1003
    // on the phone, so a phone alone counts as on line.
    EXPECT_EQ(PartText(company, L"linecount"), L"<x 1><c #808080>[2/5]</c>");
    EXPECT_EQ(COrgRowTemplate::IndentOf(company), 1);
    CControlUI* sales = list.GetItemAt(1);
    EXPECT_EQ(Logo(sales), L"Department.png");
    // Of 张三, 李四 and 钱七 only 张三 is on line. 钱七 counts here although he sits one department further
    // down.
    EXPECT_EQ(PartText(sales, L"linecount"), L"<x 1><c #808080>[1/3]</c>");
    EXPECT_EQ(PartText(sales, L"orgexpante"), L"<i list_collapse.png>");
    EXPECT_EQ(COrgRowTemplate::IndentOf(sales), 16);
    // The range is 20 wide and starts 4 to the left of the row's indent of 16.
    EXPECT_EQ(list.GetExpanderXRange(list.NodeAt(1)), std::make_pair(12, 32));
    // A department with nothing below it has a blank where the expander would be.
    EXPECT_EQ(PartText(list.GetItemAt(3), L"orgexpante"), L"<x 11>");
    EXPECT_EQ(Logo(list.GetItemAt(4)), L"women_offline.png");
    EXPECT_TRUE(list.IsDepartmentNode(list.NodeAt(1)));
    EXPECT_FALSE(list.IsDepartmentNode(list.NodeAt(4)));
}

TEST_F(OrganizeListTest, ExpandCollapseKeepsCollapsedSubDepartmentsHidden) {
    list.Rebuild();
    CListTreeNode* sales = list.NodeAt(1);
    list.ExpandNode(sales, true);
    // Sub-department first, then members on line first: 张三 (desk on line), then 李四.
    EXPECT_EQ(VisibleNames(list), (std::vector<std::wstring>{L"华芯电子", L"销售部", L"采购组", L"张三",
                                                             L"李四", L"采购部", L"空部门", L"赵六"}));
    list.ExpandNode(list.NodeAt(2), true);  // 采购组 shows 钱七
    list.ExpandNode(sales, false);
    EXPECT_EQ(VisibleNames(list),
              (std::vector<std::wstring>{L"华芯电子", L"销售部", L"采购部", L"空部门", L"赵六"}));
    // Index 2 is still 采购组, although 采购部 is the third visible name now. Had the call hit 采购部
    // instead, 钱七 would show up again below.
    list.ExpandNode(list.NodeAt(2), false);  // 采购组 closed while hidden
    list.ExpandNode(sales, true);
    EXPECT_EQ(VisibleNames(list), (std::vector<std::wstring>{L"华芯电子", L"销售部", L"采购组", L"张三",
                                                             L"李四", L"采购部", L"空部门", L"赵六"}));
}

TEST_F(OrganizeListTest, PresencePicturesBySexAndTerminal) {
    CSessionData::Instance().FindMember(1002)->DeskState = 2;
    list.Rebuild();
    // Rows exist only under opened departments, so both calls are needed before logoOf can find
    // anyone there. Locating 1002 opens 销售部 and brings the row of 1001 as well.
    list.LocateMember(1003);
    list.LocateMember(1002);
    // Searches by id because opening departments shifts the rows. MemberOf gives null for a
    // department's row, hence the check before MemId is read.
    auto logoOf = [&](int memId) {
        for (int i = 0; i < list.GetCount(); ++i) {
            const COrgMemData* member = COrgTree::MemberOf(list.NodeAt(i));
            if (member && member->MemId == memId) {
                return Logo(list.GetItemAt(i));
            }
        }
        return std::wstring(L"<none>");
    };
    EXPECT_EQ(logoOf(1001), L"man_online.png");
    EXPECT_EQ(logoOf(1002), L"women_busy.png");
    EXPECT_EQ(logoOf(1003), L"man_phone.png");  // on line on the phone only
    EXPECT_EQ(logoOf(1004), L"women_offline.png");
}

TEST_F(OrganizeListTest, SelectionGrowsOnlyOtherMembersRows) {
    // Own row or not is decided by the session's signed-in member, so 1004 has to be set before
    // its row is selected.
    CSessionData::Instance().SetMyMember(CSessionData::Instance().FindMember(1004));
    list.Rebuild();
    ASSERT_TRUE(list.SelectItem(4));  // own row
    EXPECT_EQ(list.GetItemAt(4)->GetFixedHeight(), 28);
    EXPECT_FALSE(COrgRowTemplate::Part(list.GetItemAt(4), L"operation")->IsVisible());
    list.LocateMember(1001);
    // Locating also selects. The index is read back because opening 销售部 put 采购组 and its members in
    // between.
    const int zhang = list.GetCurSel();
    EXPECT_EQ(PartText(list.GetItemAt(zhang), L"nickname"), L"张三");
    EXPECT_EQ(list.GetItemAt(zhang)->GetFixedHeight(), 50);
    EXPECT_TRUE(COrgRowTemplate::Part(list.GetItemAt(zhang), L"operation")->IsVisible());
    // The button carries the member's id in its tag, so the id can be read from the button alone.
    EXPECT_EQ(COrgRowTemplate::Part(list.GetItemAt(zhang), L"btnOrgelePellith")->GetTag(), 1001u);
    // Both start with values opposite to the expected ones, so an output left unwritten fails the
    // checks.
    int id = 0;
    bool department = true;
    ASSERT_TRUE(list.GetSelectedItem(&id, &department));
    EXPECT_EQ(id, 1001);
    EXPECT_FALSE(department);
    // 销售部 lies above the rows it opened, so this selection moves nothing and zhang still points at
    // 张三.
    ASSERT_TRUE(list.SelectItem(1));  // a department: no row grows, the member shrinks back
    ASSERT_TRUE(list.GetSelectedItem(&id, &department));
    EXPECT_EQ(id, 2);
    EXPECT_TRUE(department);
    EXPECT_EQ(list.GetItemAt(zhang)->GetFixedHeight(), 28);
    EXPECT_EQ(list.GetItemAt(1)->GetFixedHeight(), 28);
    EXPECT_FALSE(list.SelectItem(-1));
}

TEST_F(OrganizeListTest, LocateOpensEveryDepartmentOnThePath) {
    list.Rebuild();
    list.LocateMember(1005);  // in 采购组 inside 销售部, both closed
    // Stops the test if nothing was selected, since -1 is no index for GetItemAt.
    ASSERT_GE(list.GetCurSel(), 0);
    EXPECT_EQ(PartText(list.GetItemAt(list.GetCurSel()), L"nickname"), L"钱七");
    EXPECT_TRUE(list.GetItemAt(list.GetCurSel())->IsVisible());
    list.LocateDepartment(5);
    EXPECT_EQ(PartText(list.GetItemAt(list.GetCurSel()), L"nickname"), L"空部门");
    const int before = list.GetCurSel();
    list.LocateMember(424242);  // nobody: nothing changes
    EXPECT_EQ(list.GetCurSel(), before);
}

TEST_F(OrganizeListTest, RefreshMovesAMemberComingOnLineAndRecounts) {
    list.Rebuild();
    list.ExpandNode(list.NodeAt(1), true);
    EXPECT_EQ(PartText(list.GetItemAt(4), L"nickname"), L"李四");
    COrgMemData* li = CSessionData::Instance().FindMember(1002);
    li->UpdateState(1, 0);  // signs in on a phone
    li->SortId = 0;         // and now sorts before 张三 among the on-line members
    // The refresh sorts the member anew within the department and recounts every level above: 销售部
    // goes from 1 to 2 of 3, the company from 2 to 3 of 5.
    list.RefreshMember(1002);
    EXPECT_EQ(PartText(list.GetItemAt(3), L"nickname"), L"李四");
    EXPECT_EQ(Logo(list.GetItemAt(3)), L"women_phone.png");
    EXPECT_EQ(PartText(list.GetItemAt(1), L"linecount"), L"<x 1><c #808080>[2/3]</c>");
    EXPECT_EQ(PartText(list.GetItemAt(0), L"linecount"), L"<x 1><c #808080>[3/5]</c>");
    // SortId stays 0, yet 李四 drops behind 张三: being on line outranks the sort key.
    li->UpdateState(1, 3);  // and leaves again: back below the member still on line
    list.RefreshMember(1002);
    EXPECT_EQ(PartText(list.GetItemAt(3), L"nickname"), L"张三");
    EXPECT_EQ(PartText(list.GetItemAt(4), L"nickname"), L"李四");
    // 采购部 is still the sixth row, so the two moves neither lost nor doubled a row.
    EXPECT_EQ(PartText(list.GetItemAt(5), L"nickname"), L"采购部");
}

// All three share sort key 5 and are added as 30, 10, 20. The expected 10, 20, 30 shows that the
// id breaks the tie, not the order of adding.
TEST_F(OrganizeListTest, EqualSortKeysOrderById) {
    ClearSession();
    AddDepartment(1, 0, 0, L"公司");
    AddMember(30, 1, 5, L"丙");
    AddMember(10, 1, 5, L"甲");
    AddMember(20, 1, 5, L"乙");
    list.Rebuild();
    EXPECT_EQ(VisibleNames(list), (std::vector<std::wstring>{L"公司", L"甲", L"乙", L"丙"}));
}

TEST_F(OrganizeListTest, HostileNamesShowAsText) {
    CSessionData::Instance().FindDepartment(2)->SetName(L"<i evil.png>{a http://x}点我{/a}<c #ff0000>");
    list.Rebuild();
    // Only the opening characters < and { are doubled; the closing ones stay single. Parsing the
    // text again must give back the exact name and no link.
    EXPECT_EQ(PartText(list.GetItemAt(1), L"nickname"), L"<<i evil.png>{{a http://x}点我{{/a}<<c #ff0000>");
    DuiLib::THtmlText parsed = DuiLib::ParseHtmlText(PartText(list.GetItemAt(1), L"nickname").c_str());
    EXPECT_EQ(parsed.PlainText(), L"<i evil.png>{a http://x}点我{/a}<c #ff0000>");
    EXPECT_TRUE(parsed.links.empty());
}

TEST_F(OrganizeListTest, CompanyRenameAndEmptyOrganisation) {
    list.Rebuild();
    CSessionData::Instance().FindDepartment(1)->SetName(L"华芯科技");
    // Rewrites the company's row in place, without a Rebuild.
    list.UpdateCompanyName();
    EXPECT_EQ(PartText(list.GetItemAt(0), L"nickname"), L"华芯科技");
    ClearSession();
    // The tree starts from a department with parent 0, so without one there is no root and the
    // list stays empty.
    AddDepartment(7, 3, 0, L"无上级");  // no department has parent 0
    list.Rebuild();
    EXPECT_EQ(list.GetCount(), 0);
    ClearSession();
    list.Rebuild();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(OrganizeListTest, RemovingARowRemovesItsSubtree) {
    list.Rebuild();
    // Opens 销售部 and 采购组 first, so that Remove has rows two levels down to take away and not just
    // the top one.
    list.LocateMember(1005);
    ASSERT_TRUE(list.Remove(list.GetItemAt(1)));  // 销售部 with 采购组, 钱七, 张三, 李四
    EXPECT_EQ(VisibleNames(list), (std::vector<std::wstring>{L"华芯电子", L"采购部", L"空部门", L"赵六"}));
    list.RefreshMember(1005);  // its node is gone: nothing happens
    DuiLib::CListLabelElementUI label;
    EXPECT_FALSE(list.Remove(&label));  // not a tree row
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(OrganizeListTest, CyclesDeepChainsLargeDepartmentsAndStrayRecords) {
    ClearSession();
    AddDepartment(1, 0, 0, L"公司");
    // 200 levels deep, each department one member.
    for (int level = 0; level < 200; ++level) {
        // Level 0 hangs under the company, and each further level under the id before it: level 1
        // is 101 under 100, level 199 is 299 under 298.
        AddDepartment(100 + level, level == 0 ? 1 : 99 + level, 0, L"层" + std::to_wstring(level));
        AddMember(5000 + level, 100 + level, 0, L"人" + std::to_wstring(level));
    }
    // A cycle: 900 and 901 point at each other, and a second record of department 100 under 299.
    AddDepartment(900, 901, 0, L"环甲");
    AddDepartment(901, 900, 0, L"环乙");
    // The first record of 100 has to win. If this one did, the chain would hang under its own last
    // department and could not be reached from the company.
    AddDepartment(100, 299, 0, L"重复");
    AddMember(7000, 0, 0, L"无部门");
    AddMember(7001, 12345, 0, L"孤儿");
    AddMember(7002, 1, 0, std::wstring(10000, L'长'));
    list.Rebuild();
    // The company, 200 departments, 200 members and 7002. The cycle, the second record of 100 and
    // the members 7000 and 7001 add no node, nor do they enter the 201 counted below.
    EXPECT_EQ(list.Tree().NodeCount(), 1 + 200 + 200 + 1u);
    list.LocateMember(5199);
    ASSERT_GE(list.GetCurSel(), 0);
    EXPECT_EQ(PartText(list.GetItemAt(list.GetCurSel()), L"nickname"), L"人199");
    EXPECT_EQ(PartText(list.GetItemAt(0), L"linecount"), L"<x 1><c #808080>[0/201]</c>");
}

// A chain as deep as a hostile organisation answer can make it: built, opened down to the bottom,
// folded and freed without running out of call stack.
TEST_F(OrganizeListTest, TwentyThousandLevelsDeepAreBuiltLocatedFoldedAndFreed) {
    constexpr int kDepth = 20000;
    ClearSession();
    AddDepartment(1, 0, 0, L"公司");
    for (int level = 0; level < kDepth; ++level) {
        AddDepartment(100 + level, level == 0 ? 1 : 99 + level, 0, L"层");
    }
    AddMember(5000, 100 + kDepth - 1, 0, L"最底");
    list.Rebuild();
    EXPECT_EQ(list.Tree().NodeCount(), 1 + kDepth + 1u);
    EXPECT_EQ(PartText(list.GetItemAt(0), L"linecount"), L"<x 1><c #808080>[0/1]</c>");
    // Department ids run from 100 to 20099 here, so 5000 is also a department. The lookup must
    // find the member.
    list.LocateMember(5000);
    ASSERT_GE(list.GetCurSel(), 0);
    EXPECT_EQ(PartText(list.GetItemAt(list.GetCurSel()), L"nickname"), L"最底");
    // Locating the bottom built a row for every level: the company, 20000 departments and the
    // member.
    EXPECT_EQ(list.GetCount(), 1 + kDepth + 1);
    list.ExpandNode(list.NodeAt(0), false);
    EXPECT_EQ(VisibleNames(list), (std::vector<std::wstring>{L"公司"}));
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    list.Rebuild();  // the tree of the first build is freed by the second
}

TEST_F(OrganizeListTest, SixtyThousandMembersInOneDepartmentBuildWithoutTheirRows) {
    ClearSession();
    AddDepartment(1, 0, 0, L"公司");
    AddDepartment(2, 1, 0, L"大部门");
    for (int i = 0; i < 60000; ++i) {
        AddMember(100000 + i, 2, i, L"员工");
    }
    list.Rebuild();
    // Only the company and the closed department have rows. The 60000 in its count come from the
    // tree, so opening the department is what would cost the rows.
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(PartText(list.GetItemAt(1), L"linecount"), L"<x 1><c #808080>[0/60000]</c>");
}

}  // namespace
